#!/bin/sh
# Refreshes the pictures of docs/ from the example project: the forms on the offscreen
# platform; the clock tree and the pin-out page on a virtual X server (xvfb-run), as a desktop
# draws them (the pin-out page's browser view is drawn by the display).
# Usage: scripts/screenshots.sh [build folder]   (default: build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
QT_QPA_PLATFORM=offscreen ORMIX_SCREENSHOT_DIR="$here/docs" \
    "$build/bin/framework_gui_tests" --gtest_filter='FormLayout.Screenshots:CompareWith.Screenshot'
ORMIX_TEST_PLATFORM=xcb ORMIX_SCREENSHOT_DIR="$here/docs" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bin/framework_gui_tests" --gtest_filter='ClockTreePage.Screenshot'
ORMIX_TEST_PLATFORM=xcb ORMIX_SCREENSHOT_DIR="$here/docs" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bin/modules_pinout_page" --gtest_filter='PinoutWindow.Screenshot'
