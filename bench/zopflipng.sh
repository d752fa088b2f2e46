#!/usr/bin/env bash
# The combined scene's smallest file beside a PNG optimiser that spends seconds on it: zopflipng on
# the stored file orbisnap writes, timed as a program run from start to end, and the encoder's
# Smallest and Best from tarnic-bench, in one run, with absolute times and the ratios the goals are
# stated in. Then what separates the two sizes: zopflipng's own filtered rows and the encoder's,
# each deflated by libdeflate at level 12 (through its C interface), beside zopflipng's stream.
#
#   bench/zopflipng.sh [BUILD_DIR]   (default: build, a Release tree with tarnic-bench, orbisnap
#                                     and tarnic built; zopflipng from apt-get install zopfli)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
bench="$build/tarnic-bench"
runs=5

if [[ ! -x $bench || ! -x $build/tarnic ]]; then
  echo "no $bench or $build/tarnic: cmake --preset release &&" \
    "cmake --build build --target tarnic-bench orbisnap tarnic" >&2
  exit 1
fi
if ! command -v zopflipng >/dev/null; then
  echo "zopflipng is not installed (apt-get install zopfli)" >&2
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
  zopflipng -y "$stored" "$scratch/optimised.png" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
done >"$scratch/zopflipng_ns"

"$bench" --benchmark_filter='^BM_EncodeScene/combined/(Best|Smallest)$' \
  --benchmark_repetitions=$runs --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$scratch/encoder.json" 2>/dev/null

python3 - "$scratch/zopflipng_ns" "$scratch/optimised.png" "$scratch/encoder.json" \
  "$build" <<'PY'
import ctypes, json, statistics, struct, subprocess, sys, tempfile, time, zlib

zopfli_ns = sorted(int(line) for line in open(sys.argv[1]))
zopfli_ms = statistics.median(zopfli_ns) / 1e6
zopfli_file = open(sys.argv[2], "rb").read()
rows = {}
for run in json.load(open(sys.argv[3]))["benchmarks"]:
    if run.get("aggregate_name") != "median":
        continue
    name = run["run_name"].split("/")[-1]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[run["time_unit"]]
    rows[name] = (run["real_time"] * scale, int(run["file_bytes"]))

def image_stream(png):
    at, stream = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            stream += png[at + 8:at + 8 + length]
        at += 12 + length
    return stream

libdeflate = ctypes.CDLL("libdeflate.so.0")
libdeflate.libdeflate_alloc_compressor.restype = ctypes.c_void_p
libdeflate.libdeflate_zlib_compress_bound.restype = ctypes.c_size_t
libdeflate.libdeflate_zlib_compress_bound.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
libdeflate.libdeflate_zlib_compress.restype = ctypes.c_size_t
libdeflate.libdeflate_zlib_compress.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                                ctypes.c_void_p, ctypes.c_size_t]
libdeflate.libdeflate_free_compressor.argtypes = [ctypes.c_void_p]

def level12(raw):
    start = time.perf_counter()
    compressor = libdeflate.libdeflate_alloc_compressor(12)
    bound = libdeflate.libdeflate_zlib_compress_bound(compressor, len(raw))
    out = ctypes.create_string_buffer(bound)
    size = libdeflate.libdeflate_zlib_compress(compressor, raw, len(raw), out, bound)
    libdeflate.libdeflate_free_compressor(compressor)
    return size, (time.perf_counter() - start) * 1e3

zopfli_stream = image_stream(zopfli_file)
zopfli_raw = zlib.decompress(zopfli_stream)
# The encoder's own filtered rows are those of its Best file, whose stream is level 8's.
with tempfile.NamedTemporaryFile(suffix=".png") as best:
    subprocess.run([sys.argv[4] + "/tarnic", "render", "combined", "--best", "-o", best.name],
                   check=True, stdout=subprocess.DEVNULL)
    best_raw = zlib.decompress(image_stream(open(best.name, "rb").read()))

print("combined scene, 1536 x 960: medians of %d runs" % len(zopfli_ns))
print("%-26s %10s %12s" % ("", "bytes", "wall time"))
print("%-26s %10d %9.1f ms   (fastest %.1f ms, slowest %.1f ms)" %
      ("zopflipng (program)", len(zopfli_file), zopfli_ms, zopfli_ns[0] / 1e6,
       zopfli_ns[-1] / 1e6))
for name in ("Smallest", "Best"):
    ms, size = rows[name]
    print("%-26s %10d %9.1f ms   %.4f x zopflipng's time" % ("encode_png " + name, size, ms,
                                                            ms / zopfli_ms))
print()
print("the IDAT streams alone (the chunks around them add %d bytes):" %
      (len(zopfli_file) - len(zopfli_stream)))
print("%-44s %8d bytes" % ("zopflipng's stream of its rows", len(zopfli_stream)))
for label, raw in (("libdeflate level 12 on zopflipng's rows", zopfli_raw),
                   ("libdeflate level 12 on Best's rows", best_raw)):
    size, ms = level12(raw)
    print("%-44s %8d bytes  %7.1f ms" % (label, size, ms))

smallest_ms, smallest_bytes = rows["Smallest"]
def verdict(ok):
    return "met" if ok else "NOT met"
print()
print("Smallest at most %d bytes (zopflipng's): %d bytes, %s" %
      (len(zopfli_file), smallest_bytes, verdict(smallest_bytes <= len(zopfli_file))))
print("Smallest at most 1/10 of zopflipng's time (%.1f ms): %.1f ms = 1/%.1f, %s" %
      (zopfli_ms / 10, smallest_ms, zopfli_ms / smallest_ms, verdict(smallest_ms * 10 <= zopfli_ms)))
PY
