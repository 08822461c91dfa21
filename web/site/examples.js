// The playground's menu of examples: the shipped tour and a few documents that show errors,
// safe output and non-ASCII text.
import tour from '../../examples/tour.zv';

export const examples = [
  { name: 'Tour of Zorvi', source: tour },
  {
    name: 'Errors and hints',
    source: [
      '<3 Three errors, one per line',
      'A span _that never closes',
      'Code needs text: <>',
      'A link with two fields: >(%[alt][text])<',
      'This line is fine.',
      '',
    ].join('\n'),
  },
  {
    name: 'Hostile links (try unsafe mode)',
    source: [
      '<3 Safe mode keeps these harmless',
      'A script link: >(%[x][click me][javascript:alert`1`])<',
      'An attribute break-out: >($[x" onerror="alert`1`][a.png])<',
      'Raw markup in text: & " \' are escaped in safe mode.',
      '',
    ].join('\n'),
  },
  {
    name: 'Unicode text',
    source: [
      '<3 Grüße aus Zürich 🌍',
      'Columns count characters: _fett_ and *kursiv*, 日本語 and emoji 🎉 work as text.',
      '~ naïve café',
      '~ <λx. x>',
      '',
    ].join('\n'),
  },
];
