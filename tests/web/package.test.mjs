// The zorvi npm package as a consumer gets it: packed, installed into a temporary project, then
// loaded with both `require` and `import` and run over the shared case tables and the tour.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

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

// What compile reports for a diagnostic of the table: its message and positions, no end or kind.
function expectedFailure(diagnostic) {
  const failure = { ok: false, message: diagnostic.message, line: diagnostic.line, column: diagnostic.column, offset: diagnostic.offset };
  if (diagnostic.hint !== undefined) failure.hint = diagnostic.hint;
  if (diagnostic.opening !== undefined) failure.opened = diagnostic.opening;
  return failure;
}

// The package does not carry the library's codes and fixes yet.
function expectedDiagnostic(diagnostic) {
  // eslint-disable-next-line no-unused-vars
  const { opening, end_offset: endOffset, code, fixes, ...rest } = diagnostic;
  const expected = { ...rest, endOffset };
  if (opening !== undefined) expected.opened = opening;
  return expected;
}

let project;
const entries = {};

before(async () => {
  project = mkdtempSync(join(tmpdir(), 'zorvi-npm-'));
  const tarball = execFileSync('npm', ['pack', '--silent', '--pack-destination', project, join(buildDir, 'npm')],
    { encoding: 'utf8' }).trim().split('\n').pop();
  writeFileSync(join(project, 'package.json'), '{"name":"consumer","private":true}\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', `./${tarball}`], { cwd: project });
  // Loaded from inside the project, so that `zorvi` resolves through the package's exports.
  writeFileSync(join(project, 'load.mjs'), "export * from 'zorvi';\n");
  entries.require = createRequire(join(project, 'package.json'))('zorvi');
  entries.import = await import(pathToFileURL(join(project, 'load.mjs')));
});

after(() => rmSync(project, { recursive: true, force: true }));

for (const entry of ['require', 'import']) {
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
            assert.deepEqual(result, expectedFailure(first), testCase.name);
          }
        }
      }
    });

    test('check gives every diagnostic of the broken documents', () => {
      for (const testCase of brokenDocuments) {
        const result = zorvi().check(sourceOf(testCase), { maxErrors: 20 });
        assert.deepEqual(result.diagnostics, testCase.diagnostics.map(expectedDiagnostic), testCase.name);
        assert.equal(result.ok, testCase.diagnostics.length === 0, testCase.name);
      }
    });

    test('holds the safe-mode table', () => {
      for (const testCase of safeDocuments) {
        assert.deepEqual(zorvi().compile(testCase.source), { ok: true, html: testCase.html }, testCase.name);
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
    });

    test('refuses a source that is neither a string nor bytes', () => {
      assert.throws(() => zorvi().compile(42), TypeError);
    });
  });
}

test('compile before ready throws a clear error, in both entries', () => {
  const script = (load) => `${load}; try { zorvi.compile('x'); console.log('no error'); }
    catch (error) { console.log(error.message); }`;
  const outputs = [
    ['--input-type=commonjs', script("const zorvi = require('zorvi')")],
    ['--input-type=module', script("import * as zorvi from 'zorvi'")],
  ].map(([type, code]) => execFileSync(process.execPath, [type, '-e', code], { cwd: project, encoding: 'utf8' }));
  for (const output of outputs) {
    assert.equal(output, 'zorvi: the WebAssembly module is still loading; await zorvi.ready first\n');
  }
});
