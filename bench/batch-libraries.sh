#!/usr/bin/env bash
# The shared libraries a batch mode has mapped when it ends (/proc/<pid>/maps, read by gdb at
# the process's exit), on a scratch copy of the example project.
# Usage: bench/batch-libraries.sh [build folder] [mode switch, e.g. --check or /reprocess]
set -euo pipefail
build=${1:-build}
mode=${2:---check}
here=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/bin/ormixcfg"
[ -x "$exe" ] || { echo "no $exe; build first" >&2; exit 1; }
command -v gdb >/dev/null || { echo "needs gdb" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/examples/fennick" "$scratch/fennick"
export XDG_CONFIG_HOME="$scratch/config" HOME="$scratch"

gdb -q -batch -ex 'catch syscall exit_group' -ex run -ex 'info proc mappings' \
  --args "$exe" "$mode" "$scratch/fennick" 2>/dev/null </dev/null \
  | awk '$NF ~ /\.so/ { n = split($NF, p, "/"); print p[n] }' \
  | grep -v '^libthread_db' | sort -u > "$scratch/libs"
echo "ormixcfg $mode: $(wc -l < "$scratch/libs") shared libraries mapped at exit"
tr '\n' ' ' < "$scratch/libs"
echo
