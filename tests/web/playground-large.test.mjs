// Typing into a 1 MB document, with the preview shown and with the HTML source shown: each view
// follows the edits, and the test reports the longest task the page ran meanwhile (the browser's
// long-task entries, 50 ms and over). The durations are reported, never judged: timings belong
// to benchmarks.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { editorText, openPlayground, pageHtml, settled, share, tour, zorvi } from './playground-driver.mjs';

const large = tour.repeat(Math.ceil(1_000_000 / tour.length));

// Types `typed` at the end of the text, and gives the longest task (in ms, 0 when none reached
// 50 ms) from the first key to the page's last update.
async function longestTaskWhileTyping(page, typed) {
  await page.locator('#editor .cm-content').click();
  await page.keyboard.press('Control+End');
  return longestTaskOf(page, async () => {
    for (const key of typed) await page.keyboard.type(key, { delay: 30 });
  });
}

// The longest task (in ms, 0 when none reached 50 ms) while `action` runs and the page settles.
async function longestTaskOf(page, action) {
  await page.evaluate(() => {
    window.longTasks = [];
    window.longTaskObserver ??= new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((entry) => entry.duration)));
    window.longTaskObserver.observe({ type: 'longtask' });
  });
  await action();
  await settled(page);
  // Long-task entries arrive after their task: give the last one time to land.
  await page.waitForTimeout(200);
  return page.evaluate(() => Math.max(0, ...window.longTasks));
}

const describeTask = (ms) => (ms ? `${ms.toFixed(0)} ms` : 'none of 50 ms or more');

describe('the playground with a 1 MB document', () => {
  for (const view of ['preview', 'source']) {
    test(`follows typing with the ${view === 'source' ? 'HTML source' : 'preview'} shown`, async (t) => {
      const { page, preview, close } = await openPlayground(await share.encodeShareFragment(large));
      if (view === 'source') {
        const opening = await longestTaskOf(page, async () => {
          await page.getByRole('button', { name: 'HTML source' }).click();
          await page.locator('#html-source .cm-line').first().waitFor();
        });
        t.diagnostic(`longest task while the HTML source view opens on 1 MB: ${describeTask(opening)}`);
      } else {
        await preview.locator('li').nth(10).waitFor({ state: 'attached' });
      }
      const longest = await longestTaskWhileTyping(page, ' typed here');
      t.diagnostic(`longest task while typing 11 keys on ${large.length.toLocaleString('en')} bytes, `
        + `${view} shown: ${describeTask(longest)}`);
      const html = zorvi.compile(await editorText(page)).html;
      assert.equal(await pageHtml(page), html);
      if (view === 'source') {
        assert.equal(await page.evaluate(() => window.playground.shownSource), html);
      } else {
        await preview.locator('p', { hasText: 'typed here' }).waitFor({ state: 'attached' });
      }
      await close();
    });
  }
});
