#!/bin/sh
# Refreshes the pictures of docs/ from the example project on the offscreen platform.
# Usage: scripts/screenshots.sh [build folder]   (default: build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
QT_QPA_PLATFORM=offscreen ORMIX_SCREENSHOT_DIR="$here/docs" \
    "$build/bin/framework_gui_tests" --gtest_filter='FormLayout.Screenshots:CompareWith.Screenshot'
