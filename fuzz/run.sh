#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each one for N seconds (default 60) from a
# fresh copy of its seed corpus; the scene fuzzer also gets a seed for every widget type of the
# registry. Fails on the first finding (a sanitizer report, a failed check, a timeout or running
# out of memory); the input that caused it is kept in build-fuzz/findings/. Each run's output is
# kept in build-fuzz/logs/, and the executions and executions per second of every target are
# printed at the end.
#
#   fuzz/run.sh [seconds]
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build-fuzz
targets=(canvas_fuzzer widget_fuzzer png_fuzzer writer_fuzzer decode_fuzzer smallest_fuzzer scene_fuzzer
         text_fuzzer)

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNIC_BUILD_TESTS=OFF -DTARNIC_BUILD_FUZZERS=ON
cmake --build "$build" --target "${targets[@]}" scene_seeds

mkdir -p "$build/findings" "$build/logs"
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  if [[ "$target" == scene_fuzzer ]]; then "$build/fuzz/scene_seeds" "$corpus"; fi
  echo "== $target for $seconds s"
  log="$build/logs/$target.log"
  # Inputs may be 1 KiB long from the start: the long texts, lists and event sequences need it.
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=1024 -len_control=0 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$corpus" 2>&1 | tee "$log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary+=("$(printf '%-14s %12s executions %8s per second' "$target" "$runs" "$rate")")
done
echo "== executions in $seconds s each, no findings"
printf '%s\n' "${summary[@]}"
