#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each one for N seconds (default 60) from a
# fresh copy of its seed corpus. Fails on the first finding (a sanitizer report, a failed check, a
# timeout or running out of memory); the input that caused it is kept in build-fuzz/findings/.
#
#   fuzz/run.sh [seconds]
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build-fuzz
targets=(canvas_fuzzer widget_fuzzer png_fuzzer writer_fuzzer decode_fuzzer scene_fuzzer text_fuzzer)

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNIC_BUILD_TESTS=OFF -DTARNIC_BUILD_FUZZERS=ON
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "== $target for $seconds s"
  # Inputs may be 1 KiB long from the start: the long texts, lists and event sequences need it.
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=1024 -len_control=0 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus"
done
