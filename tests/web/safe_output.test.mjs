// Safe output as a browser reads it: every document of the shared hostile table, compiled by the
// npm package in its default (safe) output, is loaded into headless Chromium, and the DOM is read
// back. Only the templates' elements and attributes may appear, no URL may have a scheme that
// safe output drops once the browser has decoded the references in it, no script may run, and
// where the table gives them, the text and the attribute values are what the browser shows.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const buildDir = process.env.ZORVI_WEB_BUILD;
const sourceDir = process.env.ZORVI_SOURCE_DIR;
assert.ok(buildDir && sourceDir, 'set ZORVI_WEB_BUILD and ZORVI_SOURCE_DIR');
const require = createRequire(join(sourceDir, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const zorvi = require(join(buildDir, 'npm'));

const cases = JSON.parse(readFileSync(join(sourceDir, 'tests', 'cases', 'safe_documents.json'), 'utf8')).cases;

// Each template's attributes, in order; headings may have any level.
const templateAttributes = { IMG: ['alt', 'src'], A: ['alt', 'href'] };
const isTemplateElement = (tag) => /^(P|UL|LI|STRONG|I|CODE|A|IMG|H[1-9][0-9]*)$/.test(tag);
const droppedSchemes = new Set(['javascript:', 'vbscript:', 'file:']);
const isImageData = (url) => /^data:image\/(png|gif|jpeg|webp)/i.test(url);

let browser;
let page;
const scriptSigns = [];

before(async () => {
  await zorvi.ready;
  const runsAsRoot = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: process.env.ZORVI_CHROMIUM || 'chromium',
    args: runsAsRoot ? ['--no-sandbox'] : [],
  });
  page = await browser.newPage();
  // Relative URLs resolve against a host that answers every request with nothing, offline.
  await page.route('**/*', (route) => route.fulfill({ status: 404, body: '' }));
  page.on('dialog', async (dialog) => {
    scriptSigns.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => scriptSigns.push(`page error: ${error.message}`));
});

after(async () => {
  await browser?.close();
});

// The body's elements, its text, and each image's and link's attributes with the URL parsed as
// the browser parses it.
async function readBack(html) {
  await page.setContent(`<!doctype html><html><head><base href="https://zorvi.test/docs/"></head><body>${html}</body></html>`);
  return page.evaluate(() => ({
    tags: [...document.body.querySelectorAll('*')].map((element) => element.tagName),
    text: document.body.textContent,
    linked: [...document.body.querySelectorAll('img, a')].map((element) => {
      const attributes = Object.fromEntries([...element.attributes].map((a) => [a.name, a.value]));
      const url = element.getAttribute(element.tagName === 'IMG' ? 'src' : 'href');
      return { tag: element.tagName, names: [...element.attributes].map((a) => a.name), attributes, url,
        protocol: new URL(url, document.baseURI).protocol };
    }),
  }));
}

describe('safe output in Chromium', () => {
  for (const testCase of cases) {
    test(testCase.name, async () => {
      const compiled = zorvi.compile(testCase.source);
      assert.equal(compiled.ok, true);
      assert.equal(compiled.html, testCase.html);
      const dom = await readBack(compiled.html);
      for (const tag of dom.tags) assert.ok(isTemplateElement(tag), `element ${tag}`);
      for (const item of dom.linked) {
        assert.deepEqual(item.names, templateAttributes[item.tag]);
        assert.ok(!droppedSchemes.has(item.protocol), `${item.tag} URL ${JSON.stringify(item.url)}`);
        if (item.protocol === 'data:') assert.ok(isImageData(item.url.trimStart()), `data URL ${item.url}`);
      }
      if (testCase.browser) {
        assert.equal(dom.text, testCase.browser.text);
        assert.deepEqual(dom.linked.map((item) => item.attributes), testCase.browser.attributes);
      }
      assert.deepEqual(scriptSigns, []);
    });
  }
});
