#!/bin/sh
# Runs a GUI test program as CTest asks: on the offscreen platform, or with
# ORMIX_TEST_DISPLAY=xvfb on a virtual X server of its own (xcb platform), where native
# windows, the browser view and focus behave as on a user's desktop.
# Usage: run-on-display.sh <program> [arguments...]
if [ "${ORMIX_TEST_DISPLAY:-}" != xvfb ]; then
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "run-on-display: xvfb-run is not installed" >&2
  exit 77
fi
export ORMIX_TEST_PLATFORM=xcb
# Many cases start their servers at once: each looks for a free display from a number of its
# own, so they seldom race for one (xvfb-run -a moves on when it loses).
exec xvfb-run -a -n $((200 + $$ % 20000)) -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
