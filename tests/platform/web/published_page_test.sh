#!/bin/sh
# Makes the web page, installs it as a folder to publish (the web_page
# component) and plays it from there in headless Chromium, then a changed
# version published into the same folder (tools/publish_web_page.cmake).
#
#   published_page_test.sh CMAKE BUILD_DIR
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" --build "$2" --target web
"$1" --install "$2" --component web_page --prefix "$work/site" >/dev/null
for f in index.html screenshots/playing.png screenshots/landing.png; do
  [ -f "$work/site/$f" ] || { echo "the published page has no $f"; exit 1; }
done
node "$(dirname "$0")/published_page_test.mjs" "$work/site" "$1" "$2/web" \
  "$(dirname "$0")/../../../tools/publish_web_page.cmake"
