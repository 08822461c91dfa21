// The zorvi package in the hands of its consumers: TypeScript under `tsc --strict` with nodenext
// and bundler resolution (the compiled programs run too), a browser bundle made by esbuild with
// no flags, a page with an import map and no bundler, and a module worker, in headless Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { installPackage } from './consumer_project.mjs';

const buildDir = process.env.ZORVI_WEB_BUILD;
const sourceDir = process.env.ZORVI_SOURCE_DIR;
const chromiumPath = process.env.ZORVI_CHROMIUM;
assert.ok(buildDir && sourceDir && chromiumPath, 'set ZORVI_WEB_BUILD, ZORVI_SOURCE_DIR and ZORVI_CHROMIUM');

// The locked build tools of web/.
const webRequire = createRequire(join(sourceDir, 'web', 'package.json'));
const tsc = webRequire.resolve('typescript/bin/tsc');
const esbuild = join(sourceDir, 'web', 'node_modules', '.bin', 'esbuild');
const { chromium } = webRequire('playwright-core');
const { startStaticServer } = await import(join(sourceDir, 'web', 'static-server.mjs'));

const expectedHtml = '<p>Some <strong>bold</strong></p>';
let project;

before(() => {
  project = installPackage(buildDir);
});
after(() => rmSync(project, { recursive: true, force: true }));

const write = (path, text) => {
  mkdirSync(join(project, path, '..'), { recursive: true });
  writeFileSync(join(project, path), text);
};
const run = (command, args, options = {}) => execFileSync(command, args, { cwd: project, encoding: 'utf8', ...options });

describe('TypeScript', () => {
  // Each form of import, with the types a caller leans on; a wrong call must be refused.
  const uses = (name) => `
  await ${name}.ready;
  const compiled = ${name}.compile('Some _bold_\\n');
  const html: string = compiled.ok ? compiled.html : compiled.code;
  const failure = ${name}.compile('a _b\\n');
  const code: string | undefined = failure.ok ? undefined : failure.code;
  const end: number | undefined = failure.ok ? undefined : failure.endOffset;
  const fixes: number = failure.ok ? 0 : failure.fixes.length;
  const bytes: Uint8Array | string = ((r) => (r.ok ? r.html : r.message))(${name}.compileToBytes('x\\n'));
  const kinds: string[] = ${name}.walk('x\\n', { recover: true }).nodes.map((node) => node.kind);
  // @ts-expect-error: the source is a string or bytes
  if (kinds.length < 0) ${name}.compile(42);
  console.log(html, code !== undefined, end !== undefined, fixes >= 0, bytes.length, kinds.join());`;
  const sources = {
    'esm-default.mts': `import zorvi from 'zorvi';\n${uses('zorvi')}\n`,
    'esm-namespace.mts': `import * as zorvi from 'zorvi';\n${uses('zorvi')}\n`,
    'cjs-require.cts': `import zorvi = require('zorvi');\n(async () => {${uses('zorvi')}\n})();\n`,
    'cjs-default.cts': `import zorvi from 'zorvi';\n(async () => {${uses('zorvi')}\n})();\n`,
    'cjs-namespace.cts': `import * as zorvi from 'zorvi';\n(async () => {${uses('zorvi')}\n})();\n`,
  };
  const printed = `${expectedHtml} true true true 8 paragraph,text\n`;

  test('nodenext: every form of import type-checks under --strict, and the programs run', () => {
    for (const [name, text] of Object.entries(sources)) write(`ts/${name}`, text);
    write('ts/tsconfig.json', JSON.stringify({
      compilerOptions: { strict: true, module: 'nodenext', moduleResolution: 'nodenext', target: 'es2022', outDir: 'out', types: [] },
      include: ['*.mts', '*.cts'],
    }));
    run(process.execPath, [tsc, '-p', 'ts']);
    for (const name of Object.keys(sources)) {
      const output = name.replace(/\.(m|c)ts$/, (_, kind) => `.${kind}js`);
      assert.equal(run(process.execPath, [join('ts', 'out', output)]), printed, name);
    }
  });

  test('bundler: the default and the namespace import type-check under --strict', () => {
    write('bundler/default.ts', `import zorvi from 'zorvi';\nexport async function main() {${uses('zorvi')}\n}\n`);
    write('bundler/namespace.ts', `import * as zorvi from 'zorvi';\nexport async function main() {${uses('zorvi')}\n}\n`);
    write('bundler/tsconfig.json', JSON.stringify({
      compilerOptions: { strict: true, module: 'esnext', moduleResolution: 'bundler', target: 'es2022', noEmit: true, types: [], lib: ['es2022', 'dom'] },
      include: ['*.ts'],
    }));
    run(process.execPath, [tsc, '-p', 'bundler']);
  });

  test('a wrong use is refused', () => {
    write('wrong/wrong.mts', "import zorvi from 'zorvi';\nconst html: string = zorvi.compile('x').html;\nconsole.log(html);\n");
    write('wrong/tsconfig.json', JSON.stringify({
      compilerOptions: { strict: true, module: 'nodenext', moduleResolution: 'nodenext', noEmit: true, types: [] },
      include: ['*.mts'],
    }));
    assert.throws(() => run(process.execPath, [tsc, '-p', 'wrong'], { stdio: 'pipe' }),
      (error) => /Property 'html' does not exist/.test(error.stdout));
  });
});

