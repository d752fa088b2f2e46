#!/usr/bin/env bash
# The paint of each scene with the core's elementary functions (tarnic-bench) and with the
# platform's (tarnic-bench-platform-math), the two programs taking turns so that both see the same
# machine, and the median of every repetition of each.
# Usage: elementary_paint.sh [BUILD_DIR] [ROUNDS] [CPU]
#   BUILD_DIR a Release tree with both programs built (default build-bench), ROUNDS turns of each
#   (default 5), CPU the one core to pin them to (default 13).
set -euo pipefail
build="${1:-build-bench}"
rounds="${2:-5}"
cpu="${3:-13}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  for program in tarnic-bench tarnic-bench-platform-math; do
    taskset -c "$cpu" "$build/$program" --benchmark_filter='^BM_PaintScene/' \
      --benchmark_repetitions=3 --benchmark_out="$work/$program-$round.json" \
      --benchmark_out_format=json >/dev/null 2>&1
  done
done
python3 - "$work" <<'PY'
import glob, json, os, statistics, sys
times = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    program = os.path.basename(path).rsplit("-", 1)[0]
    for row in json.load(open(path))["benchmarks"]:
        if row.get("run_type") == "iteration":
            times.setdefault((row["run_name"], program), []).append(row["real_time"] / 1000)
print("| Paint | library's functions | platform's | ratio |")
print("|---|---|---|---|")
for name in sorted({name for name, _ in times}):
    ours = statistics.median(times[(name, "tarnic-bench")])
    theirs = statistics.median(times[(name, "tarnic-bench-platform-math")])
    print(f"| {name} | {ours:.1f} us | {theirs:.1f} us | {ours / theirs:.3f} x |")
PY
