#!/usr/bin/env bash
# The combined scene's smallest file beside a PNG optimiser that spends seconds on it: zopflipng on
# the stored file orbisnap writes, timed as a program run from start to end, and the encoder's
# Smallest and Best from tarnic-bench, interleaved run by run, with absolute times and the ratios
# the goals are stated in. Then what separates the two sizes: zopflipng's own filtered rows and
# Smallest's, each deflated by libdeflate at level 12 (through its C interface; on Smallest's rows
# this is the floor of any filtering that libdeflate deflates), and by zopfli, zopflipng's own
# deflater, at one iteration, beside zopflipng's stream.
#
#   taskset -c 12 bench/zopflipng.sh [BUILD_DIR]
#     (default: build, a Release tree with tarnic-bench, orbisnap and tarnic built; zopflipng and
#     zopfli from apt-get install zopfli; pin to a benchmark core, which the output names)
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

# Run by run: the optimiser's wall time in nanoseconds, one a line, its output replaced each run;
# then one repetition of Best and Smallest.
for ((run = 0; run < runs; ++run)); do
  rm -f "$scratch/optimised.png"
  start=$(date +%s%N)
  zopflipng -y "$stored" "$scratch/optimised.png" >/dev/null
  end=$(date +%s%N)
  echo $((end - start)) >>"$scratch/zopflipng_ns"
  "$bench" --benchmark_filter='^BM_EncodeScene/combined/(Best|Smallest)$' \
    --benchmark_format=json >"$scratch/encoder_$run.json" 2>/dev/null
done

python3 - "$scratch/zopflipng_ns" "$scratch/optimised.png" "$scratch" "$build" <<'PY'
import ctypes, glob, json, os, statistics, struct, subprocess, sys, tempfile, time, zlib

zopfli_ns = sorted(int(line) for line in open(sys.argv[1]))
zopfli_ms = statistics.median(zopfli_ns) / 1e6
zopfli_file = open(sys.argv[2], "rb").read()
times, sizes = {}, {}
for path in glob.glob(sys.argv[3] + "/encoder_*.json"):
    for run in json.load(open(path))["benchmarks"]:
        name = run["run_name"].split("/")[-1]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[run["time_unit"]]
        times.setdefault(name, []).append(run["real_time"] * scale)
        sizes[name] = int(run["file_bytes"])
rows = {name: (statistics.median(times[name]), sizes[name]) for name in times}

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

def zopfli(raw):
    with tempfile.NamedTemporaryFile() as rows_file:
        rows_file.write(raw)
        rows_file.flush()
        start = time.perf_counter()
        out = subprocess.run(["zopfli", "--zlib", "--i1", "-c", rows_file.name], check=True,
                             stdout=subprocess.PIPE).stdout
        return len(out), (time.perf_counter() - start) * 1e3

zopfli_stream = image_stream(zopfli_file)
zopfli_raw = zlib.decompress(zopfli_stream)
# Smallest's filtered rows, from its file.
with tempfile.NamedTemporaryFile(suffix=".png") as smallest:
    subprocess.run([sys.argv[4] + "/tarnic", "render", "combined", "--smallest", "-o",
                    smallest.name], check=True, stdout=subprocess.DEVNULL)
    smallest_raw = zlib.decompress(image_stream(open(smallest.name, "rb").read()))

print("combined scene, 1536 x 960: medians of %d interleaved runs on core(s) %s" %
      (len(zopfli_ns), ",".join(str(core) for core in sorted(os.sched_getaffinity(0)))))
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
for label, raw in (("zopflipng's rows", zopfli_raw), ("Smallest's rows", smallest_raw)):
    for deflater, run in (("libdeflate level 12", level12), ("zopfli, 1 iteration", zopfli)):
        size, ms = run(raw)
        print("%-44s %8d bytes  %7.1f ms" % (deflater + " on " + label, size, ms))

smallest_ms, smallest_bytes = rows["Smallest"]
def verdict(ok):
    return "met" if ok else "NOT met"
print()
print("Smallest at most %d bytes (zopflipng's): %d bytes, %s" %
      (len(zopfli_file), smallest_bytes, verdict(smallest_bytes <= len(zopfli_file))))
print("Smallest at most 1/10 of zopflipng's time (%.1f ms): %.1f ms = 1/%.1f, %s" %
      (zopfli_ms / 10, smallest_ms, zopfli_ms / smallest_ms, verdict(smallest_ms * 10 <= zopfli_ms)))
PY
