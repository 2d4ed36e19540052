#!/bin/sh
# Checks that no file of a Debian package is one that a package of Debian's
# main archive (bookworm) ships, and that no command or manual page of it
# takes a name one of those packages uses for its own. The archive's
# Contents indexes come from the mirror apt already uses, checked against the
# release file apt trusts (its signature verified with Debian's archive
# keyring), and are kept in CACHE_DIR for the next run.
#
#   tools/check-package-names.sh DEB [CACHE_DIR]
#
# Exit codes: 0 no clash, 1 a clash (each named), 2 a usage error, 77 the
# mirror or the tools to reach it are not at hand (the reason is said).
set -u
suite=bookworm
skip=77

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DEB [CACHE_DIR]" >&2
  exit 2
fi
deb=$1
cache=${2:-${XDG_CACHE_HOME:-$HOME/.cache}/vga_demos/contents}
[ -f "$deb" ] || {
  echo "$0: no package at $deb" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in apt-get /usr/lib/apt/apt-helper gpgv dpkg-deb; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed"
    exit $skip
  }
done
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || {
  echo "skipped: no Debian archive keyring at $keyring"
  exit $skip
}

# The Debian mirror apt fetches its package lists from, as apt itself names it.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 2>/dev/null |
  grep '/debian/$' | head -n 1)
[ -n "$mirror" ] || {
  echo "skipped: apt names no Debian mirror (apt-get indextargets)"
  exit $skip
}

fetch() { # URI FILE [HASH]
  /usr/lib/apt/apt-helper -q download-file "$@" >"$work/fetch.txt" 2>&1
}
fetch "${mirror}dists/$suite/InRelease" "$work/InRelease" || {
  echo "skipped: the mirror is out of reach: $(grep -A1 '^Err:' "$work/fetch.txt" | tail -n 1 | sed 's/^ *//')"
  exit $skip
}
gpgv --quiet --keyring "$keyring" --output "$work/Release" "$work/InRelease" 2>"$work/gpgv.txt" || {
  echo "$0: the mirror's release file for $suite is not signed by Debian's archive key: $(cat "$work/gpgv.txt")" >&2
  exit 1
}

mkdir -p "$cache" || exit 2
indexes=""
for name in Contents-amd64.gz Contents-all.gz; do
  # The SHA256 section of the release file lists "HASH SIZE main/NAME".
  hash=$(awk -v file="main/$name" '/^SHA256:/ { in_sha = 1; next } /^[^ ]/ { in_sha = 0 }
    in_sha && $3 == file { print $1 }' "$work/Release")
  [ -n "$hash" ] || {
    echo "$0: the release file of $suite lists no main/$name" >&2
    exit 1
  }
  kept=$cache/$suite-$hash-$name
  if [ ! -f "$kept" ]; then
    fetch "${mirror}dists/$suite/main/$name" "$kept.partial-$$" "SHA256:$hash" || {
      rm -f "$kept.partial-$$"
      if grep -q 'Hash Sum mismatch' "$work/fetch.txt"; then
        echo "$0: main/$name from the mirror is not the one its signed release file names" >&2
        exit 1
      fi
      echo "skipped: main/$name could not be fetched: $(grep -A1 '^Err:' "$work/fetch.txt" | tail -n 1 | sed 's/^ *//')"
      exit $skip
    }
    mv "$kept.partial-$$" "$kept" || exit 1
  fi
  indexes="$indexes $kept"
done

# Every file and link the package holds, as the indexes write paths
# (usr/bin/NAME); and what would take a name of ours: a command anywhere on
# the path, a manual page in any section or language.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' >"$work/files.txt"
[ -s "$work/files.txt" ] || {
  echo "$0: $deb holds no files" >&2
  exit 1
}
# shellcheck disable=SC2086
zcat $indexes | awk '
  NR == FNR {
    ours[$0] = 1
    if ($0 ~ /^usr\/bin\//) { name = $0; sub(/.*\//, "", name); command[name] = 1 }
    next
  }
  { path = $1; name = path; sub(/.*\//, "", name) }
  path in ours { print; next }
  path ~ /^(usr\/)?(local\/)?(s?bin|games)\// && name in command { print; next }
  path ~ /^usr\/share\/man\/([^\/]*\/)?man[0-9]\// { sub(/\..*/, "", name); if (name in command) print }
' "$work/files.txt" - >"$work/clashes.txt" || exit 1
if [ -s "$work/clashes.txt" ]; then
  echo "$(basename "$deb") takes names that Debian's $suite main already uses (path, packages):"
  cat "$work/clashes.txt"
  exit 1
fi
echo "$(basename "$deb"): none of its $(wc -l <"$work/files.txt") files, commands or manual pages is in Debian's $suite main ($(echo "$indexes" | wc -w) Contents indexes from $mirror)"
