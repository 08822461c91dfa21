// The Zorvi TextMate grammar of editors/vscode, tokenized by vscode-textmate with the Oniguruma
// engine (vscode-oniguruma), exactly as VS Code runs it: every case of the table names a line of
// fixture.zv, a piece of text on it and the scopes that every character of it must have.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { extension, loadGrammar, scopesByLine } = require('./textmate.js');

const root = 'text.zorvi';
const heading = [root, 'markup.heading.zorvi'];
const title = [...heading, 'entity.name.section.zorvi'];
const list = [root, 'markup.list.unnumbered.zorvi'];
const link = [...list, 'meta.link.inline.zorvi'];
const image = [root, 'meta.image.inline.zorvi'];
const bold = [root, 'markup.bold.zorvi'];

// [line (from 1), text, scopes, text after which to look (optional)]
const cases = [
  [1, '#', [root, 'comment.line.number-sign.zorvi', 'punctuation.definition.comment.zorvi']],
  [1, ' A comment, to the end of the line', [root, 'comment.line.number-sign.zorvi']],
  [2, '<3', [...heading, 'punctuation.definition.heading.zorvi']],
  [2, ' Title with ', title],
  [2, 'bold', [...title, 'markup.bold.zorvi']],
  [3, '<3<3', [...heading, 'punctuation.definition.heading.zorvi']],
  [3, ' Second level', title],
  [4, 'Text with ', [root]],
  [4, '_', [...bold, 'punctuation.definition.bold.begin.zorvi']],
  [4, 'bold ', bold],
  [4, '*', [...bold, 'markup.italic.zorvi', 'punctuation.definition.italic.begin.zorvi']],
  [4, 'italic', [...bold, 'markup.italic.zorvi']],
  [4, ' inside', bold],
  [4, '<', [root, 'markup.inline.raw.zorvi', 'punctuation.definition.raw.begin.zorvi']],
  [4, 'code', [root, 'markup.inline.raw.zorvi']],
  [4, '>', [root, 'markup.inline.raw.zorvi', 'punctuation.definition.raw.end.zorvi']],
  [5, '~', [...list, 'punctuation.definition.list.begin.zorvi']],
  [5, ' item one', list],
  [6, '>(', [...link, 'punctuation.definition.link.begin.zorvi']],
  [6, '%', [...link, 'punctuation.definition.link.marker.zorvi']],
  [6, '[', [...link, 'punctuation.definition.link.field.begin.zorvi']],
  [6, 'the alt', [...link, 'string.other.link.description.zorvi']],
  [6, 'the text', [...link, 'string.other.link.title.zorvi']],
  [6, 'https://example.org', [...link, 'markup.underline.link.zorvi']],
  [6, ')<', [...link, 'punctuation.definition.link.end.zorvi']],
  [7, '$', [...image, 'punctuation.definition.image.marker.zorvi']],
  [7, 'a cat', [...image, 'string.other.link.description.zorvi']],
  [7, 'cat.png', [...image, 'markup.underline.link.image.zorvi']],
  [7, ' and I ', [root]],
  [7, '<3', [...heading, 'punctuation.definition.heading.zorvi']],
  [7, ' you', title],
  [8, '<3', [...heading, 'punctuation.definition.heading.zorvi']],
  [8, '3', title, '<3'],
  // A '>' that starts no image or link is an error that ends the heading, as the parser stops
  // there; so does every token that is an error inside a heading, a list item or a span.
  [8, '>', [root]],
  [9, 'bold runs to the end', bold],
  [10, 'a ~ inside text', [root]],
  // A '~' after a closed span starts a list item.
  [11, '~', [...list, 'punctuation.definition.list.begin.zorvi']],
  [11, ' y', list],
  // A list item inside a heading takes its line break: the heading goes on with the next line.
  [12, '~', [...title, 'markup.list.unnumbered.zorvi', 'punctuation.definition.list.begin.zorvi']],
  [12, 'y', [...title, 'markup.list.unnumbered.zorvi', 'markup.bold.zorvi']],
  [13, 'z continues the heading', title],
  [14, ' and a~b', [root]],
];

test('the fixture gets the expected scopes', async (t) => {
  const grammar = await loadGrammar();
  const lines = scopesByLine(grammar, fs.readFileSync(path.join(__dirname, 'fixture.zv'), 'utf8'));
  for (const [line, text, scopes, after] of cases) {
    await t.test(`line ${line}: ${text}`, () => {
      const { text: lineText, scopes: lineScopes } = lines[line - 1];
      const at = lineText.indexOf(text, after ? lineText.indexOf(after) + after.length : 0);
      assert.ok(at >= 0, `no "${text}" on line ${line}: ${lineText}`);
      for (let unit = at; unit < at + text.length; ++unit) {
        assert.deepEqual(lineScopes[unit], scopes, `"${lineText[unit]}" at column ${unit + 1}`);
      }
    });
  }
});

// VS Code reads these links from the manifest; a wrong path or scope name leaves .zv files grey.
test('the manifest declares the language, its grammar and its configuration', () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));
  const [language] = manifest.contributes.languages;
  assert.equal(language.id, 'zorvi');
  assert.deepEqual(language.extensions, ['.zv']);
  const configuration = JSON.parse(
    fs.readFileSync(path.join(extension, language.configuration), 'utf8'),
  );
  assert.equal(configuration.comments.lineComment, '#');
  const [grammar] = manifest.contributes.grammars;
  assert.equal(grammar.language, 'zorvi');
  const raw = JSON.parse(fs.readFileSync(path.join(extension, grammar.path), 'utf8'));
  assert.equal(raw.scopeName, grammar.scopeName);
  assert.ok(fs.existsSync(path.join(extension, manifest.main)));
  assert.equal(
    manifest.contributes.configuration.properties['zorvi.server.path'].default,
    'zorvi-language-server',
  );
});
