// The zorvi npm package as a consumer gets it: packed, installed into a temporary project, then
// loaded with `require`, `import * as` and a default import, and run over the shared case tables
// and the tour; the tarball's contents and manifest; walk, loading and errors.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { installPackage } from './consumer_project.mjs';

const buildDir = process.env.ZORVI_WEB_BUILD;
const sourceDir = process.env.ZORVI_SOURCE_DIR;
const zorviBinary = process.env.ZORVI_BINARY;
assert.ok(buildDir && sourceDir && zorviBinary, 'set ZORVI_WEB_BUILD, ZORVI_SOURCE_DIR and ZORVI_BINARY');

const readTable = (name) => JSON.parse(readFileSync(join(sourceDir, 'tests', 'cases', name), 'utf8')).cases;
const brokenDocuments = readTable('broken_documents.json');
const safeDocuments = readTable('safe_documents.json');
const tourPath = join(sourceDir, 'examples', 'tour.zv');

const sourceOf = (testCase) => (testCase.source_base64 === undefined
  ? testCase.source
  : new Uint8Array(Buffer.from(testCase.source_base64, 'base64')));

// A diagnostic of the table as the package gives it. The table's code and fixes are compared
// where the table has them; every diagnostic has a code and a list of fixes.
function expectedDiagnostic(diagnostic, actual) {
  const { opening, end_offset: endOffset, fixes, ...rest } = diagnostic;
  const expected = { code: actual?.code, ...rest, endOffset };
  if (opening !== undefined) expected.opening = opening;
  expected.fixes = fixes === undefined
    ? actual?.fixes
    : fixes.map(({ end_offset: fixEnd, ...fix }) => ({ ...fix, endOffset: fixEnd }));
  return expected;
}

// `fields` go before the diagnostic's own: a compile failure starts with `ok: false`.
function assertDiagnostics(actual, expected, name, fields = {}) {
  assert.equal(actual.length, expected.length, name);
  actual.forEach((diagnostic, index) => {
    assert.equal(typeof diagnostic.code, 'string', name);
    assert.match(diagnostic.code, /^[a-z0-9]+(-[a-z0-9]+)*$/, name);
    assert.ok(Array.isArray(diagnostic.fixes), name);
    assert.deepEqual(diagnostic, { ...fields, ...expectedDiagnostic(expected[index], diagnostic) }, name);
    // The earlier name stays readable without being part of the object's fields.
    assert.equal(diagnostic.opened, diagnostic.opening, name);
  });
}

let project;
const entries = {};

before(async () => {
  project = installPackage(buildDir);
  // Loaded from inside the project, so that `zorvi` resolves through the package's exports.
  writeFileSync(join(project, 'load.mjs'), "export * from 'zorvi';\n");
  writeFileSync(join(project, 'load-default.mjs'), "export { default } from 'zorvi';\n");
  entries.require = createRequire(join(project, 'package.json'))('zorvi');
  entries.import = await import(pathToFileURL(join(project, 'load.mjs')));
  entries['default import'] = (await import(pathToFileURL(join(project, 'load-default.mjs')))).default;
});

after(() => rmSync(project, { recursive: true, force: true }));

