#!/usr/bin/env bash
# The screenshot script makes every picture the user's guide and the README show, and each of
# them is in docs/. Needs a virtual X server: without xvfb-run the test is skipped (77).
set -u
src=$1
build=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$src/scripts/screenshots.sh" "$build" "$out" > "$out/log" 2>&1; then
  cat "$out/log"
  echo "scripts/screenshots.sh failed"
  exit 1
fi
status=0
pictures() { grep -o '!\[[^]]*\]([^)]*\.png)' "$1" | sed 's/.*(\(.*\))/\1/' | sed 's|^docs/||'; }
for pic in $(pictures "$src/docs/user-guide.md") $(pictures "$src/README.md"); do
  if [ ! -s "$out/$pic" ]; then
    echo "the screenshot script does not make $pic"
    status=1
  fi
  if [ ! -s "$src/docs/$pic" ]; then
    echo "docs/$pic is missing (run scripts/screenshots.sh)"
    status=1
  fi
done
exit $status
