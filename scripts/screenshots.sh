#!/bin/sh
# Refreshes the pictures of docs/ (or of the folder given) from the example project, on a
# virtual X server (xvfb-run), as a desktop draws them.
# Usage: scripts/screenshots.sh [build folder] [output folder]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
out=${2:-"$here/docs"}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "screenshots: xvfb-run is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
export ORMIX_TEST_PLATFORM=xcb ORMIX_SCREENSHOT_DIR="$out"
# The browser engine refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
  "$1/bin/framework_gui_tests" \
      --gtest_filter="FormLayout.Screenshots:CompareWith.Screenshot:ClockTreePage.Screenshot:GuideScreenshots.*" &&
  "$1/bin/modules_pinout_page" --gtest_filter="PinoutWindow.Screenshot"' sh "$build"
