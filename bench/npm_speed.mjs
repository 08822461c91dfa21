// The npm package's speed in Node.js, side by side in one run: against the native library (the
// release build's compile_bench, run between the package's rounds), and then against marked and
// markdown-it on the same document in CommonMark, alternating in this one process. The rounds
// against native come first: the Markdown compilers leave a heap of hundreds of megabytes, which
// makes every later collection slower, the package's included.
//   node bench/npm_speed.mjs [--mb N] [--rounds R] [--package LABEL=DIR]...
// Needs build/release (compile_bench), build/web (the package) and web/node_modules (npm ci).
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values } = parseArgs({
  options: {
    mb: { type: 'string', default: '16' },
    rounds: { type: 'string', default: '7' },
    package: { type: 'string', multiple: true, default: [] },
  },
});
const rounds = Number(values.rounds);
const packages = (values.package.length ? values.package : [`npm=${join(root, 'build', 'web', 'npm')}`])
  .map((spec) => {
    const [label, directory] = spec.includes('=') ? spec.split(/=(.*)/s) : ['npm', spec];
    return { label, directory: resolve(directory) };
  });
const nativeBench = join(root, 'build', 'release', 'bench', 'compile_bench');
for (const path of [nativeBench, ...packages.map(({ directory }) => join(directory, 'index.js'))]) {
  if (!existsSync(path)) throw new Error(`${path} is missing: build it first (see bench/README.md)`);
}

const data = execFileSync(join(root, 'bench', 'documents.sh'), [values.mb], { encoding: 'utf8' }).trim();
const sourcePath = join(data, `doc${values.mb}.zv`);
const sourceBytes = readFileSync(sourcePath);
const source = sourceBytes.toString('utf8');
const markdown = readFileSync(join(data, `doc${values.mb}.md`), 'utf8');
const expected = readFileSync(`${sourcePath}.expected.html`, 'utf8');

const webRequire = createRequire(join(root, 'web', 'package.json'));
const { marked } = webRequire('marked');
const markdownIt = webRequire('markdown-it')();

for (const entry of packages) {
  entry.zorvi = createRequire(import.meta.url)(join(entry.directory, 'index.js'));
  await entry.zorvi.ready;
  const result = entry.zorvi.compile(source, { unsafe: true });
  if (!result.ok || result.html !== expected) throw new Error(`${entry.label}: wrong HTML for ${sourcePath}`);
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const megabytesPerSecond = (bytes, ms) => bytes / (1 << 20) / (ms / 1000);

// Runs the call for at least a quarter of a second (after one warm-up call); milliseconds a call.
function timeCall(call) {
  call();
  let calls = 0;
  const started = performance.now();
  let elapsed = 0;
  do {
    call();
    calls += 1;
    elapsed = performance.now() - started;
  } while (elapsed < 250 || calls < 3);
  return elapsed / calls;
}

function nativeMegabytesPerSecond() {
  const report = JSON.parse(execFileSync(nativeBench, [
    sourcePath, '--benchmark_filter=^zorvi_compile_unsafe/', '--benchmark_format=json',
    '--benchmark_min_time=0.25'], { encoding: 'utf8', maxBuffer: 1 << 24 }));
  return report.benchmarks[0].bytes_per_second / (1 << 20);
}

const speeds = { native: [] };
const ratios = {};
const versusMarkdown = {};
for (const { label } of packages) {
  speeds[label] = [];
  speeds[`${label} bytes`] = [];
  speeds[`${label} to bytes`] = [];
  ratios[label] = [];
  versusMarkdown[label] = { marked: [], 'markdown-it': [] };
}
const markdownTimes = { marked: [], 'markdown-it': [] };

for (let round = 0; round < rounds; round++) {
  const native = nativeMegabytesPerSecond();
  speeds.native.push(native);
  // The call timed first after the native run is the slowest of a round, so each round starts
  // with the next form.
  const forms = packages.flatMap(({ label, zorvi }) => [
    [label, () => zorvi.compile(source, { unsafe: true })],
    [`${label} bytes`, () => zorvi.compile(sourceBytes, { unsafe: true })],
    ...(zorvi.compileToBytes ? [[`${label} to bytes`, () => zorvi.compileToBytes(sourceBytes, { unsafe: true })]] : []),
  ]);
  for (let index = 0; index < forms.length; index++) {
    const [key, call] = forms[(round + index) % forms.length];
    speeds[key].push(megabytesPerSecond(sourceBytes.length, timeCall(call)));
  }
  for (const { label } of packages) ratios[label].push(speeds[label].at(-1) / native);
}

const zorviAmongMarkdown = {};
for (const { label } of packages) zorviAmongMarkdown[label] = [];
for (let round = 0; round < rounds; round++) {
  const markedMs = timeCall(() => marked.parse(markdown));
  const markdownItMs = timeCall(() => markdownIt.render(markdown));
  markdownTimes.marked.push(markedMs);
  markdownTimes['markdown-it'].push(markdownItMs);
  for (const { label, zorvi } of packages) {
    const ms = timeCall(() => zorvi.compile(source, { unsafe: true }));
    zorviAmongMarkdown[label].push(ms);
    versusMarkdown[label].marked.push(markedMs / ms);
    versusMarkdown[label]['markdown-it'].push(markdownItMs / ms);
  }
}

const mb = (value) => `${value.toFixed(0)} MB/s`;
console.log(`${values.mb} MiB document, unsafe output, medians of ${rounds} alternating rounds`);
console.log('| surface | speed | × native |');
console.log('|---|---|---|');
console.log(`| native library (zorvi_compile) | ${mb(median(speeds.native))} | 1 |`);
for (const { label } of packages) {
  console.log(`| ${label}: compile(string) → string | ${mb(median(speeds[label]))} | ${median(ratios[label]).toFixed(2)} |`);
  const row = (name, key) => {
    if (speeds[key].length) {
      console.log(`| ${label}: ${name} | ${mb(median(speeds[key]))} | ${(median(speeds[key]) / median(speeds.native)).toFixed(2)} |`);
    }
  };
  row('compile(Uint8Array) → string', `${label} bytes`);
  row('compileToBytes(Uint8Array) → Uint8Array', `${label} to bytes`);
}
console.log('');
console.log(`Against Markdown compilers on the same document in CommonMark (${(markdown.length / (1 << 20)).toFixed(1)} MiB), in this process:`);
console.log('| compiler | time | the npm package\'s speed × |');
console.log('|---|---|---|');
for (const { label } of packages) {
  console.log(`| ${label}: compile(string) → string | ${median(zorviAmongMarkdown[label]).toFixed(0)} ms | 1 |`);
}
for (const name of ['marked', 'markdown-it']) {
  const cells = packages.map(({ label }) => `${label} ${median(versusMarkdown[label][name]).toFixed(1)}`);
  console.log(`| ${name} | ${median(markdownTimes[name]).toFixed(0)} ms | ${cells.join(', ')} |`);
}
