// Seeded generator of Zorvi documents for the grammar's agreement test: documents built from the
// language's constructs, nested and placed where the parser treats them specially (a '~' after a
// span, a heading or comment in the middle of a paragraph, a list item that takes its line break
// inside a heading or a span), and documents of random marker soup, most of which have errors.
'use strict';

// mulberry32: small, fast and the same on every machine.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const MARKERS = new Set(['\n', '\r', '#', '$', '%', '(', ')', '*', '<', '>', '[', ']', '_']);
const RUN_CHARACTERS = ['a', 'b', 'z', ' ', ' ', '3', '~', 'é', '漢', '😀', '\t', '"', "'", '&', '/', '.'];

class Writer {
  constructor(next) {
    this.next = next;
    this.out = '';
  }
  pick(choices) {
    return choices[Math.floor(this.next() * choices.length)];
  }
  chance(p) {
    return this.next() < p;
  }
  // Whether a '~' written now starts a token (the lexer's rule), so that it opens a list item.
  atTokenStart() {
    return this.out === '' || MARKERS.has(this.out[this.out.length - 1]);
  }
  lineBreak() {
    this.out += this.chance(0.2) ? '\r\n' : '\n';
  }
  // A run of text characters that does not start with '~' or, after a '<', with '3'.
  run() {
    let text = this.pick(['a', 'b', 'x', ' ', 'é', '3', '漢']);
    if (text === '3' && this.out.endsWith('<')) text = 'c';
    const length = Math.floor(this.next() * 6);
    for (let i = 0; i < length; ++i) text += this.pick(RUN_CHARACTERS);
    this.out += text;
  }
  // Code, a link or an image: its opening, `fields` runs of text apart by '][', its closing.
  linked(opening, fields, closing) {
    this.out += opening;
    for (let i = 0; i < fields; ++i) {
      if (i > 0) this.out += '][';
      this.run();
    }
    this.out += closing;
  }
  // One inline element; `inside` is the marker of the span it goes into, if any.
  inline(depth, inside) {
    const choices = ['run', 'run', 'code', 'link', 'image'];
    if (depth > 0) {
      choices.push('span', 'span', 'span');
      if (this.atTokenStart()) choices.push('item', 'item');
    }
    switch (this.pick(choices)) {
      case 'run':
        return this.run();
      case 'code':
        return this.linked('<', 1, '>');
      case 'link':
        return this.linked('>(%[', 3, '])<');
      case 'image':
        return this.linked('>($[', 2, '])<');
      case 'item':
        // A nested list item runs to the end of its line and takes the line break, so what holds
        // it goes on with the next line.
        this.out += '~';
        this.content(depth - 1, undefined, 3);
        this.lineBreak();
        return undefined;
      case 'span': {
        // A span cannot hold its own kind directly: the next marker of that kind closes it.
        const marker = inside === '_' ? '*' : inside === '*' ? '_' : this.pick(['_', '*']);
        this.out += marker;
        this.content(depth - 1, marker, 3);
        this.out += marker;
        return undefined;
      }
    }
  }
  content(depth, inside, most) {
    const count = Math.floor(this.next() * most);
    for (let i = 0; i < count; ++i) this.inline(depth, inside);
  }
  statement() {
    switch (this.pick(['paragraph', 'paragraph', 'heading', 'list', 'comment', 'blank'])) {
      case 'heading':
        this.out += '<3'.repeat(1 + Math.floor(this.next() * 3));
        this.content(3, undefined, 4);
        break;
      case 'list': {
        const items = 1 + Math.floor(this.next() * 3);
        for (let i = 0; i < items; ++i) {
          this.out += '~';
          this.content(3, undefined, 4);
          if (i + 1 < items) this.lineBreak();
        }
        break;
      }
      case 'comment':
        this.out += '#';
        this.run();
        break;
      case 'blank':
        break;
      default:
        this.out += this.pick(['a', 'b', 'é', ' ']);
        this.content(3, undefined, 4);
        // A paragraph ends early where a list item, a comment or a heading starts on its line.
        if (this.chance(0.15) && this.atTokenStart()) {
          this.out += '~';
          this.content(2, undefined, 3);
        } else if (this.chance(0.15)) {
          this.out += '#';
          this.run();
        } else if (this.chance(0.15)) {
          this.out += '<3';
          this.content(2, undefined, 3);
        }
    }
  }
}

function structured(next) {
  const writer = new Writer(next);
  const statements = 1 + Math.floor(next() * 5);
  for (let i = 0; i < statements; ++i) {
    writer.statement();
    if (i + 1 < statements || writer.chance(0.5)) writer.lineBreak();
  }
  // Now and then the document ends inside an open span or list item.
  if (writer.chance(0.1)) {
    writer.out += writer.pick(['_', '*']);
    writer.run();
  }
  return writer.out;
}

const SOUP = ['a', ' ', '~', '~', '_', '*', '<', '>', '3', '#', '$', '%', '(', ')', '[', ']', '\n', 'é'];

function soup(next) {
  const length = 1 + Math.floor(next() * 40);
  let out = '';
  for (let i = 0; i < length; ++i) out += SOUP[Math.floor(next() * SOUP.length)];
  return out;
}

// `count` documents from `seed`: three built from constructs for every one of soup.
function generateDocuments(seed, count) {
  const next = random(seed);
  const documents = [];
  for (let i = 0; i < count; ++i) documents.push(i % 4 === 3 ? soup(next) : structured(next));
  return documents;
}

// The seed of the documents that the agreement tests check.
const SEED = 20261224;

module.exports = { generateDocuments, SEED };
