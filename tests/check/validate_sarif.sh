#!/usr/bin/env bash
# Validates zorvi-check's SARIF logs with Microsoft's SARIF Multitool: the SARIF 2.1.0 JSON schema
# and SARIF's own rules (SARIF1004 on URIs among them). Logs of a tree with errors of
# every kind, relative and absolute paths, fixes and an unreadable file.
# Usage: validate_sarif.sh ZORVI_CHECK MULTITOOL
set -euo pipefail
check=$1
multitool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p "docs/sub dir" docs/.hidden
printf 'a ]\nb _c\n\xe6\xbc\xa2\xe5\xad\x97 ]\n<d\n>(%%[a][b]\n' > docs/mixed.zv
printf '' > "docs/sub dir/empty.zv"
printf '\n\n' > "docs/sub dir/breaks.zv"
printf 'ok\n' > docs/ok.zv
printf 'x\xff\n' > docs/bad-utf8.zv
printf 'a ( b $5 50%% 5 * 3 snake_case\n' > docs/prose.zv

status=0
"$check" --format=sarif docs missing.zv > relative.sarif || status=$?
[ "$status" = 2 ] || { echo "zorvi-check exited with $status, expected 2" >&2; exit 1; }
status=0
"$check" --format=sarif "$work/docs" > absolute.sarif || status=$?
[ "$status" = 1 ] || { echo "zorvi-check exited with $status, expected 1" >&2; exit 1; }

"$multitool" validate relative.sarif absolute.sarif --output validation.sarif --quiet >/dev/null
# Every result of the validation is a finding, except SARIF2005 (no informationUri: the tool has
# no web page of its own). That one must be there for each log: it shows the rules did run, which
# they do not for a log that the Multitool cannot read at all.
node - validation.sarif <<'JS'
const log = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const results = log.runs[0].results;
const findings = results.filter((result) => result.ruleId !== 'SARIF2005');
const analyzed = results.filter((result) => result.ruleId === 'SARIF2005').length;
for (const finding of findings) {
  console.error(`${finding.level || 'warning'} ${finding.ruleId}: ${JSON.stringify(finding.message)}`);
}
if (analyzed !== 2) console.error(`${analyzed} of 2 logs were analyzed`);
process.exit(findings.length === 0 && analyzed === 2 ? 0 : 1);
JS
echo "2 SARIF logs valid"
