// The scopes a character must get from the grammar, from the nodes the walk puts it in: a node
// kind gives its scope, and within a node a character is either one of its markers (the `<3` of a
// heading, the `_` of bold, the `>(%[`, `][` and `])<` of a link) or its content (a link's alt,
// text and href each have their own scope).
'use strict';

const ROOT = 'text.zorvi';

// Each entry: the kind's scope, and the scope of the byte at `byte` when it is directly in the
// node (undefined: content without a scope of its own).
const KINDS = {
  paragraph: { scope: undefined, own: () => undefined },
  list: { scope: undefined, own: () => undefined },
  text: { scope: undefined, own: () => undefined },
  heading: {
    scope: 'markup.heading.zorvi',
    own: (node, byte) =>
      byte < node.begin + 2 * node.level ? 'punctuation.definition.heading.zorvi' : undefined,
  },
  list_item: {
    scope: 'markup.list.unnumbered.zorvi',
    own: (node, byte) => (byte === node.begin ? 'punctuation.definition.list.begin.zorvi' : undefined),
  },
  bold: { scope: 'markup.bold.zorvi', own: spanMarker('bold') },
  italic: { scope: 'markup.italic.zorvi', own: spanMarker('italic') },
  comment: {
    scope: 'comment.line.number-sign.zorvi',
    own: (node, byte) => (byte === node.begin ? 'punctuation.definition.comment.zorvi' : undefined),
  },
  code: {
    scope: 'markup.inline.raw.zorvi',
    own: (node, byte) => {
      if (byte === node.begin) return 'punctuation.definition.raw.begin.zorvi';
      if (byte === node.end - 1) return 'punctuation.definition.raw.end.zorvi';
      return undefined;
    },
  },
  link: {
    scope: 'meta.link.inline.zorvi',
    own: linked('punctuation.definition.link.marker.zorvi', {
      alt: 'string.other.link.description.zorvi',
      text: 'string.other.link.title.zorvi',
      target: 'markup.underline.link.zorvi',
    }),
  },
  image: {
    scope: 'meta.image.inline.zorvi',
    own: linked('punctuation.definition.image.marker.zorvi', {
      alt: 'string.other.link.description.zorvi',
      target: 'markup.underline.link.image.zorvi',
    }),
  },
};

// A span's own characters are its markers: the opening one at its start, and the closing one.
function spanMarker(name) {
  return (node, byte) =>
    `punctuation.definition.${name}.${byte === node.begin ? 'begin' : 'end'}.zorvi`;
}

// An image's or link's fields have their scopes; the rest is punctuation: `>(`, the `$` or `%`,
// the brackets and `)<`.
function linked(marker, fields) {
  return (node, byte, character) => {
    for (const [field, scope] of Object.entries(fields)) {
      if (byte >= node[field].begin && byte < node[field].end) return scope;
    }
    if (byte < node.begin + 2) return 'punctuation.definition.link.begin.zorvi';
    if (byte === node.begin + 2) return marker;
    if (byte >= node.end - 2) return 'punctuation.definition.link.end.zorvi';
    return character === 0x5b // '['
      ? 'punctuation.definition.link.field.begin.zorvi'
      : 'punctuation.definition.link.field.end.zorvi';
  };
}

// `chain`: the nodes that hold the byte, outermost first; `character`: the byte itself.
function expectedScopes(chain, byte, character) {
  const scopes = [ROOT];
  chain.forEach((node, index) => {
    const kind = KINDS[node.kind];
    if (kind.scope) scopes.push(kind.scope);
    if (index === chain.length - 1) {
      const own = kind.own(node, byte, character);
      if (own) scopes.push(own);
    } else if (node.kind === 'heading') {
      scopes.push('entity.name.section.zorvi');
    }
  });
  return scopes;
}

module.exports = { expectedScopes };
