#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each from its seed corpus: for SECONDS (default 60), or in the long mode until it has
# executed RUNS inputs (default 1,000,000) however long that takes. Prints runs, executions per
# second and the time taken per target; a finding leaves its input in build-fuzz/findings/<target>/
# and makes the script fail. Keep every such input in fuzz/regressions/<target>/ once mended: the
# normal test run replays it (TestFuzzRegressions).
#
# Usage: tools/fuzz.sh [SECONDS] [TARGET ...]
#        tools/fuzz.sh --long [RUNS] [TARGET ...]
#        tools/fuzz.sh --build-only [TARGET ...]     (what tools/test.sh does when clang is there)
# FUZZ_PARALLEL=N runs N targets at once (one core each); FUZZ_JOBS=N builds with N jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=time
limit=60
case "${1:-}" in
  --long) mode=runs; limit=1000000; shift
          if [[ "${1:-}" =~ ^[0-9]+$ ]]; then limit=$1; shift; fi ;;
  --build-only) mode=build; shift ;;
  *) if [[ "${1:-}" =~ ^[0-9]+$ ]]; then limit=$1; shift; fi ;;
esac
all=(state actions settings release version minisign form requestline answers deeplink handover)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# clang++ (package clang) and libFuzzer's runtime, which comes with clang's compiler-rt.
if ! command -v clang++ >/dev/null ||
   [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev ||
    { $sudo apt-get update -qq &&
      $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev; }
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTINTBAR_FUZZ=ON \
  -DSTINTBAR_BUILD_TESTS=OFF -DSTINTBAR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"${FUZZ_JOBS:-2}" --target "${targets[@]/#/stintbar-fuzz-}"
[ "$mode" = build ] && exit 0

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1
if [ "$mode" = runs ]; then
  bound=(-runs="$limit")
else
  bound=(-max_total_time="$limit")
fi
# One target: its summary line goes to build-fuzz/fuzz-<target>.result, and it fails on a finding.
fuzz_one() {
  local t=$1 work=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1 log=build-fuzz/fuzz-$1.log
  local start result took runs rate status=0
  mkdir -p "$work" "$findings"
  start=$(date +%s)
  # New inputs go to the work folder; the seeds stay as they are in the repository.
  if ./build-fuzz/fuzz/stintbar-fuzz-"$t" "${bound[@]}" -max_len=8192 \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
       "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log, input in $findings/)"
    status=1
  fi
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  printf '%-12s %12s runs %8s exec/s %7s s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$took" \
    "$result" | tee "build-fuzz/fuzz-$t.result"
  return $status
}

# FUZZ_PARALLEL targets at a time (default 1): each fuzzer process keeps one core busy.
parallel=${FUZZ_PARALLEL:-1}
failed=0
running=0
for t in "${targets[@]}"; do
  rm -f "build-fuzz/fuzz-$t.result"
  if [ "$parallel" -le 1 ]; then
    fuzz_one "$t" || failed=1
    continue
  fi
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
echo "== summary"
for t in "${targets[@]}"; do
  cat "build-fuzz/fuzz-$t.result" 2>/dev/null || echo "$t: no result"
done
exit $failed
