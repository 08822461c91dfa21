// The playground compiles the document's exact bytes: every document of the shared case tables,
// and documents with lone CR, CRLF and mixed line breaks, opened from a share link, give the
// npm package's HTML and diagnostics for the same bytes, and are saved back unchanged.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, test } from 'node:test';
import {
  editorText, openPlayground, pageHtml, previewBody, readCases, settled, share, zorvi,
} from './playground-driver.mjs';

const lineBreakCases = [
  { name: 'a lone CR does not end a comment', source: '# note\rtext\nok\n' },
  { name: 'CRLF throughout', source: '<3 Title\r\nSome _bold_ text\r\n~ item\r\n' },
  { name: 'lone CRs throughout', source: '<3 Title\rSome *italic* text\r~ item\r' },
  { name: 'mixed breaks', source: 'one\r\ntwo\rthree\nfour\r\n\r\n# c\rfive' },
  { name: 'a byte order mark', source: '\ufeff<3 Marked\n' },
];
const tableCases = [...readCases('broken_documents.json'), ...readCases('safe_documents.json')]
  .filter((testCase) => testCase.source !== undefined && testCase.source !== '');

// Opens `source` through a share link in the page that is already open.
async function openThroughLink(page, source) {
  const fragment = await share.encodeShareFragment(source);
  await page.evaluate((hash) => {
    location.hash = hash;
  }, fragment);
  await page.waitForFunction((text) => window.playground.text === text, source);
  await settled(page);
}

// What the page shows for its text, next to what the package gives for the same bytes.
async function compare(page, source) {
  assert.equal(await editorText(page), source, 'the editor holds the exact text');
  const expected = zorvi.compile(source);
  if (expected.ok) {
    assert.equal(await pageHtml(page), expected.html);
    // The preview holds what the browser makes of exactly that HTML.
    const parsed = await page.evaluate((html) => {
      const template = document.createElement('template');
      template.innerHTML = html;
      return template.innerHTML;
    }, expected.html);
    assert.equal(await previewBody(page), parsed);
    assert.equal(await page.locator('#diagnostics').innerText(), 'No errors.');
  } else {
    const { diagnostics } = zorvi.check(source);
    assert.deepEqual(await page.locator('#diagnostics .diagnostic-place').allTextContents(),
      diagnostics.map((diagnostic) => `${diagnostic.line}:${diagnostic.column}`));
    assert.deepEqual(await page.locator('#diagnostics .diagnostic-message').allTextContents(),
      diagnostics.map((diagnostic) => diagnostic.message));
  }
}

describe('the playground keeps the exact bytes', () => {
  test('of every document in the shared tables and of CR, CRLF and mixed documents', async () => {
    const { page, close } = await openPlayground();
    for (const testCase of [...lineBreakCases, ...tableCases]) {
      await openThroughLink(page, testCase.source).then(() => compare(page, testCase.source)).catch((error) => {
        error.message = `${testCase.name}: ${error.message}`;
        throw error;
      });
    }
    await close();
  });

  test('previews a lone CR in a comment as the file compiles it', async () => {
    const { page, close } = await openPlayground(await share.encodeShareFragment('# note\rtext\nok\n'));
    assert.equal(await pageHtml(page), '<p>ok</p>');
    await close();
  });

  test('shows lone-CR documents line by line, and breaks CRLF lines with CRLF', async () => {
    const { page, close } = await openPlayground(await share.encodeShareFragment('one\rtwo\rthree'));
    assert.equal(await page.locator('#editor .cm-line').count(), 3);
    assert.equal(await page.evaluate(() => window.playground.lineSeparator), '\r');
    await openThroughLink(page, 'one\r\ntwo\r\n');
    await page.locator('#editor .cm-line').first().click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('new');
    assert.equal(await editorText(page), 'one\r\nnew\r\ntwo\r\n');
    await close();
  });

  test('saves the exact bytes as .zv, and opens a file\'s bytes unchanged', async (t) => {
    const { page, close } = await openPlayground();
    for (const { name, source } of lineBreakCases) {
      await openThroughLink(page, source);
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+S')]);
      assert.equal(download.suggestedFilename(), 'document.zv');
      assert.deepEqual(await readFile(await download.path()), Buffer.from(source), name);
    }
    const bytes = Buffer.from('<3 From a file\r\nwith\rmixed\nbreaks\r\n');
    await page.locator('#file-input').setInputFiles({ name: 'notes.zv', mimeType: 'text/plain', buffer: bytes });
    await page.waitForFunction((text) => window.playground.text === text, bytes.toString());
    await settled(page);
    await compare(page, bytes.toString());
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Save .zv' }).click()]);
    assert.equal(download.suggestedFilename(), 'notes.zv');
    assert.deepEqual(await readFile(await download.path()), bytes);
    t.diagnostic('opened, compiled and saved back byte for byte');
    await close();
  });
});
