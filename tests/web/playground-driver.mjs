// What the playground's browser tests share: the built site on a loopback server, the system's
// Chromium through playwright-core, pages that record signs of script, and the page's own view
// of its text and HTML.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before } from 'node:test';

export const buildDir = process.env.ZORVI_WEB_BUILD;
export const sourceDir = process.env.ZORVI_SOURCE_DIR;
assert.ok(buildDir && sourceDir, 'set ZORVI_WEB_BUILD and ZORVI_SOURCE_DIR');
const require = createRequire(join(sourceDir, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { startStaticServer } = await import(join(sourceDir, 'web', 'static-server.mjs'));
export const share = await import(join(sourceDir, 'web', 'site', 'share.js'));
export const zorvi = require(join(buildDir, 'npm', 'index.js'));

export const screenshotDir = join(buildDir, 'screenshots');
export const readCases = (name) => JSON.parse(readFileSync(join(sourceDir, 'tests', 'cases', name), 'utf8')).cases;
export const tour = readFileSync(join(sourceDir, 'examples', 'tour.zv'), 'utf8');
export const DESKTOP = { width: 1400, height: 900 };
export const PHONE = { width: 390, height: 844 };

const state = { server: null, browser: null };
before(async () => {
  state.server = await startStaticServer(join(buildDir, 'site'));
  state.browser = await chromium.launch({
    executablePath: process.env.ZORVI_CHROMIUM || 'chromium',
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
  await zorvi.ready;
});
after(async () => {
  await state.browser?.close();
  await state.server?.close();
});

export const siteUrl = () => state.server.url;

// A fresh browser context (its own storage) and page on the playground, recording every dialog
// and page error: the signs of script that ran.
export async function openPlayground(fragment = '', options = {}) {
  const { context: existing, ...pageOptions } = options;
  const context = existing ?? await state.browser.newContext({ viewport: DESKTOP, ...pageOptions });
  const page = await context.newPage();
  const scriptSigns = [];
  page.on('dialog', async (dialog) => {
    scriptSigns.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => scriptSigns.push(`page error: ${error.message}`));
  await page.goto(state.server.url + fragment);
  await page.locator('.cm-content').first().waitFor();
  await settled(page);
  const close = () => (existing ? page.close() : context.close());
  return { page, context, scriptSigns, close, preview: page.frameLocator('#preview') };
}

export const newContext = (options = {}) => state.browser.newContext({ viewport: DESKTOP, ...options });

// The exact text the editor holds, and the HTML of its last compile.
export const editorText = (page) => page.evaluate(() => window.playground.text);
export const pageHtml = (page) => page.evaluate(() => window.playground.html);
export const previewFrame = (page) => page.frame({ url: 'about:srcdoc' });
export const previewBody = (page) => previewFrame(page).evaluate(() => document.body.innerHTML);

// Waits until the page has compiled the text it holds now.
export async function settled(page) {
  await page.waitForFunction(() => window.playground?.idle, null, { timeout: 30_000 });
}

export async function replaceDocument(page, text) {
  await page.locator('#editor .cm-content').click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

export function screenshotPath(name) {
  mkdirSync(screenshotDir, { recursive: true });
  return join(screenshotDir, `${name}.png`);
}
