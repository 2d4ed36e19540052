#!/bin/sh
# Makes the Debian package of the build and checks its names against those
# Debian's main archive already uses (tools/check-package-names.sh), keeping
# the archive's indexes in the build folder. Skipped, saying why, when the
# mirror is out of reach.
#
#   package_names_test.sh CMAKE_CPACK BUILD_DIR CHECK_SCRIPT
set -u
cpack=$1
build=$2
check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.txt" 2>&1 || {
  echo "cpack failed: $(tail -5 "$work/cpack.txt")"
  exit 1
}
exec "$check" "$work"/deb/*.deb "$build/debian-contents"
