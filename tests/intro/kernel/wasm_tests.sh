#!/bin/sh
# Builds the filter's tests for the page (WebAssembly's vectors) in the
# native build's page build, then runs them in Node.
#
#   wasm_tests.sh CMAKE BUILD_DIR
set -eu
"$1" --build "$2" --target web
NODE_PATH=/usr/share/nodejs "$1" --build "$2/web-build" --target intro_kernel_wasm_tests
cd "$2/web-build"
exec node intro_kernel_wasm_tests.js
