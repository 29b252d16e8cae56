#!/usr/bin/env bash
# Opens the example project in the editor. Without a display it says so and checks the
# project on the command line instead (warnings and clocks).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
program="$build/bin/ormixcfg"
example="examples/fennick"

if [ ! -x "$program" ]; then
  echo "run-example: $program is missing; build first (make build)" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-example: no display (DISPLAY and WAYLAND_DISPLAY are empty), so the editor window cannot open."
  echo "run-example: checking $example instead; to see the window anyway: xvfb-run -a $program $example"
  echo
  rc=0
  "$program" --check "$example" || rc=$?
  # 1 only says the project has warnings: that is a result, not a failure.
  [ "$rc" -eq 1 ] && rc=0
  exit "$rc"
fi

exec "$program" "$example"
