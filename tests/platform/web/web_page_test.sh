#!/bin/sh
# Makes the web page with the native build's `web` target, then plays it in
# headless Chromium against the native capture tool.
#
#   web_page_test.sh CMAKE BUILD_DIR CAPTURE_FRAMES
set -eu
"$1" --build "$2" --target web
exec node "$(dirname "$0")/web_page_test.mjs" "$2/web" "$3"
