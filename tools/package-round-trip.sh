#!/usr/bin/env bash
# Installs a Stintbar package with dpkg and purges it again. While installed, every path the
# package lists is on the disk, nothing else has appeared, and the program and its manual page
# answer; once purged, the file system is as it was (the paths under /usr, /etc and /opt). The
# caches that other packages' triggers keep, the desktop entries' MIME cache and the icon cache,
# are theirs: a trigger may make one the first time a package gives it work, and keeps it.
# Usage: tools/package-round-trip.sh DEB   (as root, or with sudo; tools/package.sh --round-trip
#        calls it only where no stintbar package is installed)
set -euo pipefail
deb=$1
sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
snapshot() {
  find /usr /etc /opt -xdev 2>/dev/null | grep -v -e '/mimeinfo\.cache$' -e '/icon-theme\.cache$' |
    LC_ALL=C sort
}
fail() { echo "round trip: $*" >&2; exit 1; }

snapshot > "$work/before"
$sudo dpkg -i "$deb" >/dev/null
# From here on, a failed check still takes the package away again.
trap '$sudo dpkg --purge stintbar >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -L stintbar | LC_ALL=C sort > "$work/listed"
snapshot > "$work/installed"

while read -r path; do
  [ -e "$path" ] || fail "listed but not installed: $path"
done < "$work/listed"
stray=$(LC_ALL=C comm -13 "$work/before" "$work/installed" | LC_ALL=C comm -23 - "$work/listed")
[ -z "$stray" ] || fail "installed but not the package's: $stray"
[ "$(/usr/bin/stintbar --version)" = "Stintbar $(dpkg-deb -f "$deb" Version)" ] ||
  fail "the installed program answers --version with: $(/usr/bin/stintbar --version)"
[ "$(man -w stintbar)" = /usr/share/man/man1/stintbar.1.gz ] || fail "man stintbar finds no page"
files=$(grep -c . "$work/listed")

$sudo dpkg --purge stintbar >/dev/null
trap 'rm -rf "$work"' EXIT
snapshot > "$work/after"
left=$(LC_ALL=C comm -13 "$work/before" "$work/after")
gone=$(LC_ALL=C comm -23 "$work/before" "$work/after")
[ -z "$left" ] || fail "left behind after purging: $left"
[ -z "$gone" ] || fail "gone after installing and purging: $gone"
echo "installed and purged: $files paths listed, none missing, nothing stray, nothing left"
