// The Zorvi TextMate grammar of editors/vscode under vscode-textmate and vscode-oniguruma, the
// engine and regular expressions VS Code runs it with, as the grammar tests load it.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { createRequire } = require('node:module');

const extension = path.join(__dirname, '..', '..', 'editors', 'vscode');
const requireFromExtension = createRequire(path.join(extension, 'package.json'));

function load(name) {
  try {
    return requireFromExtension(name);
  } catch (error) {
    throw new Error(`${name} is missing: run \`npm ci\` in editors/vscode (${error.message})`);
  }
}

const textmate = load('vscode-textmate');
const oniguruma = load('vscode-oniguruma');

async function loadGrammar() {
  const wasm = fs.readFileSync(requireFromExtension.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== 'text.zorvi') return null;
      const file = path.join(extension, 'syntaxes', 'zorvi.tmLanguage.json');
      return textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  return registry.loadGrammar('text.zorvi');
}

// The document's lines as VS Code splits them (at CR LF, LF or CR), each with its offset in the
// document (in UTF-16 units) and, for every unit of the line, the scopes it gets.
function scopesByLine(grammar, source) {
  const lines = [];
  const breaks = /\r\n|\r|\n/g;
  let start = 0;
  let stack = textmate.INITIAL;
  for (;;) {
    const found = breaks.exec(source);
    const end = found ? found.index : source.length;
    const text = source.slice(start, end);
    const result = grammar.tokenizeLine(text, stack);
    stack = result.ruleStack;
    const scopes = new Array(text.length);
    for (const token of result.tokens) {
      for (let unit = token.startIndex; unit < Math.min(token.endIndex, text.length); ++unit) {
        scopes[unit] = token.scopes;
      }
    }
    lines.push({ start, text, scopes });
    if (!found) return lines;
    start = breaks.lastIndex;
  }
}

module.exports = { extension, loadGrammar, scopesByLine };