describe('in the browser', () => {
  let server;
  let browser;

  before(async () => {
    // The page script compiles in the browser and shows the HTML, or the error, in <output>.
    const show = (load) => `(async () => {
      ${load}
      document.querySelector('output').textContent = zorvi.compile('Some _bold_\\n').html;
    })();`;
    write('bundled/entry.js', `import zorvi from 'zorvi';\n${show('await zorvi.ready;')}`);
    write('bundled/entry-url.js', `import * as zorvi from 'zorvi';\n${show("await zorvi.initialize({ wasmURL: '/node_modules/zorvi/zorvi.wasm' });")}`);
    // esbuild's default for the browser is a classic script; ES modules are asked for.
    const bundle = (entry, out, ...flags) => run(esbuild, [`bundled/${entry}`, '--bundle', '--platform=browser',
      ...flags, `--outfile=bundled/out/${out}`, '--log-level=warning']);
    bundle('entry.js', 'esm.js', '--format=esm');
    bundle('entry.js', 'iife.js');
    bundle('entry-url.js', 'iife-url.js');
    writeFileSync(join(project, 'bundled/out/zorvi.wasm'), readFileSync(join(project, 'node_modules/zorvi/zorvi.wasm')));
    const page = (script) => `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>t</title>
      <output></output>${script}`;
    write('bundled/esm.html', page('<script type="module" src="out/esm.js"></script>'));
    write('bundled/iife.html', page('<script src="out/iife.js"></script>'));
    write('bundled/iife-url.html', page('<script src="out/iife-url.js"></script>'));
    write('import-map.html', page(`<script type="importmap">{"imports": {"zorvi": "/node_modules/zorvi/browser.mjs"}}</script>
      <script type="module">import zorvi from 'zorvi';\n${show('await zorvi.ready;')}</script>`));
    // The page compiles the module once and hands it to a module worker, which starts at once.
    write('worker.js', `import * as zorvi from '/node_modules/zorvi/browser.mjs';
      self.onmessage = ({ data }) => {
        zorvi.initializeSync(data);
        const { ok, html } = zorvi.compile('Some _bold_\\n');
        self.postMessage({ ok, html, nodes: zorvi.walk('Some _bold_\\n').nodes.length });
      };`);
    write('worker.html', page(`<script type="module">
      const worker = new Worker('/worker.js', { type: 'module' });
      const wasmModule = await WebAssembly.compileStreaming(fetch('/node_modules/zorvi/zorvi.wasm'));
      worker.onmessage = ({ data }) => { document.querySelector('output').textContent = JSON.stringify(data); };
      worker.postMessage({ wasmModule });</script>`));
    server = await startStaticServer(project);
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function outputOf(path) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    try {
      await page.goto(server.url + path);
      await page.waitForFunction(() => document.querySelector('output').textContent !== '', null, { timeout: 10_000 })
        .catch(() => {});
      assert.deepEqual(errors, [], path);
      return await page.locator('output').textContent();
    } finally {
      await page.close();
    }
  }

  test('the browser bundle imports nothing from Node.js', () => {
    for (const bundle of ['esm.js', 'iife.js', 'iife-url.js']) {
      const text = readFileSync(join(project, 'bundled', 'out', bundle), 'utf8');
      assert.doesNotMatch(text, /require\(|node:|readFile/, bundle);
    }
  });

  test('a page bundled by esbuild loads the wasm from beside the bundle, or from a given URL', async () => {
    assert.equal(await outputOf('bundled/esm.html'), expectedHtml);
    assert.equal(await outputOf('bundled/iife.html'), expectedHtml);
    assert.equal(await outputOf('bundled/iife-url.html'), expectedHtml);
  });

  test('a page with an import map and no bundler loads the wasm from beside the package', async () => {
    assert.equal(await outputOf('import-map.html'), expectedHtml);
  });

  test('a module worker starts synchronously from a module the page compiled', async () => {
    assert.deepEqual(JSON.parse(await outputOf('worker.html')), { ok: true, html: expectedHtml, nodes: 4 });
  });
});
