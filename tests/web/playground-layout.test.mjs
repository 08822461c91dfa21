// The playground's layout and accessibility at 1400×900 and 390×844, light and dark: a toolbar
// of one row, resizable panes, tabs on a phone, accessible names, a visible focus ring on every
// focusable element, and axe-core with no violation in each state, each saved as a screenshot
// under build/web/screenshots (axe-core's results beside them in axe-results.json).
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  DESKTOP, openPlayground, PHONE, replaceDocument, screenshotDir, screenshotPath, settled, share, siteUrl, sourceDir,
} from './playground-driver.mjs';

const axePath = createRequire(join(sourceDir, 'web', 'package.json')).resolve('axe-core/axe.min.js');
const brokenText = ['<3 Errors', 'A span _that never closes', 'Code needs text: <>', 'A link: >(%[alt][text])<', 'This is fine.', ''].join('\n');

async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((violation) => ({
      id: violation.id, impact: violation.impact, nodes: violation.nodes.map((node) => node.target.join(' ')),
    }));
  });
}

// Each state: how to reach it from a fresh page.
const states = {
  default: async () => {},
  errors: async (page) => {
    await replaceDocument(page, brokenText);
    await settled(page);
  },
  source: async (page) => {
    await page.getByRole('button', { name: 'HTML source' }).click();
    await page.locator('#html-source .cm-content').waitFor();
  },
  // The tooltip of an underlined error, with its fixes.
  fixes: async (page) => {
    await states.errors(page);
    await page.locator('.cm-lintRange-error').first().hover();
    await page.locator('.cm-tooltip-lint').waitFor();
  },
  // A first visit whose text has errors: the preview says why it is empty.
  'first-errors': async (page) => {
    await page.goto(siteUrl() + await share.encodeShareFragment(brokenText));
    await page.reload();
    await settled(page);
    if (page.viewportSize().width === PHONE.width) await page.locator('.tab', { hasText: 'Preview' }).click();
    await page.locator('#preview-message').waitFor();
  },
  'no-compiler': async (page) => {
    await page.context().route('**/zorvi.wasm', (route) => route.fulfill({ status: 404, body: '' }));
    await page.reload();
    await settled(page);
    if (page.viewportSize().width === PHONE.width) await page.locator('.tab', { hasText: 'Preview' }).click();
    await page.locator('#preview-message', { hasText: 'could not be loaded' }).waitFor();
  },
  // On a phone only: the toolbar's menu, open.
  menu: async (page) => {
    await page.getByRole('button', { name: 'Menu' }).click();
  },
  help: async (page) => {
    await page.keyboard.press('F1');
    await page.getByRole('dialog').waitFor();
  },
};

