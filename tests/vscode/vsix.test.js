// The VS Code extension as users install it: build_vsix.js makes the .vsix (esbuild, then
// @vscode/vsce with no standard input, so any question fails the build), and the test reads the
// archive itself: its listing, the packaged manifest, the bundle, and the $zorvi problem matcher
// on zorvi-check's real output.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const Module = require('node:module');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const extension = path.join(__dirname, '..', '..', 'editors', 'vscode');
const outputDirectory = process.env.ZORVI_VSIX_DIR;
const zorviCheck = process.env.ZORVI_CHECK;
const python = process.env.ZORVI_PYTHON || 'python3'; // its zipfile module reads the archive

function run(command, args, options = {}) {
  const result = spawnSync(command, args, {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
    ...options,
  });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}${result.stderr}`);
  return result;
}

test('the .vsix', async (t) => {
  assert.ok(outputDirectory && zorviCheck, 'ZORVI_VSIX_DIR and ZORVI_CHECK are set');
  const { version } = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));
  const vsix = path.join(outputDirectory, `zorvi-${version}.vsix`);
  fs.rmSync(vsix, { force: true });
  const build = run(process.execPath, [path.join(extension, 'build_vsix.js'), outputDirectory]);
  assert.doesNotMatch(build.stdout + build.stderr, /WARNING/);

  const listing = run(python, ['-m', 'zipfile', '-l', vsix]).stdout;
  t.diagnostic(`listing of ${path.basename(vsix)}:\n${listing}`);
  const files = listing
    .split('\n')
    .slice(1)
    .map((line) => line.split(/\s+\d{4}-\d\d-\d\d /)[0].trim())
    .filter(Boolean)
    .sort();
  const unpacked = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvi-vsix-test-'));
  t.after(() => fs.rmSync(unpacked, { recursive: true, force: true }));
  run(python, ['-m', 'zipfile', '-e', vsix, unpacked]);
  const packaged = (file) => path.join(unpacked, 'extension', file);

  await t.test('holds the bundle, manifest, licence, README, icon and grammar, and no node_modules', () => {
    assert.deepEqual(files, [
      '[Content_Types].xml',
      'extension.vsixmanifest',
      'extension/LICENSE.txt',
      'extension/ThirdPartyNotices.txt',
      'extension/extension.js',
      'extension/icon.png',
      'extension/language-configuration.json',
      'extension/package.json',
      'extension/readme.md',
      'extension/syntaxes/zorvi.tmLanguage.json',
    ]);
    assert.match(fs.readFileSync(packaged('LICENSE.txt'), 'utf8'), /^MIT License/);
    assert.match(fs.readFileSync(packaged('ThirdPartyNotices.txt'), 'utf8'), /vscode-languageclient/);
    assert.match(fs.readFileSync(packaged('readme.md'), 'utf8'), /code --install-extension/);
  });

  await t.test('has a manifest with repository, icon, scoped settings and the $zorvi matcher', () => {
    const manifest = JSON.parse(fs.readFileSync(packaged('package.json'), 'utf8'));
    assert.equal(manifest.main, './extension.js');
    assert.equal(manifest.dependencies, undefined);
    assert.match(manifest.repository.url, /^https:\/\//);
    const icon = fs.readFileSync(packaged(manifest.icon));
    assert.deepEqual([...icon.subarray(1, 4)], [...Buffer.from('PNG')]);
    const settings = manifest.contributes.configuration.properties;
    assert.deepEqual(Object.keys(settings).sort(), ['zorvi.server.path', 'zorvi.trace.server']);
    for (const [name, setting] of Object.entries(settings)) {
      assert.ok(setting.scope, `${name} has a scope`);
    }
    assert.deepEqual(settings['zorvi.trace.server'].enum, ['off', 'messages', 'verbose']);
    assert.deepEqual(manifest.capabilities.untrustedWorkspaces.restrictedConfigurations, [
      'zorvi.server.path',
    ]);
    assert.deepEqual(manifest.contributes.problemMatchers.map((matcher) => matcher.name), ['zorvi']);
  });

  await t.test('bundles the language client: it requires only vscode and Node built-ins', () => {
    const bundle = fs.readFileSync(packaged('extension.js'), 'utf8');
    const required = new Set([...bundle.matchAll(/require\("([^"]+)"\)/g)].map((match) => match[1]));
    const foreign = [...required].filter((name) => name !== 'vscode' && !Module.isBuiltin(name));
    assert.deepEqual(foreign, []);
    assert.ok(required.has('vscode'));
  });

  await t.test('expands a leading ~ in zorvi.server.path', () => {
    // The bundle loaded with a stand-in for VS Code's module: the language client's classes extend
    // some of its classes at load time, so every other name is a class too.
    let configured;
    const standIn = (known = {}) => {
      const names = {};
      return new Proxy(Object.assign(class {}, known), {
        get: (target, key) => (key in target ? target[key] : (names[key] ??= standIn())),
      });
    };
    const configuration = { get: (key) => (key === 'server.path' ? configured : undefined) };
    const vscode = standIn({ workspace: standIn({ getConfiguration: () => configuration }) });
    const load = Module._load;
    Module._load = function stub(request, ...rest) {
      return request === 'vscode' ? vscode : load.call(this, request, ...rest);
    };
    let serverPath;
    try {
      ({ serverPath } = require(packaged('extension.js')));
    } finally {
      Module._load = load;
    }
    const cases = [
      ['~/bin/zorvi-language-server', path.join(os.homedir(), 'bin', 'zorvi-language-server')],
      ['~', os.homedir()],
      ['/opt/zorvi/bin/zorvi-language-server', '/opt/zorvi/bin/zorvi-language-server'],
      ['zorvi-language-server', 'zorvi-language-server'],
      ['a~/b', 'a~/b'],
      ['', 'zorvi-language-server'],
      [undefined, 'zorvi-language-server'],
    ];
    for (const [setting, expected] of cases) {
      configured = setting;
      assert.equal(serverPath(), expected, `zorvi.server.path ${JSON.stringify(setting)}`);
    }
  });

  await t.test("the $zorvi matcher reads zorvi-check's errors, with or without a [code]", () => {
    const manifest = JSON.parse(fs.readFileSync(packaged('package.json'), 'utf8'));
    const { pattern } = manifest.contributes.problemMatchers[0];
    const regexp = new RegExp(pattern.regexp);
    const problem = (line) => {
      const match = regexp.exec(line);
      if (!match) return null;
      const fields = ['file', 'line', 'column', 'severity', 'message', 'code'];
      return Object.fromEntries(fields.map((field) => [field, match[pattern[field]]]));
    };
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvi-matcher-'));
    t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
    fs.writeFileSync(path.join(folder, 'broken.zv'), 'a ]\nb _c\n');
    const check = spawnSync(zorviCheck, ['--color=never', 'broken.zv'], {
      cwd: folder,
      encoding: 'utf8',
    });
    assert.equal(check.status, 1, check.stderr);
    const problems = check.stdout.split('\n').map(problem).filter(Boolean);
    assert.deepEqual(
      problems.map(({ file, line, column, severity }) => [file, line, column, severity]),
      [
        ['broken.zv', '1', '3', 'error'],
        ['broken.zv', '2', '5', 'error'],
      ],
    );
    for (const found of problems) {
      assert.match(found.message, /^Expected an inline element\.$/);
      // A code, when the report has one, is a kebab-case name after the message.
      if (found.code !== undefined) assert.match(found.code, /^[a-z0-9-]+$/);
    }
    assert.deepEqual(problem('docs/a b.zv:12:7: error: Expected code. [code-without-text]'), {
      file: 'docs/a b.zv',
      line: '12',
      column: '7',
      severity: 'error',
      message: 'Expected code.',
      code: 'code-without-text',
    });
    assert.equal(problem('broken.zv:2:3: note: the `_` at 2:3 starts bold text'), null);
  });
});
