// The editor's colours as decorations: the ranges the worker made from the compiler's walk of one
// text, mapped through every edit made since that text was sent.
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView } from '@codemirror/view';
import { STYLE_CLASSES } from './walk-styles.js';

const marks = STYLE_CLASSES.map((name) => Decoration.mark({ class: name }));

// Carries the decorations of a walk, already in the current document's positions.
const setColours = StateEffect.define();

export const colourField = StateField.define({
  create: () => Decoration.none,
  update(colours, transaction) {
    for (const effect of transaction.effects) {
      if (effect.is(setColours)) return effect.value;
    }
    return transaction.docChanged ? colours.map(transaction.changes) : colours;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// `ranges` are (from, to, style) triples in the positions of the text that was walked;
// `changesSince` maps them to the document as it is now.
export function showColours(view, ranges, changesSince) {
  const length = changesSince.length;
  const decorations = [];
  for (let index = 0; index < ranges.length; index += 3) {
    const from = ranges[index];
    const to = ranges[index + 1];
    if (to <= length) decorations.push(marks[ranges[index + 2]].range(from, to));
  }
  const set = Decoration.set(decorations).map(changesSince);
  view.dispatch({ effects: setColours.of(set) });
}
