// The preview: the compiled HTML in a frame that runs no script and loads nothing, whose links
// never navigate it. A click on a link shows its target below the frame and opens http(s)
// targets in a new tab; every other link does nothing, and a link whose target was dropped is
// drawn as inert.

const previewStyle = 'body{font:16px/1.5 system-ui,sans-serif;margin:1rem;word-wrap:break-word}'
  // Blocks out of view are laid out only when scrolled to: a large preview loads faster.
  + 'body>*{content-visibility:auto;contain-intrinsic-size:auto 1.5em}'
  + 'a[href]{cursor:pointer}'
  + 'a:not([href]),a[href=""]{color:GrayText;text-decoration:line-through;cursor:not-allowed}';

// The preview's document: no script, no network, whatever the HTML holds. The frame's sandbox
// stops scripts (it keeps the page's origin only so that the page can hear clicks in it); the
// policy also keeps the preview from loading anything (images show their alt text unless they
// are data: URLs).
function previewDocument(html, colorScheme) {
  return '<!doctype html><html><head><meta charset="utf-8">'
    + '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'; img-src data:">'
    + `<meta name="color-scheme" content="${colorScheme}">`
    + `<style>${previewStyle}</style></head><body>${html}</body></html>`;
}

// What a link does when clicked: its target (or null when safe output dropped it), and whether
// the preview opens it.
export function linkAction(anchor) {
  const target = anchor.getAttribute('href');
  if (!target) return { target: null, opens: false };
  let url = null;
  try {
    url = new URL(target);
  } catch {
    // A relative target has no page to be relative to here.
  }
  return { target, opens: url !== null && (url.protocol === 'http:' || url.protocol === 'https:'), url };
}

function describeLink({ target, opens }) {
  if (target === null) return 'This link has no target: safe output dropped its URL.';
  return opens ? `Link to ${target} (opens in a new tab)` : `Link to ${target} (not opened from the preview)`;
}

export function createPreview({ frame, linkStatus }) {
  let colorScheme = 'light dark';
  let loading = false;
  let waiting = null;
  let shown = null;
  let scroll = 0;
  // The colour scheme of the document the frame is loading, and of the one it has loaded.
  let loadingScheme = null;
  let loadedScheme = null;

  // The first HTML, and the first after a change of theme, make the frame's document: a srcdoc,
  // a navigation of the frame, which for a large document takes longer than a compile. A
  // navigation cut short by the next one shows nothing, so while one is loading only the newest
  // HTML waits for it to finish. Later HTML replaces the body of that document, many times
  // faster: its policy, its sandbox and its listeners stay, and so does the reader's scroll.
  function load(html) {
    if (loading) {
      waiting = html;
      return;
    }
    waiting = null;
    shown = html;
    const inner = loadedScheme === colorScheme ? frame.contentDocument : null;
    // Only into the preview's own document, never the blank one a frame starts with.
    if (inner?.body && inner.URL === 'about:srcdoc') {
      inner.body.innerHTML = html;
      return;
    }
    loading = true;
    loadingScheme = colorScheme;
    loadedScheme = null;
    // The new document opens where the reader had scrolled the last one to.
    scroll = frame.contentWindow?.scrollY ?? scroll;
    frame.srcdoc = previewDocument(html, colorScheme);
  }

  function anchorOf(event) {
    const element = event.target && event.target.nodeType === 1 ? event.target : event.target?.parentElement;
    return element?.closest?.('a') ?? null;
  }

  function onActivate(event) {
    const anchor = anchorOf(event);
    if (!anchor) return;
    event.preventDefault();
    const action = linkAction(anchor);
    linkStatus.textContent = describeLink(action);
    if (action.opens && event.type === 'click') window.open(action.url.href, '_blank', 'noopener,noreferrer');
  }

  function onPoint(event) {
    const anchor = anchorOf(event);
    linkStatus.textContent = anchor ? describeLink(linkAction(anchor)) : '';
  }

  frame.addEventListener('load', () => {
    const inner = frame.contentDocument;
    if (inner?.URL !== 'about:srcdoc') return;  // the blank document a frame starts with
    loading = false;
    loadedScheme = loadingScheme;
    if (scroll) frame.contentWindow?.scrollTo(0, scroll);
    for (const type of ['click', 'auxclick']) inner.addEventListener(type, onActivate, true);
    inner.addEventListener('mouseover', onPoint);
    inner.addEventListener('focusin', onPoint);
    // Dragging a link out of the frame would drop it somewhere that navigates.
    inner.addEventListener('dragstart', (event) => event.preventDefault(), true);
    if (waiting !== null) load(waiting);
  });

  return {
    show(html) {
      if (html !== (waiting ?? shown)) load(html);
    },
    // The theme of the page's own colours, which the preview follows.
    setColorScheme(scheme) {
      colorScheme = scheme;
      if (shown !== null) load(waiting ?? shown);
    },
    get loading() {
      return loading;
    },
  };
}
