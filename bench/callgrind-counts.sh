#!/usr/bin/env bash
# Instructions per operation of bench_forms under callgrind: repeatable whatever the load of
# the machine. Each figure is the instructions collected inside the measured function divided
# by the number of times the benchmark called it (the first, colder call included).
# Usage: bench/callgrind-counts.sh [build folder]...
set -euo pipefail
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# callgrind file, function, calling function -> instructions per call
per_call() {
  python3 - "$1" "$2" "$3" <<'PY'
import re, sys
path, want, caller = sys.argv[1:4]
names, calls, total = {}, 0, 0
fn = cfn = ''
def name(kind, line):
    m = re.match(kind + r'=\((\d+)\)(?: (.*))?', line.rstrip('\n'))
    if m.group(2):
        names[m.group(1)] = m.group(2)
    return names.get(m.group(1), '')
for line in open(path):
    if line.startswith('fn='):
        fn = name('fn', line)
    elif line.startswith('cfn='):
        cfn = name('cfn', line)
    elif line.startswith('calls='):
        if cfn.startswith(want) and caller in fn:
            calls += int(line.split()[0][6:])
    elif line.startswith('summary:') or line.startswith('totals:'):
        total = int(line.split()[1])
print(f'{total / calls:,.0f} instructions per call ({calls} calls)' if calls else 'no calls')
PY
}

for b in "${builds[@]}"; do
  exe="$b/bin/bench_forms"
  [ -x "$exe" ] || { echo "no $exe" >&2; exit 1; }
  echo "== $b"
  valgrind --tool=callgrind --callgrind-out-file="$work/validate" --collect-atstart=no \
    --toggle-collect='CProjDocBase::ValidateAll(bool)' \
    "$exe" --benchmark_filter='BM_ValidateAll$' --benchmark_min_time=2 >/dev/null 2>&1
  echo "BM_ValidateAll: $(per_call "$work/validate" 'CProjDocBase::ValidateAll(bool)' BM_ValidateAll)"
  for form in CDM CORE ICTL_PER GPIO; do
    valgrind --tool=callgrind --callgrind-out-file="$work/$form" --collect-atstart=no \
      --toggle-collect='CModule::CreateForm(QWidget*)' --toggle-collect='CModule::DestroyForm()' \
      "$exe" --benchmark_filter="BM_BuildForm/$form\$" --benchmark_min_time=20 >/dev/null 2>&1
    echo "BM_BuildForm/$form: $(per_call "$work/$form" 'CModule::CreateForm(QWidget*)' BM_BuildForm)," \
      "destroying included"
  done
done
