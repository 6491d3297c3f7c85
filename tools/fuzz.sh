#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each for SECONDS (default 60), starting from its seed corpus. Prints runs and
# executions per second per target; a finding leaves its input in build-fuzz/findings/<target>/
# and makes the script fail. Keep every such input in fuzz/regressions/<target>/ once mended: the
# normal test run replays it (TestFuzzRegressions).
#
# Usage: tools/fuzz.sh [SECONDS] [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
all=(state actions settings release version minisign form requestline answers)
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

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1
failed=0
summary=()
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  log=build-fuzz/fuzz-$t.log
  mkdir -p "$work" "$findings"
  # New inputs go to the work folder; the seeds stay as they are in the repository.
  if ./build-fuzz/fuzz/stintbar-fuzz-"$t" -max_total_time="$seconds" -max_len=8192 \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
       "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log, input in $findings/)"
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$(printf '%-12s %12s runs %8s exec/s  %s' "$t" "${runs:-?}" "${rate:-?}" "$result")")
done
printf '%s\n' "${summary[@]}"
exit $failed
