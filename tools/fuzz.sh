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

# libFuzzer's runtime comes with clang's compiler-rt.
if ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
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
failed=0
summary=()
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  log=build-fuzz/fuzz-$t.log
  mkdir -p "$work" "$findings"
  start=$(date +%s)
  # New inputs go to the work folder; the seeds stay as they are in the repository.
  if ./build-fuzz/fuzz/stintbar-fuzz-"$t" "${bound[@]}" -max_len=8192 \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
       "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log, input in $findings/)"
    failed=1
  fi
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$(printf '%-12s %12s runs %8s exec/s %7s s  %s' "$t" "${runs:-?}" "${rate:-?}" \
    "$took" "$result")")
  echo "${summary[-1]}"
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
