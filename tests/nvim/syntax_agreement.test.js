// The Neovim syntax file checked against the compiler, as the TextMate grammar is: every character
// of the shared case tables and of generated documents must get, in headless Neovim, the syntax
// group that follows from the nodes zorvi_walk puts it in (syntax_groups.js says which).
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { agreement, agreementTests } = require('../grammar/walk.js');
const { expectedGroup } = require('./syntax_groups.js');

const { ZORVI_WALK_DUMP: walkDump, ZORVI_NVIM: nvim, ZORVI_NVIM_RUNTIME: runtime } = process.env;
const GENERATED = 10000;

// The groups of every byte of every document, from one headless Neovim.
function syntaxGroups(documents, scratch) {
  const input = path.join(scratch, 'documents.json');
  const output = path.join(scratch, 'groups.json');
  fs.writeFileSync(input, JSON.stringify(documents.map((source) => source.split(/\r\n|\r|\n/))));
  const run = spawnSync(
    nvim,
    ['--headless', '--clean', '--cmd', `set runtimepath^=${runtime}`,
      '-c', `luafile ${path.join(__dirname, 'syntax_dump.lua')}`],
    {
      encoding: 'utf8',
      env: {
        ...process.env,
        ZORVI_SYNTAX_DOCUMENTS: input,
        ZORVI_SYNTAX_GROUPS: output,
        XDG_STATE_HOME: scratch,
        XDG_CACHE_HOME: scratch,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(fs.readFileSync(output, 'utf8'));
}

test('the syntax file agrees with the walk on every character', async (t) => {
  assert.ok(walkDump && nvim && runtime, 'ZORVI_WALK_DUMP, ZORVI_NVIM and ZORVI_NVIM_RUNTIME are set');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvi-syntax-'));
  t.after(() => fs.rmSync(scratch, { recursive: true, force: true }));
  const check = (documents) => {
    const groups = syntaxGroups(documents, scratch);
    return agreement(
      walkDump,
      documents,
      (index) => ({ line, byte }) => groups[index][line][byte],
      expectedGroup,
    );
  };
  await agreementTests(t, check, GENERATED);
});