for (const entry of ['require', 'import', 'default import']) {
  describe(`the package through ${entry}`, () => {
    const zorvi = () => entries[entry];

    test('is ready, with its version', async () => {
      await zorvi().ready;
      assert.equal(zorvi().isReady(), true);
      assert.equal(zorvi().version, '0.3.0');
    });

    test('compiles the tour byte for byte as zorvi --build writes it in unsafe mode', () => {
      const directory = mkdtempSync(join(tmpdir(), 'zorvi-tour-'));
      try {
        copyFileSync(tourPath, join(directory, 'tour.zv'));
        const stdout = execFileSync(zorviBinary, ['--build', 'tour.zv'], { cwd: directory, encoding: 'utf8' });
        assert.equal(stdout, 'Compiled file "tour.zv"!\n');
        const written = readFileSync(join(directory, 'tour.html'));
        const tour = readFileSync(tourPath);
        for (const source of [tour.toString('utf8'), new Uint8Array(tour)]) {
          const result = zorvi().compile(source, { unsafe: true });
          assert.equal(result.ok, true);
          assert.deepEqual(Buffer.from(result.html, 'utf8'), written);
        }
      } finally {
        rmSync(directory, { recursive: true, force: true });
      }
    });

    test('gives the broken documents their first diagnostic, in both modes', () => {
      for (const testCase of brokenDocuments) {
        const [first] = testCase.diagnostics;
        for (const unsafe of [false, true]) {
          const result = zorvi().compile(sourceOf(testCase), { unsafe });
          if (first === undefined) {
            assert.equal(result.ok, true, testCase.name);
          } else {
            // A compile failure is the first diagnostic of check, with `ok`.
            assertDiagnostics([result], [first], testCase.name, { ok: false });
          }
        }
      }
    });

    test('check gives every diagnostic of the broken documents', () => {
      for (const testCase of brokenDocuments) {
        const result = zorvi().check(sourceOf(testCase), { maxErrors: 20 });
        assertDiagnostics(result.diagnostics, testCase.diagnostics, testCase.name);
        assert.equal(result.ok, testCase.diagnostics.length === 0, testCase.name);
      }
    });

    test('holds the safe-mode table, from strings, bytes and strings with lone surrogates', () => {
      for (const testCase of safeDocuments) {
        const sources = [testCase.source, new TextEncoder().encode(testCase.source)];
        // A lone surrogate of either half reaches the module as U+FFFD.
        if (testCase.source.includes('\uFFFD')) {
          sources.push(testCase.source.replace('\uFFFD', '\uD800').replaceAll('\uFFFD', '\uDFFF'));
        }
        for (const source of sources) {
          assert.deepEqual(zorvi().compile(source), { ok: true, html: testCase.html }, testCase.name);
        }
      }
    });

    test('stops checking at maxErrors and says so', () => {
      const result = zorvi().check('a ]\nb ]\nc ]\n', { maxErrors: 2 });
      assert.deepEqual(result.diagnostics.map((diagnostic) => diagnostic.line), [1, 2]);
      assert.equal(result.truncated, true);
      assert.throws(() => zorvi().check('a', { maxErrors: -1 }), RangeError);
    });

    test('keeps NUL bytes and grows its memory for a large document', () => {
      assert.deepEqual(zorvi().compile('a\u0000b'), { ok: true, html: '<p>a\u0000b</p>' });
      const line = 'Some _bold_ and *italic* text with <code> and é.\n';
      const source = line.repeat(Math.ceil((8 << 20) / line.length));
      const result = zorvi().compile(source, { unsafe: true });
      assert.equal(result.ok, true);
      assert.equal(result.html.length, source.length / line.length * '<p>Some <strong>bold</strong> and <i>italic</i> text with <code>code</code> and é.</p>'.length);
      // Large HTML with and without characters beyond ASCII, as the module wrote its bytes.
      for (const text of [source, source.replaceAll('é', 'e')]) {
        assert.equal(zorvi().compile(text, { unsafe: true }).html,
          new TextDecoder().decode(zorvi().compileToBytes(text, { unsafe: true }).html));
      }
    });

    test('encodes strings of three- and four-byte characters whole, lone surrogates as U+FFFD', () => {
      // More UTF-8 than a byte and a half a character: the encoder needs its second block.
      // Pairs and lone halves also fall on either side of a sixteen-unit step.
      const texts = ['東京 '.repeat(40_000), `${'🙂'.repeat(60_000)} _b_`, 'a\uD800b', `${'x'.repeat(20)}${'東'.repeat(20)}`,
        `${'x'.repeat(15)}🙂${'y'.repeat(14)}\uD800`, `\uDC00${'é'.repeat(17)}\uD800\uD800\uDC00${'z'.repeat(40)}`];
      for (const text of texts) {
        const source = `${text}\n`;
        const html = zorvi().compile(source).html;
        assert.equal(html, zorvi().compile(new TextEncoder().encode(source)).html);
        assert.equal(html.length, text.replace(' _b_', ' <strong>b</strong>').length + '<p></p>'.length);
        assert.ok(html.isWellFormed());
      }
      assert.deepEqual(zorvi().compile('a\uD800'), zorvi().compile(new TextEncoder().encode('a\uFFFD')));
      // Strings of every length to seventy, of ASCII, two-, three- and four-byte characters and
      // lone halves, read as TextEncoder's bytes are read: the same HTML and the same walk.
      let seed = 20270105;
      const random = (below) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % below; };
      const pieces = ['a', ' ', '_', 'é', '東', '🙂', '\uD800', '\uDFFF', '\n', 'xyz'];
      for (let round = 0; round < 400; round++) {
        let text = 'p';
        for (let length = round % 70; length > 0; length--) text += pieces[random(pieces.length)];
        const bytes = new TextEncoder().encode(text);
        assert.deepEqual(zorvi().compile(text, { unsafe: true }), zorvi().compile(bytes, { unsafe: true }), text);
        assert.deepEqual(zorvi().walk(text, { recover: true }), zorvi().walk(bytes, { recover: true }), text);
      }
    });

    test('refuses a source that is neither a string nor bytes', () => {
      assert.throws(() => zorvi().compile(42), TypeError);
    });
  });
}

