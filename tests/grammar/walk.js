// The harness that checks an editor's colouring against the compiler: the nodes of zorvi_walk for
// each document (walk_dump prints them), the chain of nodes that holds each character, and the
// comparison of what an editor gives each character with what that chain says it must get. A
// document with an error is compared up to the element that failed: the first byte that no
// finished node explains.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { generateDocuments, SEED } = require('./documents.js');

// The nodes and error offsets of each document, from the library.
function walk(walkDump, documents) {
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
  const span = (field) => {
    const [offset, length] = field.split('+').map(Number);
    return { begin: offset, end: offset + length };
  };
  for (const line of run.stdout.toString().split('\n')) {
    const [word, ...fields] = line.split(' ');
    if (word === 'doc') {
      current = { nodes: [], errors: [] };
      walks.push(current);
    } else if (word === 'node') {
      const [kind, depth, begin, end, level, text, alt, target] = fields;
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

// Whether a byte lying directly in the innermost node of its chain is one of that node's own
// characters. Any other byte directly in a statement, list item or span belongs to no node the
// parser finished: in a document with an error, the tokens that the failing element had read.
function explained(chain, byte, character) {
  const node = chain[chain.length - 1];
  if (!node) return false;
  switch (node.kind) {
    case 'heading':
      return byte < node.begin + 2 * node.level;
    case 'list_item':
      return byte === node.begin;
    case 'bold':
      return byte === node.begin || character === 0x5f; // '_'
    case 'italic':
      return byte === node.begin || character === 0x2a; // '*'
    case 'paragraph':
    case 'list':
      return false;
    default:
      return true; // a leaf: every byte is its content or its punctuation
  }
}

// A comment runs on past a lone carriage return up to the next line feed, but editors split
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

// Compares one document. `actual(position)` gives what the editor gave the character at
// { line (from 0, lines split at CR LF, LF or CR as editors do), unit and byte (within the
// line, in UTF-16 units and in bytes) }; `expected(chain, byte, character)` what it must be.
// Characters after the first failing element go to `recovered`: the parser resumes at the next
// line, and a line-based colouring cannot always know where (a span left open at a line break
// inside a list item looks like a list item that took its line break).
function compareDocument(source, { nodes, errors }, actual, expected) {
  const bytes = Buffer.from(source, 'utf8');
  const chainAt = chains(bytes.length, nodes);
  const position = { line: 0, unit: 0, byte: 0 };
  const strict = { characters: 0, disagreements: [] };
  const recovered = { characters: 0, disagreements: [] };
  let tally = strict;
  let byte = 0;
  for (let unit = 0; unit < source.length; ) {
    const character = String.fromCodePoint(source.codePointAt(unit));
    const length = Buffer.byteLength(character, 'utf8');
    const lineBreak = character === '\n' || character === '\r';
    const chain = chainAt(byte);
    if (errors.length && byte >= errors[0]) tally = recovered;
    if (lineBreak || afterLoneCarriageReturn(bytes, chain, byte)) {
      // not compared
    } else if (!explained(chain, byte, bytes[byte])) {
      if (errors.length) {
        tally = recovered; // the failing element, and the rest of its line
      } else {
        tally.disagreements.push({ source, byte, character, expected: 'a node', actual: 'none' });
      }
    } else {
      const want = expected(chain, byte, bytes[byte]);
      const got = actual(position);
      ++tally.characters;
      if (JSON.stringify(got) !== JSON.stringify(want)) {
        tally.disagreements.push({ source, byte, character, expected: want, actual: got });
      }
    }
    byte += length;
    unit += character.length;
    if (lineBreak && !(character === '\r' && source[unit] === '\n')) {
      Object.assign(position, { line: position.line + 1, unit: 0, byte: 0 });
    } else if (!lineBreak) {
      position.unit += character.length;
      position.byte += length;
    }
  }
  return { strict, recovered };
}

// The agreement figure over many documents; `actualFor(index, source)` gives a document's
// `actual` function.
function agreement(walkDump, documents, actualFor, expected) {
  const walks = walk(walkDump, documents);
  const figure = { documents: documents.length, withErrors: 0, characters: 0, disagreements: [] };
  figure.recovered = { characters: 0, disagreements: [] };
  documents.forEach((source, index) => {
    if (walks[index].errors.length) ++figure.withErrors;
    const { strict, recovered } = compareDocument(
      source,
      walks[index],
      actualFor(index, source),
      expected,
    );
    figure.characters += strict.characters;
    figure.disagreements.push(...strict.disagreements);
    figure.recovered.characters += recovered.characters;
    figure.recovered.disagreements.push(...recovered.disagreements);
  });
  return figure;
}

// Prints the figure as a test diagnostic and fails on any disagreement, showing the first ones.
// What follows an error is measured, not required.
function report(t, name, figure) {
  const { recovered } = figure;
  t.diagnostic(
    `${name}: ${figure.documents} documents (${figure.withErrors} with errors), ` +
      `${figure.characters} characters, ${figure.disagreements.length} disagreements; after ` +
      `errors: ${recovered.characters} characters, ${recovered.disagreements.length} disagreements`,
  );
  const shown = figure.disagreements.slice(0, 10).map((d) => JSON.stringify(d)).join('\n');
  assert.equal(figure.disagreements.length, 0, `first disagreements:\n${shown}`);
}

// Every UTF-8 document of the shared case tables (one that is not UTF-8 never reaches an
// editor's colouring as bytes).
function sharedDocuments() {
  const cases = path.join(__dirname, '..', 'cases');
  const documents = [];
  for (const file of fs.readdirSync(cases).filter((name) => name.endsWith('.json')).sort()) {
    for (const entry of JSON.parse(fs.readFileSync(path.join(cases, file), 'utf8')).cases) {
      if (typeof entry.source === 'string') documents.push(entry.source);
    }
  }
  return documents;
}

// Documents where an editor's colouring once disagreed with the compiler.
const REGRESSIONS = ['x _b_~ y\n', '<3 _x_~y\nz\n', '*a*~b', '_a ~b_', 'a~b ~c', '<3~a\nb', '<3 _a_\nb'];

// The agreement tests of one editor's colouring: `check(documents)` gives the figure.
async function agreementTests(t, check, generated) {
  await t.test('on the shared case tables', () => {
    report(t, 'shared tables', check(sharedDocuments()));
  });
  await t.test(`on ${generated} generated documents`, () => {
    report(t, 'generated', check(generateDocuments(SEED, generated)));
  });
  await t.test('on the documents where a colouring once disagreed', () => {
    report(t, 'regressions', check(REGRESSIONS));
  });
}

module.exports = { agreement, agreementTests };
