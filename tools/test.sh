#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the format check, unit,
# component and end-to-end tests (under Xvfb), then the unit and component tests again in a
# sanitizer build, and last the Debian package: built, checked and installed once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

jobs=$(nproc)
# The compiler cache is shared between checkouts in different folders: paths below the checkout's
# parent are hashed relative to the build folder, and the build folder's own path not at all.
export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
export CTEST_OUTPUT_ON_FAILURE=1

echo "== format check"
bash tools/format.sh --check

echo "== build"
# Optimised as a release, without debug information: that costs a third of the compile time.
# The end-to-end tests point this build's program at their fake servers through the environment.
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=ON
cmake --build build -j "$jobs"

echo "== unit, component and end-to-end tests"
ctest --test-dir build -j "$jobs" --timeout 600

# The fuzzers are built (not run) whenever clang and its libFuzzer runtime are there, so that a
# change that breaks their reduced build shows here and not only at the next fuzzing session. The
# entry functions themselves are part of the build above, replayed by TestFuzzRegressions.
if command -v clang++ >/dev/null && [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a \
     2>/dev/null || true)" ]; then
  echo "== fuzzers (clang): build only"
  FUZZ_JOBS=$jobs bash tools/fuzz.sh --build-only
fi

echo "== sanitizer build (address, undefined): unit, component and view tests"
# It checks the libraries of the tracking core, store, settings, server, placement, links, update,
# host and views through their unit, component and view tests (the end-to-end tests run in the
# first build only). Line tables only (enough for the reports' stack traces) and -O1: a third
# less compile time than full debug information, and the tests run faster.
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -Wno-maybe-uninitialized" \
  -DSTINTBAR_SANITIZE=address,undefined -DSTINTBAR_BUILD_BENCH=OFF -DSTINTBAR_BUILD_E2E=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 600

echo "== package: appstreamcli and lintian report nothing, install and purge leave nothing behind"
# Reuses the compiler cache of the first build: only the link and the packing are new work.
bash tools/package.sh --round-trip
