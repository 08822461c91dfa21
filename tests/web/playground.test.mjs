// The playground in headless Chromium (the system's browser, driven by playwright-core): live
// preview, the HTML source view, diagnostics with their underline, gutter markers and fixes,
// completion, hostile links in both modes, a preview that never navigates, the messages for a
// broken first text and a compiler that cannot load, and a 200 KB document.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  editorText, openPlayground, pageHtml, previewBody, previewFrame, readCases, replaceDocument, settled, share,
  tour, zorvi,
} from './playground-driver.mjs';

const brokenDocuments = readCases('broken_documents.json');
const linkTo = async (text) => share.encodeShareFragment(text);

describe('the playground', () => {
  test('shows the typed document in the preview and its HTML in the source view', async () => {
    const { page, preview, close } = await openPlayground();
    await replaceDocument(page, '<3 Hello\nSome _bold_ & *italic* text');
    await preview.locator('p', { hasText: 'text' }).waitFor();
    await settled(page);
    assert.equal(await previewBody(page), '<h1> Hello</h1><p>Some <strong>bold</strong> &amp; <i>italic</i> text</p>');
    assert.equal(await page.locator('#diagnostics').innerText(), 'No errors.');
    await page.getByRole('button', { name: 'HTML source' }).click();
    await page.locator('#html-source .cm-content').waitFor();
    assert.equal(await page.locator('#html-source .cm-content').textContent(),
      '<h1> Hello</h1><p>Some <strong>bold</strong> &amp; <i>italic</i> text</p>');
    assert.equal(await page.locator('#preview').isHidden(), true);
    // The source view follows further edits.
    await page.locator('#editor .cm-content').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' more');
    await settled(page);
    assert.equal(await page.locator('#html-source .cm-content').textContent(),
      '<h1> Hello</h1><p>Some <strong>bold</strong> &amp; <i>italic</i> text more</p>');
    await close();
  });

  test('lists a broken document\'s diagnostic, underlines its token, marks the gutter and goes there on click', async () => {
    // A four-byte character before the error: the byte offset is 7, the editor's index 5.
    const testCase = brokenDocuments.find((candidate) => candidate.name === 'after a four-byte character');
    const [expected] = testCase.diagnostics;
    const { page, close } = await openPlayground(await linkTo(testCase.source));
    const item = page.locator('#diagnostics li').first();
    assert.equal(await item.locator('.diagnostic-place').textContent(), `${expected.line}:${expected.column}`);
    assert.equal(await item.locator('.diagnostic-message').textContent(), expected.message);
    if (expected.hint) assert.equal(await item.locator('.diagnostic-hint').textContent(), expected.hint);
    const underline = page.locator('.cm-lintRange-error');
    assert.equal(await underline.count(), 1);
    assert.equal(await underline.textContent(), '_');
    assert.equal(await page.locator('.cm-lint-marker-error').count(), 1, 'a marker in the gutter');
    // The underline starts where the line's text up to the error's column ends.
    const place = await underline.evaluate((range) => {
      const line = range.closest('.cm-line');
      const before = document.createRange();
      before.setStart(line, 0);
      before.setEndBefore(range);
      return { lineIndex: [...line.parentNode.children].indexOf(line), textBefore: before.toString() };
    });
    assert.deepEqual(place, { lineIndex: expected.line - 1, textBefore: [...testCase.source.split('\n')[0]].slice(0, expected.column - 1).join('') });
    await item.locator('.diagnostic-goto').click();
    await page.keyboard.type('b>');
    assert.equal((await editorText(page)).split('\n')[0], '😀 <ab>_');
    await close();
  });

  test('shows every error of a document with several, in a list that grows and scrolls', async () => {
    const testCase = brokenDocuments.find((candidate) => candidate.name === 'three errors on three lines');
    const { page, close } = await openPlayground(await linkTo(testCase.source));
    const places = page.locator('#diagnostics .diagnostic-place');
    assert.deepEqual(await places.allTextContents(), testCase.diagnostics.map((diagnostic) => `${diagnostic.line}:${diagnostic.column}`));
    // Errors at a line break show as a point at the end of the line.
    assert.equal(await page.locator('.cm-lintRange-error, .cm-lintPoint-error').count(), testCase.diagnostics.length);
    // Every item is whole: the list is as tall as its items, up to its limit.
    const list = await page.locator('#diagnostics').evaluate((element) => ({ client: element.clientHeight, scroll: element.scrollHeight }));
    assert.equal(list.client, list.scroll, 'three errors fit without scrolling');
    const many = Array.from({ length: 40 }, (_, index) => `line ${index} (x`).join('\n');
    await replaceDocument(page, many);
    await settled(page);
    const long = await page.locator('#diagnostics').evaluate((element) => ({
      client: element.clientHeight, scroll: element.scrollHeight, overflow: getComputedStyle(element).overflowY,
    }));
    assert.ok(long.client > 200 && long.scroll > long.client && long.overflow === 'auto', JSON.stringify(long));
    await close();
  });

  test('offers each diagnostic\'s fixes in the list and in the editor, and applies them', async () => {
    const fixable = brokenDocuments.filter((testCase) => testCase.source !== undefined)
      .map((testCase) => ({ testCase, checked: zorvi.check(testCase.source) }))
      // One whose error underlines text, so that its tooltip can be hovered.
      .find(({ testCase, checked }) => {
        const [first] = checked.diagnostics;
        const underlined = first && Buffer.from(testCase.source).subarray(first.offset, first.endOffset).toString();
        return first?.fixes.length > 0 && /[^\r\n]/.test(underlined);
      });
    assert.ok(fixable, 'the shared table has a document with fixes');
    const { testCase, checked } = fixable;
    const [first] = checked.diagnostics;
    const fix = [...first.fixes].sort((a, b) => Number(b.preferred) - Number(a.preferred))[0];
    const bytes = Buffer.from(testCase.source);
    const fixed = Buffer.concat([bytes.subarray(0, fix.offset), Buffer.from(fix.replacement), bytes.subarray(fix.endOffset)]).toString();
    const { page, close } = await openPlayground(await linkTo(testCase.source));
    const button = page.locator('#diagnostics li').first().getByRole('button', { name: `Fix: ${fix.description}` });
    await button.click();
    assert.equal(await editorText(page), fixed);
    // The same fix as a lint action, in the tooltip of the underlined text.
    await page.keyboard.press('Control+Z');
    assert.equal(await editorText(page), testCase.source);
    await settled(page);
    await page.locator('.cm-lintRange-error, .cm-lintPoint-error').first().hover();
    await page.locator('.cm-tooltip-lint button', { hasText: fix.description }).first().click();
    assert.equal(await editorText(page), fixed);
    // Ctrl+Shift+M goes to the list of errors.
    await page.keyboard.press('Control+Z');
    await settled(page);
    await page.keyboard.press('Control+Shift+M');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'diagnostic-goto');
    await close();
  });

  test('completes references after & and snippets at the start of a line', async () => {
    const { page, close } = await openPlayground();
    await replaceDocument(page, 'Costs 5 &lp');
    const option = page.locator('.cm-tooltip-autocomplete li', { hasText: '&lpar;' });
    await option.waitFor();
    assert.match(await option.textContent(), /\(/, 'the option shows its character');
    // The list takes no Enter in its first moments, so that a fast typist's Enter breaks the line.
    await page.waitForTimeout(150);
    await page.keyboard.press('Enter');
    assert.equal(await editorText(page), 'Costs 5 &lpar;');
    await page.keyboard.press('Enter');
    await page.keyboard.type('lin');
    await page.locator('.cm-tooltip-autocomplete li', { hasText: 'link' }).waitFor();
    await page.waitForTimeout(150);
    await page.keyboard.press('Enter');
    await page.keyboard.type('a cat');
    await page.keyboard.press('Tab');
    await page.keyboard.type('the cat');
    await page.keyboard.press('Tab');
    await page.keyboard.type('https://example.org/');
    assert.equal(await editorText(page), 'Costs 5 &lpar;\n>(%[a cat][the cat][https://example.org/])<');
    await close();
  });

  test('colours the text from the compiler\'s walk', async () => {
    // Each kind's coloured text, in order, is the text of the walk's nodes of that kind.
    async function assertColoursFollowTheWalk(page) {
      const text = await editorText(page);
      const bytes = Buffer.from(text);
      const { nodes } = zorvi.walk(text, { recover: true });
      for (const [kind, name] of [['heading', 'zv-heading'], ['comment', 'zv-comment'], ['bold', 'zv-bold'],
        ['italic', 'zv-italic'], ['code', 'zv-code'], ['link', 'zv-link']]) {
        const coloured = await page.$$eval(`#editor .${name}`, (spans) => spans.map((span) => span.textContent).join(''));
        // The outermost nodes of the kind: a node inside another of its kind adds no text.
        let reached = 0;
        const walked = nodes.filter((node) => node.kind === kind && node.begin >= reached && (reached = node.end))
          .map((node) => bytes.subarray(node.begin, node.end).toString()).join('');
        assert.equal(coloured, walked, kind);
      }
    }
    const text = '<3<3 Title\n# a note\nSome _bold_, *it* and <code> with >(%[alt][text][/x])<\n~ item _b_\n';
    const { page, close } = await openPlayground(await linkTo(text));
    await assertColoursFollowTheWalk(page);
    assert.equal(await page.locator('#editor .zv-marker').first().textContent(), '<3<3');
    // The colours follow edits.
    await page.locator('#editor .cm-line').nth(2).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' and _more_');
    await settled(page);
    await assertColoursFollowTheWalk(page);
    await close();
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
    const { page, scriptSigns, preview, close } = await openPlayground(await linkTo(hostile));
    await preview.locator('a', { hasText: 'over me' }).waitFor();
    const body = await previewBody(page);
    assert.doesNotMatch(body, /javascript:/i);
    assert.equal(await previewFrame(page).evaluate(() =>
      document.querySelectorAll('[onerror], [onmouseover], [onclick]').length), 0);
    // The browser decodes the references in an href before it parses the URL.
    assert.equal(await page.frame({ url: 'about:srcdoc' }).evaluate(() =>
      [...document.querySelectorAll('a')].filter((a) => a.protocol === 'javascript:').length), 0);
    await preview.locator('a', { hasText: 'over me' }).hover();
    await preview.locator('a', { hasText: 'click me' }).click();
    await page.waitForTimeout(300);
    assert.deepEqual(scriptSigns, []);
    await close();
  });

  test('runs no script from hostile links in unsafe mode, where the sandbox stops them', async () => {
    const { page, scriptSigns, preview, close } = await openPlayground(await linkTo(hostile));
    await preview.locator('a', { hasText: 'over me' }).waitFor();
    // The unsafe output replaces the body of the safe preview's document, whose policy holds.
    // The image's request is refused by that policy (Chromium reports it as failed, "csp").
    const requests = [];
    page.on('requestfinished', (request) => requests.push(request.url()));
    await page.getByRole('switch', { name: 'Unsafe output' }).check();
    // The raw output reaches the preview: the attribute break-outs are really there.
    await preview.locator('img[onerror]').waitFor({ state: 'attached' });
    assert.match(await previewBody(page), /href="javascript:alert`link`"/);
    await preview.locator('a', { hasText: 'over me' }).hover();
    await preview.locator('a', { hasText: 'click me' }).click();
    await page.waitForTimeout(300);
    assert.deepEqual(scriptSigns, []);
    assert.equal(page.frames().length, 2, 'the preview did not navigate away or open frames');
    assert.deepEqual(requests.filter((url) => url.includes('missing.png')), [], 'the preview loaded nothing');
    assert.equal(page.context().pages().length, 1, 'no tab was opened');
    await close();
  });

  test('keeps the preview in place when a link is clicked, and opens only http(s) links, in a new tab without an opener', async () => {
    const text = [
      'Out: >(%[a][web][https://example.org/page])<',
      'In: >(%[a][relative][/docs/intro.html])<',
      'Dropped: >(%[a][dropped][javascript:alert`x`])<',
      '',
    ].join('\n');
    const { page, preview, context, close } = await openPlayground(await linkTo(text));
    // The new tab's load is answered here: the test needs no network.
    await context.route('https://example.org/**', (route) => route.fulfill({ body: '<p>elsewhere</p>', contentType: 'text/html' }));
    const frameUrl = () => previewFrame(page).url();
    for (const name of ['relative', 'dropped']) {
      await preview.locator('a', { hasText: name }).click();
      await page.waitForTimeout(200);
      assert.equal(frameUrl(), 'about:srcdoc');
      assert.equal(context.pages().length, 1, `${name}: no tab opened`);
    }
    assert.match(await page.locator('#link-target').textContent(), /no target/);
    const dropped = await preview.locator('a', { hasText: 'dropped' }).evaluate((anchor) => getComputedStyle(anchor).textDecorationLine);
    assert.equal(dropped, 'line-through', 'a dropped link looks inert');
    await preview.locator('a', { hasText: 'relative' }).hover();
    assert.equal(await page.locator('#link-target').textContent(), 'Link to /docs/intro.html (not opened from the preview)');
    const [opened] = await Promise.all([context.waitForEvent('page'), preview.locator('a', { hasText: 'web' }).click()]);
    await opened.waitForLoadState();
    assert.equal(opened.url(), 'https://example.org/page');
    assert.equal(await opened.evaluate(() => window.opener), null);
    assert.equal(frameUrl(), 'about:srcdoc');
    assert.equal(await previewBody(page), await page.evaluate(() => window.playground.html));
    await close();
  });

  test('says so in the preview when the first text has errors, and when the compiler cannot load', async () => {
    const { page, close } = await openPlayground(await linkTo('a (broken first text\n'));
    const message = page.locator('#preview-message');
    assert.match(await message.textContent(), /The text has errors, so there is nothing to preview yet/);
    assert.equal(await page.locator('#preview-note').textContent(), '');
    await replaceDocument(page, 'fine now');
    await settled(page);
    assert.equal(await message.isHidden(), true);
    await replaceDocument(page, 'broken (again');
    await settled(page);
    assert.equal(await page.locator('#preview-note').textContent(), '(of the last text without errors)');
    await close();

    const { context } = await openPlayground();
    await context.route('**/zorvi.wasm', (route) => route.fulfill({ status: 404, body: '' }));
    const failing = await openPlayground('', { context });
    assert.match(await failing.page.locator('#preview-message').textContent(),
      /The compiler could not be loaded, so nothing can be compiled \(.*404.*\)\. Reload the page to try again\./);
    await context.close();
  });

  test('updates the preview while typing into a 200 KB document', async () => {
    const large = tour.repeat(Math.ceil(200_000 / tour.length));
    const { page, preview, close } = await openPlayground(await linkTo(large));
    await preview.locator('li').nth(10).waitFor({ state: 'attached' });
    await page.locator('#editor .cm-content').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('Typed at the end');
    await preview.locator('p', { hasText: 'Typed at the end' }).waitFor({ state: 'attached', timeout: 20_000 });
    assert.equal(await page.locator('#diagnostics').innerText(), 'No errors.');
    assert.equal(await pageHtml(page), zorvi.compile(await editorText(page)).html);
    // The preview stays where it was scrolled to while the text changes.
    await previewFrame(page).evaluate(() => window.scrollTo(0, 5000));
    await page.keyboard.type(' and more');
    await preview.locator('p', { hasText: 'Typed at the end and more' }).waitFor({ state: 'attached', timeout: 20_000 });
    await settled(page);
    assert.equal(await previewFrame(page).evaluate(() => window.scrollY), 5000);
    await close();
  });
});