// Runs a program in the consumer project and gives its standard output.
function runInProject(type, code) {
  return execFileSync(process.execPath, [`--input-type=${type}`, '-e', code], { cwd: project, encoding: 'utf8' });
}

test('compile before loading throws a clear error, in every entry', () => {
  const script = (load, wait) => `${load}; ${wait} try { zorvi.compile('x'); console.log('no error'); }
    catch (error) { console.log(error.message); }`;
  const loads = [
    ['commonjs', "const zorvi = require('zorvi')"],
    ['module', "import * as zorvi from 'zorvi'"],
    ['module', "import zorvi from 'zorvi'"],
  ];
  for (const [type, load] of loads) {
    assert.equal(runInProject(type, script(load, '')),
      'zorvi: the WebAssembly module is not loaded; await zorvi.ready or zorvi.initialize() first\n', load);
    assert.equal(runInProject(type, script(load, 'zorvi.ready.then(() => {});')),
      'zorvi: the WebAssembly module is still loading; await zorvi.ready first\n', load);
  }
});

test('require and import share one instance of the module', () => {
  const output = runInProject('module', `import { createRequire } from 'node:module';
    import zorvi, * as named from 'zorvi';
    const required = createRequire(process.cwd() + '/')('zorvi');
    await required.initialize();
    console.log(required === zorvi, named.compile === required.compile, zorvi.isReady(), named.isReady());`);
  assert.equal(output, 'true true true true\n');
});

