// Builds the extension's .vsix without a prompt: extension.js bundled with vscode-languageclient by
// esbuild, the manifest without its npm-only fields, the grammar, the licence (with the notices of
// the bundled packages), the README and the icon, packed by @vscode/vsce from a staging folder
// outside the source tree. Usage: node build_vsix.js [OUTPUT_DIRECTORY] (default build/package).
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const esbuild = require('esbuild');

const here = __dirname;
const output = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build', 'package'));

// The licence texts of every npm package that the bundle takes code from.
function thirdPartyNotices(metafile) {
  const packages = new Set();
  for (const input of Object.keys(metafile.inputs)) {
    const match = /(?:^|\/)node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (match) packages.add(match[1]);
  }
  const notices = [...packages].sort().map((name) => {
    const folder = path.join(here, 'node_modules', name);
    const { version } = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
    const licence = fs.readdirSync(folder).find((file) => /^licen[cs]e(\.(md|txt))?$/i.test(file));
    if (!licence) throw new Error(`${name} has no licence file to ship with the bundle`);
    return `${name} ${version}\n\n${fs.readFileSync(path.join(folder, licence), 'utf8').trim()}\n`;
  });
  return `The extension's extension.js bundles these packages.\n\n${notices.join('\n\n')}`;
}

// What VS Code reads; the bundle needs no dependencies and the .vsix no npm scripts.
function manifest() {
  const { dependencies, devDependencies, scripts, ...rest } = JSON.parse(
    fs.readFileSync(path.join(here, 'package.json'), 'utf8'),
  );
  return `${JSON.stringify(rest, null, 2)}\n`;
}

function main() {
  const stage = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvi-vsix-'));
  try {
    const bundle = esbuild.buildSync({
      entryPoints: [path.join(here, 'extension.js')],
      outfile: path.join(stage, 'extension.js'),
      bundle: true,
      platform: 'node',
      format: 'cjs',
      target: 'node18',
      external: ['vscode'],
      minify: true,
      metafile: true,
      logLevel: 'warning',
    });
    fs.writeFileSync(path.join(stage, 'package.json'), manifest());
    for (const file of ['language-configuration.json', 'README.md', 'icon.png']) {
      fs.copyFileSync(path.join(here, file), path.join(stage, file));
    }
    fs.cpSync(path.join(here, 'syntaxes'), path.join(stage, 'syntaxes'), { recursive: true });
    fs.copyFileSync(path.join(here, '..', '..', 'LICENSE'), path.join(stage, 'LICENSE'));
    fs.writeFileSync(path.join(stage, 'ThirdPartyNotices.txt'), thirdPartyNotices(bundle.metafile));

    const { name, version } = JSON.parse(manifest());
    fs.mkdirSync(output, { recursive: true });
    const vsix = path.join(output, `${name}-${version}.vsix`);
    const vsce = require.resolve('@vscode/vsce/vsce');
    // No standard input, so that a question from vsce fails the build instead of waiting.
    const run = spawnSync(process.execPath, [vsce, 'package', '--no-dependencies', '--out', vsix], {
      cwd: stage,
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    if (run.status !== 0) throw new Error(`vsce package failed (status ${run.status})`);
    console.log(vsix);
  } finally {
    fs.rmSync(stage, { recursive: true, force: true });
  }
}

try {
  main();
} catch (error) {
  console.error(`build_vsix: ${error.message}`);
  process.exit(1);
}
