// The syntax group that editors/nvim/syntax/zorvi.vim must give a character, from the nodes the
// walk puts it in: the same split into markers and content as the TextMate grammar's scopes.
'use strict';

// The group of the content directly in a node; text takes its parent's.
const CONTENT = {
  paragraph: '',
  list: '',
  heading: 'zorviHeading',
  list_item: 'zorviListItem',
  bold: 'zorviBold',
  italic: 'zorviItalic',
};

function linked(node, byte, groups) {
  for (const field of ['alt', 'text', 'target']) {
    if (groups[field] && byte >= node[field].begin && byte < node[field].end) return groups[field];
  }
  return groups.punctuation;
}

// `chain`: the nodes that hold the byte, outermost first.
function expectedGroup(chain, byte) {
  const node = chain[chain.length - 1];
  const opening = byte === node.begin;
  switch (node.kind) {
    case 'text':
      return CONTENT[chain[chain.length - 2].kind];
    case 'heading':
      return 'zorviHeadingMarker';
    case 'list_item':
      return 'zorviListMarker';
    case 'bold':
      return opening ? 'zorviBoldMarker' : 'zorviBoldClose';
    case 'italic':
      return opening ? 'zorviItalicMarker' : 'zorviItalicClose';
    case 'comment':
      return opening ? 'zorviCommentMarker' : 'zorviComment';
    case 'code':
      return opening || byte === node.end - 1 ? 'zorviCodeDelimiter' : 'zorviCode';
    case 'link':
      return linked(node, byte, {
        alt: 'zorviLinkAlt',
        text: 'zorviLinkText',
        target: 'zorviLinkHref',
        punctuation: 'zorviLinkDelimiter',
      });
    case 'image':
      return linked(node, byte, {
        alt: 'zorviImageAlt',
        target: 'zorviImageSource',
        punctuation: 'zorviImageDelimiter',
      });
    default:
      throw new Error(`no group for a byte directly in a ${node.kind}`);
  }
}

module.exports = { expectedGroup };
