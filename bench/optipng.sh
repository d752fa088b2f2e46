#!/usr/bin/env bash
# The combined scene's files beside a PNG optimiser: `optipng -o2` on the stored file orbisnap
# writes, timed as a program run from start to end, and the encoder's three compressions from
# tarnic-bench, each with absolute times and the ratios the goals are stated in.
#
#   bench/optipng.sh [BUILD_DIR]     (default: build, a Release tree with tarnic-bench and
#                                     orbisnap built)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
bench="$build/tarnic-bench"
runs=7

if [[ ! -x $bench ]]; then
  echo "no $bench: cmake --preset release && cmake --build build --target tarnic-bench" >&2
  exit 1
fi
if ! command -v optipng >/dev/null; then
  echo "optipng is not installed (apt-get install optipng)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stored="$scratch/combined.png"
"$build/orbisnap" "$stored" --combined >/dev/null

# Wall times of the optimiser in nanoseconds, one a line; its output replaced each run.
for ((run = 0; run < runs; ++run)); do
  rm -f "$scratch/optimised.png"
  start=$(date +%s%N)
  optipng -quiet -o2 -out "$scratch/optimised.png" "$stored"
  end=$(date +%s%N)
  echo $((end - start))
done >"$scratch/optipng_ns"
optipng_bytes=$(stat -c %s "$scratch/optimised.png")

"$bench" --benchmark_filter='^BM_EncodeScene/combined/(Stored|Fast|Best)$' \
  --benchmark_repetitions=$runs --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$scratch/encoder.json" 2>/dev/null

python3 - "$scratch/optipng_ns" "$optipng_bytes" "$scratch/encoder.json" <<'PY'
import json, statistics, sys

optipng_ns = sorted(int(line) for line in open(sys.argv[1]))
optipng_ms = statistics.median(optipng_ns) / 1e6
optipng_bytes = int(sys.argv[2])
rows = {}
for run in json.load(open(sys.argv[3]))["benchmarks"]:
    if run.get("aggregate_name") != "median":
        continue
    name = run["run_name"].split("/")[-1]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[run["time_unit"]]
    rows[name] = (run["real_time"] * scale, int(run["file_bytes"]))

print("combined scene, 1536 x 960: medians of %d runs" % len(optipng_ns))
print("%-22s %10s %12s" % ("", "bytes", "wall time"))
print("%-22s %10d %9.2f ms   (fastest %.2f ms, slowest %.2f ms)" %
      ("optipng -o2 (program)", optipng_bytes, optipng_ms, optipng_ns[0] / 1e6,
       optipng_ns[-1] / 1e6))
for name in ("Best", "Fast", "Stored"):
    ms, size = rows[name]
    print("%-22s %10d %9.3f ms   %.4f x optipng's time" % ("encode_png " + name, size, ms,
                                                            ms / optipng_ms))
best_ms, best_bytes = rows["Best"]
fast_ms, fast_bytes = rows["Fast"]
stored_ms = rows["Stored"][0]
def verdict(ok):
    return "met" if ok else "NOT met"
print()
print("Best at most %d bytes (optipng's): %d bytes, %s" %
      (optipng_bytes, best_bytes, verdict(best_bytes <= optipng_bytes)))
print("Best at most 1/20 of optipng's time (%.2f ms): %.3f ms = 1/%.1f, %s" %
      (optipng_ms / 20, best_ms, optipng_ms / best_ms, verdict(best_ms * 20 <= optipng_ms)))
print("Fast at most 2 x Stored's time (%.3f ms): %.3f ms = %.2f x, %s" %
      (2 * stored_ms, fast_ms, fast_ms / stored_ms, verdict(fast_ms <= 2 * stored_ms)))
print("Fast at most 100 kB: %d bytes, %s" % (fast_bytes, verdict(fast_bytes <= 100000)))
PY
