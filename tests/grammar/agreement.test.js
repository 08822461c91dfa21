// The TextMate grammar checked against the compiler: every character of the shared case tables
// and of thousands of generated documents must get, from vscode-textmate, exactly the scopes that
// follow from the nodes zorvi_walk puts it in (node_scopes.js says which; walk.js compares).
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { loadGrammar, scopesByLine } = require('./textmate.js');
const { expectedScopes } = require('./node_scopes.js');
const { agreement, agreementTests } = require('./walk.js');

const walkDump = process.env.ZORVI_WALK_DUMP;
const GENERATED = 10000;

test('the grammar agrees with the walk on every character', async (t) => {
  assert.ok(walkDump, 'ZORVI_WALK_DUMP names the walk_dump program');
  const grammar = await loadGrammar();
  const check = (documents) =>
    agreement(
      walkDump,
      documents,
      (index, source) => {
        const lines = scopesByLine(grammar, source);
        return ({ line, unit }) => lines[line].scopes[unit];
      },
      expectedScopes,
    );
  await agreementTests(t, check, GENERATED);
});