test('initialize takes a URL, bytes or a compiled module, once; initializeSync takes bytes or a module', () => {
  const wasmPath = join(project, 'node_modules', 'zorvi', 'zorvi.wasm');
  const wasmURL = pathToFileURL(wasmPath).href;
  const compiled = "zorvi.compile('Some _bold_\\n').html";
  const cases = [
    [`await zorvi.initialize({ wasmURL: '${wasmURL}' })`, '<p>Some <strong>bold</strong></p>'],
    [`await zorvi.initialize({ wasmURL: '${wasmPath}' })`, '<p>Some <strong>bold</strong></p>'],
    [`await zorvi.initialize({ wasmBytes: readFileSync('${wasmPath}') })`, '<p>Some <strong>bold</strong></p>'],
    [`await zorvi.initialize({ wasmModule: new WebAssembly.Module(readFileSync('${wasmPath}')) })`,
      '<p>Some <strong>bold</strong></p>'],
    [`zorvi.initializeSync({ wasmBytes: readFileSync('${wasmPath}') })`, '<p>Some <strong>bold</strong></p>'],
    [`zorvi.initializeSync({ wasmModule: new WebAssembly.Module(readFileSync('${wasmPath}')) })`,
      '<p>Some <strong>bold</strong></p>'],
    [`await zorvi.initialize(); await zorvi.initialize(); await zorvi.ready`, '<p>Some <strong>bold</strong></p>'],
  ];
  for (const [load, html] of cases) {
    const output = runInProject('module', `import { readFileSync } from 'node:fs'; import zorvi from 'zorvi';
      ${load}; console.log(${compiled});`);
    assert.equal(output, `${html}\n`, load);
  }
  const failures = [
    // A second source after the first load is refused; a failed load says why and may be retried.
    [`await zorvi.initialize(); await zorvi.initialize({ wasmURL: '${wasmURL}' })`,
      'zorvi: initialize was already called; call it once'],
    [`await zorvi.initialize({ wasmBytes: new Uint8Array([1, 2, 3]) })`, 'WebAssembly.compile()'],
    [`zorvi.initializeSync({ wasmURL: '${wasmURL}' })`, 'zorvi: initializeSync needs wasmModule or wasmBytes'],
    [`await zorvi.initialize({ wasmURL: '${wasmPath}.missing' })`, 'ENOENT'],
  ];
  for (const [load, message] of failures) {
    const output = runInProject('module', `import zorvi from 'zorvi';
      try { ${load}; console.log('no error'); } catch (error) { console.log(error.message); }
      try { zorvi.compile('x'); } catch (error) { console.log(error.message); }`);
    const [first] = output.split('\n');
    assert.ok(first.includes(message), `${load}: ${output}`);
  }
  const retried = runInProject('module', `import zorvi from 'zorvi';
    await zorvi.initialize({ wasmBytes: new Uint8Array([0]) }).catch(() => {});
    await zorvi.initialize({ wasmURL: '${wasmURL}' }); console.log(zorvi.isReady());`);
  assert.equal(retried, 'true\n');
});