describe('the playground\'s layout and accessibility', () => {
  test('fits its toolbar in one row, on a desktop and on a phone', async () => {
    for (const viewport of [DESKTOP, PHONE]) {
      const { page, close } = await openPlayground('', { viewport });
      const toolbar = await page.locator('.toolbar').evaluate((element) => ({
        height: element.getBoundingClientRect().height,
        overflow: element.scrollWidth - element.clientWidth,
        // One row: every control overlaps every other vertically.
        oneRow: (() => {
          const boxes = [...element.querySelectorAll('button, select, label, #status')]
            .filter((child) => child.offsetParent !== null && !child.closest('.more.open'))
            .map((child) => child.getBoundingClientRect());
          return Math.max(...boxes.map((box) => box.top)) < Math.min(...boxes.map((box) => box.bottom));
        })(),
      }));
      assert.ok(toolbar.height < 56, `${viewport.width}px: the toolbar is ${toolbar.height}px high`);
      assert.equal(toolbar.overflow, 0, `${viewport.width}px: nothing overflows the toolbar`);
      assert.equal(toolbar.oneRow, true, `${viewport.width}px: one row`);
      await close();
    }
  });

  test('resizes the panes with the pointer and the keyboard', async () => {
    const { page, close } = await openPlayground();
    const sourceWidth = () => page.locator('.source-pane').evaluate((element) => element.getBoundingClientRect().width);
    const before = await sourceWidth();
    await page.locator('#splitter').focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#splitter').getAttribute('aria-valuenow'), '60');
    assert.ok(await sourceWidth() > before + 100);
    const box = await page.locator('#splitter').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(DESKTOP.width * 0.3, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    assert.ok(await sourceWidth() < before - 100);
    // The size is a saved setting.
    const saved = Number(await page.locator('#splitter').getAttribute('aria-valuenow'));
    await page.reload();
    await page.locator('#editor .cm-content').waitFor();
    assert.equal(Number(await page.locator('#splitter').getAttribute('aria-valuenow')), saved);
    await close();
  });

  test('shows one pane at a time behind tabs on a phone', async () => {
    const { page, close } = await openPlayground(await share.encodeShareFragment(brokenText), { viewport: PHONE });
    const visible = () => page.$$eval('.pane', (panes) => panes.filter((pane) => pane.offsetParent !== null).map((pane) => pane.dataset.pane));
    assert.deepEqual(await visible(), ['source']);
    assert.equal(await page.locator('.tab[data-pane="errors"]').textContent(), 'Errors (3)');
    for (const [tab, pane] of [['Preview', 'output'], [/^Errors/, 'errors'], ['Source', 'source']]) {
      await page.locator('.tab', { hasText: tab }).click();
      assert.deepEqual(await visible(), [pane]);
    }
    await page.getByRole('button', { name: 'Menu' }).click();
    assert.equal(await page.getByRole('button', { name: 'Download .html' }).isVisible(), true);
    await close();
  });

  test('gives every control an accessible name and fits a phone-sized screen', async () => {
    const { page, close } = await openPlayground('', { viewport: PHONE });
    const unnamed = await page.$$eval('button, select, input, iframe, [contenteditable="true"], [role="separator"]', (controls) =>
      controls.filter((control) => !(control.getAttribute('aria-label') || control.getAttribute('title')
        || (control.labels && [...control.labels].some((label) => label.textContent.trim()))
        || control.textContent.trim())).map((control) => control.outerHTML.slice(0, 80)));
    assert.deepEqual(unnamed, []);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow}px wider than the screen`);
    await close();
  });

  test('draws a focus ring around every element the keyboard reaches', async () => {
    const { page, close } = await openPlayground(await share.encodeShareFragment(brokenText));
    const seen = [];
    for (let press = 0; press < 40; press++) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const element = document.activeElement;
        // The editors draw their ring on their frame; a focused preview on the frame element.
        const ringed = element.closest('#editor, #html-source') ?? element;
        const style = getComputedStyle(ringed);
        return {
          name: element.id || element.className || element.tagName,
          ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
        };
      });
      // After the last element the focus leaves the page for a moment.
      if (focused.name === 'BODY' || seen.some((entry) => entry.name === focused.name)) continue;
      seen.push(focused);
    }
    assert.ok(seen.length >= 10, `reached ${seen.length} elements`);
    assert.deepEqual(seen.filter((entry) => !entry.ring), []);
    await close();
  });

  test('passes axe-core in every state, light and dark, desktop and phone, and saves their screenshots', async (t) => {
    const results = {};
    for (const colorScheme of ['light', 'dark']) {
      for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
        for (const [state, reach] of Object.entries(states)) {
          if (state === 'menu' && size !== 'phone') continue;
          // Without the service worker, so that a state's own routes answer every request.
          const { page, close } = await openPlayground('', { colorScheme, viewport, serviceWorkers: 'block' });
          const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
          assert.equal(background, colorScheme === 'light' ? 'rgb(255, 255, 255)' : 'rgb(22, 24, 29)');
          if (size === 'phone' && state === 'source') await page.locator('.tab', { hasText: 'Preview' }).click();
          await reach(page);
          if (size === 'phone' && state === 'errors') await page.locator('.tab', { hasText: 'Errors' }).click();
          const name = `${state}-${colorScheme}-${size}`;
          await page.screenshot({ path: screenshotPath(`playground-${name}`) });
          const violations = await axeViolations(page);
          results[name] = violations;
          t.diagnostic(`axe-core, ${name}: ${violations.length ? JSON.stringify(violations) : 'no violations'}`);
          await close();
        }
      }
    }
    writeFileSync(join(screenshotDir, 'axe-results.json'), `${JSON.stringify(results, null, 2)}\n`);
    assert.deepEqual(Object.entries(results).filter(([, violations]) => violations.length), []);
  });
});
