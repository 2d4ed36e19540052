#!/bin/sh
# Makes the web page with the native build's `web` target, then plays it in
# headless Firefox against the native capture tool.
#
#   firefox_page_test.sh CMAKE BUILD_DIR CAPTURE_FRAMES
set -eu
"$1" --build "$2" --target web
exec node --experimental-websocket "$(dirname "$0")/firefox_page_test.mjs" "$2/web" "$3"
