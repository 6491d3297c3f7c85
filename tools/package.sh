#!/usr/bin/env bash
# Builds a release of Stintbar and packs it twice from the same build:
#   dist/stintbar_<version>_amd64.deb               the Debian package (apt-get install ./…)
#   dist/stintbar-<version>-linux-x86_64.tar.gz      the updater's package: the installed tree
#                                                    with its VERSION file
#   dist/stintbar-<version>-linux-x86_64.tar.gz.minisig and dist/release.json
#                                                    when a minisign secret key is given
# Usage: tools/package.sh [--secret-key FILE] [--url-base URL] [--notes TEXT] [-- CMAKE_ARGS...]
#   --secret-key  minisign secret key that signs the update package (the program's built-in
#                 public key, STINTBAR_UPDATER_PUBKEY, must be its pair)
#   --url-base    where the update server will serve the package (https), for release.json
#   CMAKE_ARGS    build settings such as -DSTINTBAR_API_BASE_URL=… -DSTINTBAR_UPDATER_PUBKEY=…
set -euo pipefail
cd "$(dirname "$0")/.."

secret_key="" url_base="https://stintbar.example.cz/download" notes=""
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --secret-key) secret_key="$2"; shift 2 ;;
    --url-base) url_base="${2%/}"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --) shift; cmake_args=("$@"); break ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

bash tools/deps.sh
need=()
for p in lintian dpkg-dev file desktop-file-utils minisign; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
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
desktop-file-validate data/cz.stintbar.desktop.desktop
# Errors fail the build; warnings and notes are printed for the record.
lintian --fail-on error --suppress-tags-from-file tools/lintian-overrides.txt "$deb"
echo "$deb"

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
