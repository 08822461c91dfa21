// The page's layout controls: the splitter between the source and output panes (pointer and
// arrow keys), the tabs that show one pane at a time on a phone, the toolbar's menu there, and
// the theme.

const PHONE = window.matchMedia('(max-width: 800px)');
export const isPhone = () => PHONE.matches;

// `onResize(percent)` hears the source pane's new share of the width.
export function setUpSplitter(splitter, panes, percent, onResize) {
  const apply = (value) => {
    const clamped = Math.round(Math.min(80, Math.max(20, value)));
    panes.style.setProperty('--source-share', `${clamped}%`);
    splitter.setAttribute('aria-valuenow', String(clamped));
    return clamped;
  };
  apply(percent ?? 50);
  splitter.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    splitter.setPointerCapture(event.pointerId);
    const box = panes.getBoundingClientRect();
    const move = (moved) => apply(((moved.clientX - box.left) / box.width) * 100);
    const stop = () => {
      splitter.removeEventListener('pointermove', move);
      onResize(Number(splitter.getAttribute('aria-valuenow')));
    };
    splitter.addEventListener('pointermove', move);
    splitter.addEventListener('pointerup', stop, { once: true });
    splitter.addEventListener('lostpointercapture', stop, { once: true });
  });
  splitter.addEventListener('keydown', (event) => {
    const now = Number(splitter.getAttribute('aria-valuenow'));
    const steps = { ArrowLeft: -5, ArrowRight: 5, Home: -100, End: 100 };
    if (!(event.key in steps)) return;
    event.preventDefault();
    onResize(apply(now + steps[event.key]));
  });
}

// `onSelect(name)` hears the pane chosen; the page shows it through `data-active-pane`.
export function setUpTabs(tabs, root, active, onSelect) {
  const select = (name) => {
    root.dataset.activePane = name;
    for (const tab of tabs) tab.setAttribute('aria-pressed', String(tab.dataset.pane === name));
  };
  select(active ?? 'source');
  for (const tab of tabs) {
    tab.addEventListener('click', () => {
      select(tab.dataset.pane);
      onSelect(tab.dataset.pane);
    });
  }
  return select;
}

export function setUpMenu(toggle, menu) {
  const set = (open) => {
    toggle.setAttribute('aria-expanded', String(open));
    menu.classList.toggle('open', open);
  };
  toggle.addEventListener('click', () => set(toggle.getAttribute('aria-expanded') !== 'true'));
  menu.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isPhone()) {
      set(false);
      toggle.focus();
    }
  });
}

const darkQuery = window.matchMedia('(prefers-color-scheme: dark)');

// Applies a theme ('system', 'light' or 'dark') and says which colours the page now shows.
export function applyTheme(theme) {
  const root = document.documentElement;
  if (theme === 'light' || theme === 'dark') root.dataset.theme = theme;
  else delete root.dataset.theme;
  const dark = theme === 'dark' || (theme !== 'light' && darkQuery.matches);
  root.style.colorScheme = dark ? 'dark' : 'light';
  return dark ? 'dark' : 'light';
}

export function onSystemThemeChange(listener) {
  darkQuery.addEventListener('change', listener);
}
