// The playground in headless Chromium (the system's browser, driven by playwright-core): live
// preview, diagnostics and their underline, hostile links in both modes, share links, a 200 KB
// document, accessible names, and screenshots light and dark under build/web/screenshots.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const buildDir = process.env.ZORVI_WEB_BUILD;
const sourceDir = process.env.ZORVI_SOURCE_DIR;
assert.ok(buildDir && sourceDir, 'set ZORVI_WEB_BUILD and ZORVI_SOURCE_DIR');
const require = createRequire(join(sourceDir, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { startStaticServer } = await import(join(sourceDir, 'web', 'static-server.mjs'));
const { encodeShareFragment } = await import(join(sourceDir, 'web', 'site', 'share.js'));

const brokenDocuments = JSON.parse(readFileSync(join(sourceDir, 'tests', 'cases', 'broken_documents.json'), 'utf8')).cases;
const screenshots = join(buildDir, 'screenshots');

let server;
let browser;

before(async () => {
  server = await startStaticServer(join(buildDir, 'site'));
  browser = await chromium.launch({ executablePath: process.env.ZORVI_CHROMIUM || 'chromium' });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A page that records every dialog and every page error, the signs of script that ran.
async function openPlayground(fragment = '', options = {}) {
  const page = await browser.newPage(options);
  const scriptSigns = [];
  page.on('dialog', async (dialog) => {
    scriptSigns.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => scriptSigns.push(`page error: ${error.message}`));
  await page.goto(server.url + fragment);
  await page.locator('.cm-content').waitFor();
  return { page, scriptSigns, preview: page.frameLocator('#preview') };
}

const editorText = (page) => page.$$eval('.cm-line', (lines) => lines.map((line) => line.textContent).join('\n'));
const previewBody = (page) => page.frame({ url: 'about:srcdoc' }).evaluate(() => document.body.innerHTML);

async function replaceDocument(page, text) {
  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

describe('the playground', () => {
  test('shows the typed document in the preview and its HTML in the source view', async () => {
    const { page, preview } = await openPlayground();
    await replaceDocument(page, '<3 Hello\nSome _bold_ & *italic* text');
    await preview.locator('p', { hasText: 'text' }).waitFor();
    assert.equal(await previewBody(page), '<h1> Hello</h1><p>Some <strong>bold</strong> &amp; <i>italic</i> text</p>');
    assert.equal(await page.locator('#diagnostics').innerText(), 'No errors.');
    await page.getByRole('button', { name: 'Show HTML source' }).click();
    assert.equal(await page.locator('#html-source').textContent(),
      '<h1> Hello</h1><p>Some <strong>bold</strong> &amp; <i>italic</i> text</p>');
    assert.equal(await page.locator('#preview').isHidden(), true);
    await page.close();
  });

  test('lists a broken document\'s diagnostic, underlines its token and goes there on click', async () => {
    // A four-byte character before the error: the byte offset is 7, the editor's index 5.
    const testCase = brokenDocuments.find((candidate) => candidate.name === 'after a four-byte character');
    const [expected] = testCase.diagnostics;
    const { page } = await openPlayground(encodeShareFragment(testCase.source));
    const item = page.locator('#diagnostics button').first();
    await item.waitFor();
    assert.equal(await item.locator('.diagnostic-place').textContent(), `${expected.line}:${expected.column}`);
    assert.equal(await item.locator('.diagnostic-message').textContent(), expected.message);
    if (expected.hint) assert.equal(await item.locator('.diagnostic-hint').textContent(), expected.hint);
    const underline = page.locator('.cm-lintRange-error');
    assert.equal(await underline.count(), 1);
    assert.equal(await underline.textContent(), '_');
    // The underline starts where the line's text up to the error's column ends.
    const place = await underline.evaluate((range, column) => {
      const line = range.closest('.cm-line');
      const before = document.createRange();
      before.setStart(line, 0);
      before.setEndBefore(range);
      return { lineIndex: [...line.parentNode.children].indexOf(line), textBefore: before.toString() };
    }, expected.column);
    assert.deepEqual(place, { lineIndex: expected.line - 1, textBefore: [...testCase.source.split('\n')[0]].slice(0, expected.column - 1).join('') });
    await item.click();
    await page.keyboard.type('b>');
    assert.equal((await editorText(page)).split('\n')[0], '😀 <ab>_');
    await page.close();
  });

  test('shows every error of a document with several', async () => {
    const testCase = brokenDocuments.find((candidate) => candidate.name === 'three errors on three lines');
    const { page } = await openPlayground(encodeShareFragment(testCase.source));
    const places = page.locator('#diagnostics .diagnostic-place');
    await page.waitForFunction((count) => document.querySelectorAll('#diagnostics .diagnostic-place').length === count,
      testCase.diagnostics.length);
    assert.deepEqual(await places.allTextContents(), testCase.diagnostics.map((diagnostic) => `${diagnostic.line}:${diagnostic.column}`));
    // Errors at a line break show as a point at the end of the line.
    assert.equal(await page.locator('.cm-lintRange-error, .cm-lintPoint-error').count(), testCase.diagnostics.length);
    await page.close();
  });

  const hostile = [
    'A link: >(%[x][click me][javascript:alert`link`])<',
    'An image: >($[x" onerror="alert`image`][missing.png])<',
    'A link: >(%[x" onmouseover="alert`hover`][over me][/page])<',
    'A link spelled with references: >(%[x][press me][java&Tab;script&colon;alert`reference`])<',
    'An image: >($[x&quot; onerror&equals;&quot;alert`quote`][missing.png])<',
    '',
  ].join('\n');

  test('runs no script from hostile links in safe mode, and keeps javascript: out of the preview', async () => {
    const { page, scriptSigns, preview } = await openPlayground(encodeShareFragment(hostile));
    await preview.locator('a', { hasText: 'over me' }).waitFor();
    const body = await previewBody(page);
    assert.doesNotMatch(body, /javascript:/i);
    assert.equal(await page.frame({ url: 'about:srcdoc' }).evaluate(() =>
      document.querySelectorAll('[onerror], [onmouseover], [onclick]').length), 0);
    // The browser decodes the references in an href before it parses the URL.
    assert.equal(await page.frame({ url: 'about:srcdoc' }).evaluate(() =>
      [...document.querySelectorAll('a')].filter((a) => a.protocol === 'javascript:').length), 0);
    await preview.locator('a', { hasText: 'over me' }).hover();
    await preview.locator('a', { hasText: 'click me' }).click();
    await page.waitForTimeout(300);
    assert.deepEqual(scriptSigns, []);
    await page.close();
  });

  test('runs no script from hostile links in unsafe mode, where the sandbox stops them', async () => {
    const { page, scriptSigns, preview } = await openPlayground(encodeShareFragment(hostile));
    await preview.locator('a', { hasText: 'over me' }).waitFor();
    await page.getByRole('switch', { name: 'Unsafe output' }).check();
    // The raw output reaches the preview: the attribute break-outs are really there.
    await preview.locator('img[onerror]').waitFor({ state: 'attached' });
    assert.match(await previewBody(page), /href="javascript:alert`link`"/);
    await preview.locator('a', { hasText: 'over me' }).hover();
    await preview.locator('a', { hasText: 'click me' }).click();
    await page.waitForTimeout(300);
    assert.deepEqual(scriptSigns, []);
    assert.equal(page.frames().length, 2, 'the preview did not navigate away or open frames');
    await page.close();
  });

  test('gives the same document back from its share link in a new page', async () => {
    const { page } = await openPlayground();
    const text = '<3 Grüße 🌍\nA link: >(%[a][b][/c?d=e&f])< and _bold_\n~ item';
    await replaceDocument(page, text);
    await page.getByRole('button', { name: 'Share' }).click();
    await page.waitForFunction(() => location.hash.startsWith('#src='));
    const link = page.url();
    const fragment = new URL(link).hash.slice('#src='.length);
    assert.equal(Buffer.from(fragment, 'base64url').toString('utf8'), text);
    const { page: opened } = await openPlayground(new URL(link).hash);
    assert.equal(await editorText(opened), text);
    await Promise.all([page.close(), opened.close()]);
  });

  test('updates the preview while typing into a 200 KB document', async () => {
    const tour = readFileSync(join(sourceDir, 'examples', 'tour.zv'), 'utf8');
    const large = tour.repeat(Math.ceil(200_000 / tour.length));
    const { page, preview } = await openPlayground(encodeShareFragment(large));
    await preview.locator('li').nth(10).waitFor({ state: 'attached' });
    await page.locator('.cm-content').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('Typed at the end');
    await preview.locator('p', { hasText: 'Typed at the end' }).waitFor({ state: 'attached', timeout: 20_000 });
    assert.equal(await page.locator('#diagnostics').innerText(), 'No errors.');
    await page.close();
  });

  test('gives every control an accessible name and fits a phone-sized screen', async () => {
    const { page } = await openPlayground('', { viewport: { width: 390, height: 844 } });
    const unnamed = await page.$$eval('button, select, input, iframe, [contenteditable="true"], pre', (controls) =>
      controls.filter((control) => !(control.getAttribute('aria-label') || control.getAttribute('title')
        || (control.labels && [...control.labels].some((label) => label.textContent.trim()))
        || control.textContent.trim())).map((control) => control.outerHTML.slice(0, 80)));
    assert.deepEqual(unnamed, []);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow}px wider than the screen`);
    await page.close();
  });

  test('saves screenshots, light and dark', async () => {
    mkdirSync(screenshots, { recursive: true });
    for (const colorScheme of ['light', 'dark']) {
      for (const [size, viewport] of [['desktop', { width: 1280, height: 800 }], ['phone', { width: 390, height: 844 }]]) {
        const { page, preview } = await openPlayground('', { colorScheme, viewport });
        await preview.locator('h1').waitFor();
        const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        assert.equal(background, colorScheme === 'light' ? 'rgb(255, 255, 255)' : 'rgb(22, 24, 29)');
        await page.screenshot({ path: join(screenshots, `playground-${colorScheme}-${size}.png`), fullPage: true });
        await page.getByRole('combobox', { name: 'Example document' }).selectOption({ label: 'Errors and hints' });
        await page.locator('#diagnostics .diagnostic-place').first().waitFor();
        await page.screenshot({ path: join(screenshots, `playground-errors-${colorScheme}-${size}.png`), fullPage: true });
        await page.close();
      }
    }
  });
});
