#!/usr/bin/env bash
# Builds a release of Stintbar and packs it twice from the same build:
#   dist/stintbar_<version>_amd64.deb               the Debian package (apt-get install ./…),
#                                                    checked: its AppStream metadata by
#                                                    appstreamcli validate --pedantic, the whole
#                                                    package by lintian, neither may report anything
#   dist/screenshots/<version>/                      the screenshots its metadata names, to publish
#                                                    at STINTBAR_SCREENSHOT_BASE_URL
#   dist/stintbar-<version>-linux-x86_64.tar.gz      the updater's package: the installed tree
#                                                    with its VERSION file
#   dist/stintbar-<version>-linux-x86_64.tar.gz.minisig and dist/release.json
#                                                    when a minisign secret key is given
# Usage: tools/package.sh [--round-trip] [--secret-key FILE] [--url-base URL] [--notes TEXT]
#                         [-- CMAKE_ARGS...]
#   --round-trip  also installs the package with dpkg and removes it again (root, or sudo): every
#                 file it lists must be there, and afterwards nothing of it may be left; skipped
#                 where a stintbar package is already installed, which it never touches
#   --secret-key  minisign secret key that signs the update package (the program's built-in
#                 public key, STINTBAR_UPDATER_PUBKEY, must be its pair)
#   --url-base    where the update server will serve the package (https), for release.json
#   CMAKE_ARGS    build settings such as -DSTINTBAR_API_BASE_URL=… -DSTINTBAR_UPDATER_PUBKEY=…
set -euo pipefail
cd "$(dirname "$0")/.."

secret_key="" url_base="https://stintbar.example.cz/download" notes="" round_trip=""
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --secret-key) secret_key="$2"; shift 2 ;;
    --url-base) url_base="${2%/}"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --round-trip) round_trip=1; shift ;;
    --) shift; cmake_args=("$@"); break ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

bash tools/deps.sh
need=()
for p in lintian dpkg-dev file desktop-file-utils minisign appstream man-db; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build=build-release
# The same compile lines as the test build's (tools/test.sh), so the compiler cache serves both.
export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DSTINTBAR_WERROR=ON -DSTINTBAR_BUILD_TESTS=OFF \
  -DSTINTBAR_BUILD_BENCH=OFF -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=OFF "${launcher[@]}" "${cmake_args[@]}"
# A package never takes its server and sign-in addresses from the environment (anyone who can set
# a user's environment could send the sign-in and the worklogs elsewhere): the settings after --
# must not switch that test option back on, in whatever spelling. CMake's false values pass.
endpoints=$(sed -n 's/^STINTBAR_ENDPOINTS_FROM_ENVIRONMENT:[A-Z]*=//p' "$build/CMakeCache.txt")
case "${endpoints,,}" in
  ""|0|off|no|false|n|ignore|notfound|*-notfound) ;;
  *) echo "tools/package.sh: STINTBAR_ENDPOINTS_FROM_ENVIRONMENT=$endpoints is for test builds" \
       "only; a package must not read its server addresses from the environment" >&2
     exit 2 ;;
esac
cmake --build "$build" -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
mkdir -p dist

echo "== Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
deb="dist/stintbar_${version}_amd64.deb"
cp "$build/stintbar_${version}_amd64.deb" "$deb"
desktop-file-validate data/cz.stintbar.Stintbar.desktop
# What a software centre reads, checked as the package installs it.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
python3 tests/data/check_metainfo.py "$unpacked/usr/share/metainfo/cz.stintbar.desktop.metainfo.xml" \
  docs "$version"
# An error or a warning fails the build; informational tags are printed for the record.
lintian --fail-on error,warning --display-info --suppress-tags-from-file tools/lintian-overrides.txt "$deb"
echo "$deb"

shots="dist/screenshots/$version"
rm -rf dist/screenshots
mkdir -p "$shots"
sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$unpacked/usr/share/metainfo/cz.stintbar.desktop.metainfo.xml" |
  while read -r url; do cp "docs/$(basename "$url")" "$shots/"; done
echo "$shots"

if [ -n "$round_trip" ]; then
  echo "== install and remove"
  if dpkg-query -W -f='${Status}' stintbar 2>/dev/null | grep -q "installed"; then
    echo "a stintbar package is installed here; the round trip leaves it alone"
  else
    bash tools/package-round-trip.sh "$deb"
  fi
fi

echo "== update package"
tarball="dist/stintbar-${version}-linux-x86_64.tar.gz"
cmake -DBUILD_DIR="$build" -DVERSION="$version" -DOUTPUT="$tarball" -P cmake/UpdatePackage.cmake
echo "$tarball"

if [ -n "$secret_key" ]; then
  minisign -S -s "$secret_key" -m "$tarball" -x "$tarball.minisig"
  signature=$(base64 -w0 < "$tarball.minisig")
  python3 - "$version" "$notes" "$url_base/$(basename "$tarball")" "$signature" > dist/release.json <<'PY'
import datetime, json, sys
version, notes, url, signature = sys.argv[1:5]
print(json.dumps({
    "version": version,
    "notes": notes,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {"linux-x86_64": {"url": url, "signature": signature}},
}, indent=2))
PY
  echo "$tarball.minisig"
  echo "dist/release.json:"
  cat dist/release.json
fi
