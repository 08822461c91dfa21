// The TextMate grammar checked against the compiler: every character of the shared case tables
// and of thousands of generated documents must get, from vscode-textmate, exactly the scopes that
// follow from the nodes zorvi_walk puts it in (walk_dump prints them). A document with an error is
// compared up to the element that failed: the first byte that no finished node explains.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { loadGrammar, scopesByLine } = require('./textmate.js');
const { generateDocuments } = require('./documents.js');
const { expectedScopes } = require('./node_scopes.js');

const walkDump = process.env.ZORVI_WALK_DUMP;
const cases = path.join(__dirname, '..', 'cases');
const GENERATED = 10000;
const SEED = 20261224;

// The nodes and error offsets of each document, from the library.
function walk(documents) {
  const input = Buffer.concat(
    documents.flatMap((source) => {
      const bytes = Buffer.from(source, 'utf8');
      return [Buffer.from(`${bytes.length}\n`), bytes];
    }),
  );
  const run = spawnSync(walkDump, [], { input, maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, run.stderr.toString());
  const walks = [];
  let current;
  for (const line of run.stdout.toString().split('\n')) {
    const [word, ...fields] = line.split(' ');
    if (word === 'doc') {
      current = { nodes: [], errors: [] };
      walks.push(current);
    } else if (word === 'node') {
      const [kind, depth, begin, end, level, text, alt, target] = fields;
      const span = (field) => {
        const [offset, length] = field.split('+').map(Number);
        return { begin: offset, end: offset + length };
      };
      current.nodes.push({
        kind,
        depth: Number(depth),
        begin: Number(begin),
        end: Number(end),
        level: Number(level),
        text: span(text),
        alt: span(alt),
        target: span(target),
      });
    } else if (word === 'error') {
      current.errors.push(Number(fields[0]));
    }
  }
  assert.equal(walks.length, documents.length);
  return walks;
}

// For every byte of the source, the chain of nodes it lies in, outermost first.
function chains(length, nodes) {
  const innermost = new Array(length).fill(-1);
  const parent = [];
  const open = [];
  nodes.forEach((node, index) => {
    open.length = node.depth;
    parent.push(open.length ? open[open.length - 1] : -1);
    open.push(index);
    for (let byte = node.begin; byte < node.end; ++byte) innermost[byte] = index;
  });
  return (byte) => {
    const chain = [];
    for (let index = innermost[byte]; index >= 0; index = parent[index]) chain.unshift(nodes[index]);
    return chain;
  };
}

// A comment runs on past a lone carriage return up to the next line feed, but VS Code splits
// lines at a lone carriage return too, and a line-based grammar cannot know which break ended the
// line before. Such characters are left out.
function afterLoneCarriageReturn(bytes, chain, byte) {
  const comment = chain.find((node) => node.kind === 'comment');
  if (!comment) return false;
  for (let at = comment.begin; at < byte; ++at) {
    if (bytes[at] === 0x0d && bytes[at + 1] !== 0x0a) return true;
  }
  return false;
}

// Compares one document; returns the number of characters compared and the disagreements.
function compare(grammar, source, { nodes, errors }) {
  const bytes = Buffer.from(source, 'utf8');
  const chainAt = chains(bytes.length, nodes);
  const limit = errors.length ? errors[0] : bytes.length;
  const hasErrors = errors.length > 0;
  const lines = scopesByLine(grammar, source);
  let line = 0;
  let byte = 0;
  let characters = 0;
  const disagreements = [];
  for (let unit = 0; unit < source.length; ) {
    const codePoint = source.codePointAt(unit);
    const character = String.fromCodePoint(codePoint);
    if (byte >= limit) break;
    while (line + 1 < lines.length && lines[line + 1].start <= unit) ++line;
    const chain = chainAt(byte);
    if (character !== '\n' && character !== '\r' && !afterLoneCarriageReturn(bytes, chain, byte)) {
      const actual = lines[line].scopes[unit - lines[line].start];
      const expected = expectedScopes(chain, byte, bytes[byte]);
      if (expected === null && hasErrors) break;
      ++characters;
      if (JSON.stringify(actual) !== JSON.stringify(expected)) {
        disagreements.push({ source, byte, character, expected, actual });
      }
    }
    byte += Buffer.byteLength(character, 'utf8');
    unit += character.length;
  }
  return { characters, disagreements };
}

function agreement(grammar, documents) {
  const walks = walk(documents);
  const figure = { documents: documents.length, withErrors: 0, characters: 0, disagreements: [] };
  documents.forEach((source, index) => {
    if (walks[index].errors.length) ++figure.withErrors;
    const { characters, disagreements } = compare(grammar, source, walks[index]);
    figure.characters += characters;
    figure.disagreements.push(...disagreements);
  });
  return figure;
}

function report(t, name, figure) {
  t.diagnostic(
    `${name}: ${figure.documents} documents (${figure.withErrors} with errors), ` +
      `${figure.characters} characters, ${figure.disagreements.length} disagreements`,
  );
  const shown = figure.disagreements.slice(0, 10).map((d) => JSON.stringify(d)).join('\n');
  assert.equal(figure.disagreements.length, 0, `first disagreements:\n${shown}`);
}

function sharedDocuments() {
  const documents = [];
  for (const file of fs.readdirSync(cases).filter((name) => name.endsWith('.json')).sort()) {
    for (const entry of JSON.parse(fs.readFileSync(path.join(cases, file), 'utf8')).cases) {
      // A document that is not UTF-8 never reaches an editor's grammar as bytes.
      if (typeof entry.source === 'string') documents.push(entry.source);
    }
  }
  return documents;
}

test('the grammar agrees with the walk on every character', async (t) => {
  assert.ok(walkDump, 'ZORVI_WALK_DUMP names the walk_dump program');
  const grammar = await loadGrammar();
  await t.test('on the shared case tables', () => {
    report(t, 'shared tables', agreement(grammar, sharedDocuments()));
  });
  await t.test(`on ${GENERATED} generated documents`, () => {
    report(t, 'generated', agreement(grammar, generateDocuments(SEED, GENERATED)));
  });
  await t.test('on the documents where the grammar once disagreed', () => {
    const documents = ['x _b_~ y\n', '<3 _x_~y\nz\n', '*a*~b', '_a ~b_', 'a~b ~c', '<3~a\nb'];
    report(t, 'regressions', agreement(grammar, documents));
  });
});
