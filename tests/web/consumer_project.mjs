// A temporary project with the zorvi package installed as a consumer installs it: `npm pack` of
// the built package, then `npm install` of the tarball, offline.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function installPackage(buildDir, manifest = { name: 'consumer', private: true }) {
  const project = mkdtempSync(join(tmpdir(), 'zorvi-npm-'));
  const tarball = execFileSync('npm', ['pack', '--silent', '--pack-destination', project, join(buildDir, 'npm')],
    { encoding: 'utf8' }).trim().split('\n').pop();
  writeFileSync(join(project, 'package.json'), `${JSON.stringify(manifest)}\n`);
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', `./${tarball}`], { cwd: project });
  return project;
}
