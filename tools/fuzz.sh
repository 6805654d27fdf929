#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan + UBSan) in
# build-fuzz/ and runs every one at once for SECONDS (default 60), a job per
# target, each on its seeds from fuzz/corpus/<name>/ and what it found
# before.  Prints per target: runs, coverage (cov/ft of libFuzzer's last
# report) and crashes.  Exits non-zero when a target crashed.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
command -v clang++ >/dev/null || { echo "tools/fuzz.sh needs clang++ (libFuzzer)" >&2; exit 2; }

build="build-fuzz"
cmake -S . -B "$build" -DZIZ_FUZZ=ON -DZIZ_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
targets=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  # The shared support and the tests' plain driver are no targets.
  case "$name" in support | replay_seeds) continue ;; esac
  targets+=("$name")
done

pids=()
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes" "$build/logs"
  # One input that takes longer than this is a finding.  A terminfo entry is
  # read at every start, and any of its strings is worked out in microseconds:
  # a second is slow already (one padded conversion took 1.4 s).
  timeout=10
  case "$name" in terminfo) timeout=1 ;; esac
  # The first directory gains what the run finds; the seeds stay as they are.
  "$build/fuzz_$name" "$corpus" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout="$timeout" -max_len=8192 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" >"$build/logs/$name.log" 2>&1 &
  pids+=("$!")
done

failed=0
i=0
printf '%-16s %12s %8s %8s %8s\n' target runs cov ft crashes
for name in "${targets[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  i=$((i + 1))
  log="$build/logs/$name.log"
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  if [ -z "$runs" ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  fi
  last=$(grep ' cov: ' "$log" | tail -n 1 || true)
  cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  found=$(find "$build/crashes/$name" -type f | wc -l)
  printf '%-16s %12s %8s %8s %8s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "  see $log and $build/crashes/$name/" >&2
  fi
done
exit "$failed"