describe('walk', () => {
  const zorvi = () => entries.import;
  const span = (offset, length) => ({ offset, length });

  test('gives the nodes in enter order with their depths and spans', () => {
    const cases = [
      ['Some _bold_\n', [
        { kind: 'paragraph', begin: 0, end: 11, depth: 0 },
        { kind: 'text', begin: 0, end: 5, depth: 1, text: span(0, 5) },
        { kind: 'bold', begin: 5, end: 11, depth: 1 },
        { kind: 'text', begin: 6, end: 10, depth: 2, text: span(6, 4) },
      ]],
      ['<3<3 Title\n', [
        { kind: 'heading', begin: 0, end: 10, depth: 0, headingLevel: 2 },
        { kind: 'text', begin: 4, end: 10, depth: 1, text: span(4, 6) },
      ]],
      // A comment under CR LF ends before its CR.
      ['a\r\n# c\r\nb\n', [
        { kind: 'paragraph', begin: 0, end: 1, depth: 0 },
        { kind: 'text', begin: 0, end: 1, depth: 1, text: span(0, 1) },
        { kind: 'comment', begin: 3, end: 6, depth: 0, text: span(3, 3) },
        { kind: 'paragraph', begin: 8, end: 9, depth: 0 },
        { kind: 'text', begin: 8, end: 9, depth: 1, text: span(8, 1) },
      ]],
      ['# é note\nx >($[alt][a.png])< <c>\n', [
        { kind: 'comment', begin: 0, end: 9, depth: 0, text: span(0, 9) },
        { kind: 'paragraph', begin: 10, end: 33, depth: 0 },
        { kind: 'text', begin: 10, end: 12, depth: 1, text: span(10, 2) },
        { kind: 'image', begin: 12, end: 29, depth: 1, alt: span(16, 3), target: span(21, 5) },
        { kind: 'text', begin: 29, end: 30, depth: 1, text: span(29, 1) },
        { kind: 'code', begin: 30, end: 33, depth: 1, text: span(31, 1) },
      ]],
    ];
    for (const [source, nodes] of cases) {
      assert.deepEqual(zorvi().walk(source), { ok: true, nodes, diagnostics: [] }, source);
    }
  });

  test('places every node of the tour inside its parent, with spans inside the node', () => {
    const tour = readFileSync(tourPath);
    const { ok, nodes } = zorvi().walk(new Uint8Array(tour));
    assert.equal(ok, true);
    const kinds = new Set(nodes.map((node) => node.kind));
    for (const kind of ['paragraph', 'heading', 'list', 'comment', 'list_item', 'bold', 'italic', 'text', 'code', 'image', 'link']) {
      assert.ok(kinds.has(kind), kind);
    }
    const open = [];
    for (const node of nodes) {
      open.length = node.depth;
      const parent = open.at(-1);
      if (parent) assert.ok(parent.begin <= node.begin && node.end <= parent.end, JSON.stringify(node));
      for (const name of ['text', 'alt', 'target']) {
        const part = node[name];
        if (part) assert.ok(node.begin <= part.offset && part.offset + part.length <= node.end, JSON.stringify(node));
      }
      // A range ends before the line break that ends its statement or item.
      assert.ok(node.end > node.begin && ![10, 13].includes(tour[node.end - 1]), JSON.stringify(node));
      open.push(node);
    }
    const image = nodes.find((node) => node.kind === 'image');
    assert.ok(image.alt && image.target && image.text === undefined);
  });

  test('stops at the first error, or with recover goes on and lists every error met', () => {
    const source = 'a ]\nfine\nb _c\n';
    const first = zorvi().walk(source);
    assert.equal(first.ok, false);
    assert.deepEqual(first.diagnostics, [zorvi().check(source).diagnostics[0]]);
    assert.ok(!first.nodes.some((node) => node.begin >= 4));
    const recovered = zorvi().walk(source, { recover: true });
    assert.equal(recovered.ok, false);
    assert.deepEqual(recovered.diagnostics, zorvi().check(source).diagnostics);
    assert.equal(recovered.diagnostics.length, 2);
    assert.ok(recovered.nodes.some((node) => node.kind === 'text' && node.begin === 4));
  });
});

test('the tarball carries the licence and an accurate manifest, and the README measured sizes', () => {
  const [packed] = JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json', join(buildDir, 'npm')], { encoding: 'utf8' }));
  assert.deepEqual(packed.files.map((file) => file.path).sort(), ['LICENSE', 'README.md', 'browser.mjs', 'index.d.mts',
    'index.d.ts', 'index.js', 'index.mjs', 'loader.js', 'loader.mjs', 'package.json', 'zorvi.wasm']);
  const installed = join(project, 'node_modules', 'zorvi');
  assert.equal(readFileSync(join(installed, 'LICENSE'), 'utf8'), readFileSync(join(sourceDir, 'LICENSE'), 'utf8'));
  const manifest = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.repository.url, 'https://github.com/zorvi/zorvi.git');
  assert.ok(manifest.keywords.includes('webassembly'));
  assert.equal(manifest.engines.node, '>=20');
  assert.equal(manifest.sideEffects, false);
  const wasmSize = readFileSync(join(installed, 'zorvi.wasm')).length;
  const gzipped = gzipSync(readFileSync(join(installed, 'zorvi.wasm')), { level: 9 }).length;
  const readme = readFileSync(join(installed, 'README.md'), 'utf8');
  assert.ok(readme.includes(`zorvi.wasm is ${(wasmSize / 1024).toFixed(1)} KB (${(gzipped / 1024).toFixed(1)} KB gzipped)`), readme);
  assert.ok(!/ZORVI_[A-Z_]+/.test(readme));
});

test('importing the package starts nothing: no load until asked', () => {
  const output = runInProject('module', `import zorvi from 'zorvi';
    await new Promise((done) => setTimeout(done, 50)); console.log(zorvi.isReady());`);
  assert.equal(output, 'false\n');
});
