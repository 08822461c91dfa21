// Nothing typed is lost, and documents travel: the text and settings kept across reloads, share
// links that do not overwrite the saved text, compressed links for large documents (and the old
// uncompressed ones), links too long to open refused, files opened by picker and by dropping,
// HTML copied and downloaded, shortcuts and their list, the example menu, and offline use.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, test } from 'node:test';
import {
  editorText, newContext, openPlayground, pageHtml, replaceDocument, settled, share, siteUrl, tour, zorvi,
} from './playground-driver.mjs';

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
const clipboardContext = () => newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
const fragmentOf = (page) => new URL(page.url()).hash;

// A document of `size` bytes that deflate cannot shrink much: numbers from a fixed generator.
function incompressible(size) {
  let seed = 12345;
  let text = '';
  while (text.length < size) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    text += `${seed.toString(36)} `;
    if (text.length % 97 < 8) text += '\n';
  }
  return text.slice(0, size);
}

describe('the playground keeps and shares', () => {
  test('keeps the text, the unsafe switch, the view and the theme across a reload', async () => {
    const context = await newContext();
    const { page } = await openPlayground('', { context });
    await replaceDocument(page, 'Kept _across_ reloads');
    await page.getByRole('switch', { name: 'Unsafe output' }).check();
    await page.getByRole('button', { name: 'HTML source' }).click();
    await page.getByRole('combobox', { name: 'Theme' }).selectOption('dark');
    await settled(page);
    // A reload right after typing: the page keeps what it had not yet saved as it goes.
    await page.reload();
    await page.locator('#editor .cm-content').waitFor();
    await settled(page);
    assert.equal(await editorText(page), 'Kept _across_ reloads');
    assert.equal(await page.getByRole('switch', { name: 'Unsafe output' }).isChecked(), true);
    assert.equal(await page.getByRole('button', { name: 'HTML source' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    assert.equal(await page.getByRole('combobox', { name: 'Example' }).inputValue(), 'custom');
    await context.close();
  });

  test('opens a share link without overwriting the saved text until the visitor edits it', async () => {
    const context = await newContext();
    const { page } = await openPlayground('', { context });
    await replaceDocument(page, 'My own text');
    // Closing the page keeps what it had not yet saved.
    await page.close();
    const linked = await openPlayground(await share.encodeShareFragment('A shared text'), { context });
    assert.equal(await editorText(linked.page), 'A shared text');
    const plain = await openPlayground('', { context });
    assert.equal(await editorText(plain.page), 'My own text', 'the link did not overwrite the saved text');
    await linked.page.locator('#editor .cm-content').click();
    await linked.page.keyboard.press('Control+End');
    await linked.page.keyboard.type(', edited');
    await linked.page.waitForFunction(() => location.hash === '');
    await linked.page.reload();
    await linked.page.locator('#editor .cm-content').waitFor();
    assert.equal(await editorText(linked.page), 'A shared text, edited', 'a reload shows what was typed');
    await context.close();
  });

  test('says so when a share link is damaged, and shows the saved text', async () => {
    const context = await newContext();
    const { page } = await openPlayground('', { context });
    await replaceDocument(page, 'Saved before');
    await page.close();
    const damaged = await openPlayground('#z1=AAAA-not-deflate', { context });
    assert.equal(await damaged.page.locator('#status').textContent(), 'This share link is damaged: it holds no document.');
    assert.equal(await editorText(damaged.page), 'Saved before');
    assert.equal(fragmentOf(damaged.page), '');
    await context.close();
  });

  test('shares through the address bar and the clipboard, and still opens old links', async () => {
    const context = await clipboardContext();
    const { page } = await openPlayground('', { context });
    const text = '<3 Grüße 🌍\r\nA link: >(%[a][b][/c?d=e&f])< and _bold_\n~ item';
    await page.evaluate(async (hash) => {
      location.hash = hash;
    }, share.encodePlainShareFragment(text));
    await page.waitForFunction((expected) => window.playground.text === expected, text);
    await page.keyboard.press('Control+Enter');
    await page.waitForFunction(() => location.hash.startsWith('#z1='));
    assert.equal(await clipboard(page), page.url());
    assert.equal(await share.decodeShareFragment(fragmentOf(page)), text);
    assert.match(await page.locator('#status').textContent(), /^Share link copied/);
    const opened = await openPlayground(fragmentOf(page), { context });
    assert.equal(await editorText(opened.page), text);
    await context.close();
  });

  test('shares 1 MB and 3 MB documents, and refuses a link too long to open', async (t) => {
    const context = await clipboardContext();
    const { page } = await openPlayground('', { context });
    for (const size of [1_000_000, 3_000_000]) {
      const text = tour.repeat(Math.ceil(size / tour.length)).slice(0, size);
      await page.evaluate((hash) => {
        location.hash = hash;
      }, share.encodePlainShareFragment(text.slice(0, 1000)));
      await page.waitForFunction(() => window.playground.text.length === 1000);
      // The document arrives as a file would: the link itself would be too long uncompressed.
      await page.locator('#file-input').setInputFiles({ name: 'large.zv', mimeType: 'text/plain', buffer: Buffer.from(text) });
      await page.waitForFunction((length) => window.playground.text.length === length, text.length);
      await page.getByRole('button', { name: 'Share' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#z1='), null, { timeout: 30_000 });
      const link = page.url();
      t.diagnostic(`share link for ${size.toLocaleString('en')} bytes: ${link.length.toLocaleString('en')} characters`);
      assert.equal(await clipboard(page), link);
      const opened = await openPlayground(new URL(link).hash, { context });
      assert.equal(await editorText(opened.page), text);
      assert.equal(await pageHtml(opened.page), zorvi.compile(text).html);
      await opened.page.close();
    }
    const tooLong = incompressible(3_200_000);
    await page.locator('#file-input').setInputFiles({ name: 'noise.zv', mimeType: 'text/plain', buffer: Buffer.from(tooLong) });
    await page.waitForFunction((length) => window.playground.text.length === length, tooLong.length);
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await page.getByRole('button', { name: 'Share' }).click();
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Not shared'));
    assert.match(await page.locator('#status').textContent(),
      /^Not shared: the link would be [\d,]+ characters, more than a browser opens \(2,097,152\)\. Save the document as a \.zv file instead\.$/);
    assert.equal(fragmentOf(page), '', 'the address bar keeps no broken link');
    assert.equal(await clipboard(page), 'before', 'nothing was copied');
    await context.close();
  });

  test('opens a dropped .zv file, and copies and downloads the HTML', async () => {
    const context = await clipboardContext();
    const { page } = await openPlayground('', { context });
    const bytes = 'Dropped _here_\r\n';
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.zv', { type: 'text/plain' }));
      const target = document.querySelector('#editor .cm-content');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      }
    }, bytes);
    await page.waitForFunction((text) => window.playground.text === text, bytes);
    await settled(page);
    assert.equal(await page.locator('#drop-zone').isHidden(), true);
    const html = zorvi.compile(bytes).html;
    await page.getByRole('button', { name: 'Copy HTML' }).click();
    await page.waitForFunction(() => document.getElementById('status').textContent === 'HTML copied');
    assert.equal(await clipboard(page), html);
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Download .html' }).click()]);
    assert.equal(download.suggestedFilename(), 'dropped.html');
    assert.equal(await readFile(await download.path(), 'utf8'), html);
    // A file that is not UTF-8 is refused, and the text stays.
    await page.locator('#file-input').setInputFiles({ name: 'binary.zv', mimeType: 'text/plain', buffer: Buffer.from([0x61, 0xff, 0x0a]) });
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('not UTF-8'));
    assert.equal(await editorText(page), bytes);
    await context.close();
  });

  test('lists the shortcuts in a dialog, and shares and switches views from the keyboard', async () => {
    const context = await clipboardContext();
    const { page } = await openPlayground('', { context });
    await page.keyboard.press('F1');
    const dialog = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await dialog.waitFor();
    for (const action of ['Save the source as a .zv file', 'Share: put a link in the address bar and on the clipboard']) {
      assert.equal(await dialog.getByText(action).count(), 1);
    }
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden' });
    await page.locator('#editor .cm-content').click();
    await page.keyboard.press('Control+Enter');
    await page.waitForFunction(() => location.hash.startsWith('#z1='));
    assert.equal(await editorText(page), tour, 'Ctrl+Enter shared and inserted nothing');
    await page.keyboard.press('Control+Shift+H');
    assert.equal(await page.locator('#html-source').isVisible(), true);
    await context.close();
  });

  test('shows "Custom" in the example menu while the text is no example', async () => {
    const { page, close } = await openPlayground();
    const menu = page.getByRole('combobox', { name: 'Example' });
    assert.equal(await menu.locator('option:checked').textContent(), 'Tour of Zorvi');
    await page.locator('#editor .cm-content').click();
    await page.keyboard.type('x');
    assert.equal(await menu.locator('option:checked').textContent(), 'Custom');
    // Choosing the same example again brings it back; undo brings the edit back.
    await menu.selectOption({ label: 'Tour of Zorvi' });
    assert.equal(await editorText(page), tour);
    await page.locator('#editor .cm-content').click();
    await page.keyboard.press('Control+Z');
    assert.equal(await menu.locator('option:checked').textContent(), 'Custom');
    await close();
  });

  test('works offline once loaded', async () => {
    const context = await newContext();
    const { page } = await openPlayground('', { context });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => (await caches.keys()).length > 0
      && (await (await caches.open((await caches.keys())[0])).keys()).length >= 8);
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]').href), `${siteUrl()}manifest.webmanifest`);
    await context.setOffline(true);
    await page.reload();
    await page.locator('#editor .cm-content').waitFor();
    await settled(page);
    await replaceDocument(page, 'Offline _and_ compiling');
    await settled(page);
    assert.equal(await pageHtml(page), '<p>Offline <strong>and</strong> compiling</p>');
    await context.close();
  });
});
