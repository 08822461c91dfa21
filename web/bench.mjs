// Browser timings of the playground (not a test): the first compiled preview after navigation,
// compile of the tour and of a 1 MB document in the page's Web Worker, and the latency from a
// keystroke to the updated preview in a 200 KB and a 1 MB document. Run after
// `cmake --workflow --preset web`:
//   node web/bench.mjs [BUILD_DIR]   (CHROMIUM=/path/to/chromium to pick the browser)
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from './static-server.mjs';
import { encodeShareFragment } from './site/share.js';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
const tour = readFileSync(join(here, '..', 'examples', 'tour.zv'), 'utf8');
const sized = (bytes) => tour.repeat(Math.ceil(bytes / tour.length));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (ms) => `${ms.toFixed(2)} ms`;

const server = await startStaticServer(join(buildDir, 'site'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});

// The time from the start of navigation to the first load of the preview with compiled HTML
// (a srcdoc), for the tour and a shared 1 MB document, median of fresh pages.
async function firstPreview(fragment) {
  const samples = [];
  for (let run = 0; run < 7; run++) {
    const page = await browser.newPage();
    await page.addInitScript(() => {
      document.addEventListener('load', (event) => {
        if (event.target.id === 'preview' && event.target.srcdoc && window.firstPreview === undefined) {
          window.firstPreview = performance.now();
        }
      }, true);
    });
    await page.goto(server.url + fragment);
    await page.waitForFunction(() => window.firstPreview !== undefined, null, { timeout: 60_000 });
    samples.push(await page.evaluate(() => window.firstPreview));
    await page.close();
  }
  return median(samples);
}
console.log(`first compiled preview after navigation: the tour ${format(await firstPreview(''))}, `
  + `a shared 1 MB document ${format(await firstPreview(await encodeShareFragment(sized(1 << 20))))} (medians of 7)`);

try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.locator('#editor .cm-content').waitFor();

  // The worker's own compile time (compileMs) and the round trip through postMessage.
  const compileTimes = await page.evaluate(async ({ documents, runs }) => {
    const worker = new Worker('worker.js', { type: 'module' });
    const ask = (text) => new Promise((done) => {
      const started = performance.now();
      worker.onmessage = ({ data }) => done({ compile: data.compileMs, roundTrip: performance.now() - started, ok: data.ok });
      worker.postMessage({ version: 0, text, unsafe: false });
    });
    const results = {};
    for (const [name, text] of Object.entries(documents)) {
      await ask(text); // warm-up: the module loads and compiles once
      const samples = [];
      for (let run = 0; run < runs; run++) samples.push(await ask(text));
      results[name] = samples;
    }
    worker.terminate();
    return results;
  }, { documents: { tour, '1 MB document': sized(1 << 20) }, runs: 15 });
  for (const [name, samples] of Object.entries(compileTimes)) {
    if (!samples.every((sample) => sample.ok)) throw new Error(`${name} did not compile`);
    console.log(`${name}: compile ${format(median(samples.map((s) => s.compile)))} (median of ${samples.length}), `
      + `round trip with the worker ${format(median(samples.map((s) => s.roundTrip)))}`);
  }

  // Keystroke to preview: from the keydown to the iframe's load of the new HTML.
  for (const size of [200_000, 1 << 20]) {
    const large = sized(size);
    const typing = await browser.newPage();
    await typing.goto(server.url + await encodeShareFragment(large));
    await typing.frameLocator('#preview').locator('li').nth(10).waitFor({ state: 'attached', timeout: 60_000 });
    await typing.evaluate(() => {
      window.benchmark = { keys: [], loads: [], edits: [] };
      document.addEventListener('keydown', () => window.benchmark.keys.push(performance.now()), true);
      // The preview is updated when the frame's body changes (a new document only on a change of
      // theme); each update counts at the next frame after it, when the browser lays it out.
      const frame = document.getElementById('preview');
      const updated = () => requestAnimationFrame(() => window.benchmark.loads.push(performance.now()));
      const watch = () => new MutationObserver(updated).observe(frame.contentDocument.body, { childList: true });
      watch();
      frame.addEventListener('load', () => {
        updated();
        watch();
      });
      // The editor's own response: its first DOM change after the key.
      new MutationObserver(() => {
        if (window.benchmark.edits.length < window.benchmark.keys.length) window.benchmark.edits.push(performance.now());
      }).observe(document.querySelector('#editor .cm-content'), { subtree: true, childList: true, characterData: true });
    });
    await typing.locator('#editor .cm-content').click();
    await typing.keyboard.press('Control+End');
    const latencies = [];
    const editLatencies = [];
    for (const key of 'Typed into it') {
      const loadsBefore = await typing.evaluate(() => window.benchmark.loads.length);
      await typing.keyboard.type(key);
      await typing.waitForFunction((count) => window.benchmark.loads.length > count, loadsBefore, { timeout: 60_000 });
      const { preview, edit } = await typing.evaluate(() => ({
        preview: window.benchmark.loads.at(-1) - window.benchmark.keys.at(-1),
        edit: window.benchmark.edits.at(-1) - window.benchmark.keys.at(-1),
      }));
      latencies.push(preview);
      editLatencies.push(edit);
    }
    console.log(`typing into ${large.length} bytes: keystroke to editor update ${format(median(editLatencies))} median, `
      + `to updated preview ${format(median(latencies))} median, ${format(Math.max(...latencies))} worst of ${latencies.length}`);
    await typing.close();
  }
} finally {
  await browser.close();
  await server.close();
}
