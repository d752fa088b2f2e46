#!/usr/bin/env bash
# Builds orbisnap, orbitrace, input_scripts and elementary_digests with g++ and clang++ at -O0 and
# -O3, with g++ for aarch64 and for 32-bit x86 with SSE2 arithmetic (both run under qemu-user), and
# for Windows x64 (mingw-w64, run under wine64), renders the three scenes and traces them with each
# build, plays input_scripts' 960 random input scripts, and checks that every build gives the pixels
# of the pictures under docs/ in the same bytes, the same traces, for every script the line recorded
# in tests/reproducible/input_scripts.expected, and the digests of the elementary functions' results
# recorded in tests/reproducible/elementary_digests.expected.
# Usage: run.sh [WORK_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
work="${1:-build-reproducible}"
mkdir -p "$work"

# name, compiler, flags, the command that runs its programs
builds=(
  "gcc-O0|g++|-O0|"
  "gcc-O3|g++|-O3|"
  "clang-O0|clang++|-O0|"
  "clang-O3|clang++|-O3|"
  "aarch64-gcc-O2|aarch64-linux-gnu-g++|-O2 -static|qemu-aarch64"
  "i686-sse2-gcc-O2|i686-linux-gnu-g++|-O2 -static -msse2 -mfpmath=sse|qemu-i386"
  "windows-x64-gcc-O2|cmake/toolchains/mingw-w64-x86_64.cmake|-O2|wine_run"
)
scenes=(mp3 video combined)
reference="${builds[0]%%|*}"
recorded_scripts=tests/reproducible/input_scripts.expected

# The seed of the first line where two outputs of input_scripts differ: line N holds seed N - 1,
# and a missing line counts as differing.
first_differing_seed() {
  awk -v other="$2" '
    (getline theirs < other) <= 0 || $0 != theirs { print FNR - 1; found = 1; exit }
    END { if (!found) print NR }' "$1"
}

# The Windows build's programs run under wine64, quietly, in a prefix made for this run and removed
# once wine's server has let go of it. A build names its compiler, or the toolchain file that
# picks one.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=d;mshtml=d" WINEPREFIX
WINEPREFIX="$(mktemp -d)"
trap '/usr/lib/wine/wineserver -w; rm -rf "$WINEPREFIX"' EXIT
wine_run() { /usr/lib/wine/wine64 "$1.exe" "${@:2}"; }
compiler_option() {
  if [[ "$1" == *.cmake ]]; then
    echo "-DCMAKE_TOOLCHAIN_FILE=$1"
  else
    echo "-DCMAKE_CXX_COMPILER=$1"
  fi
}

failures=0
for build in "${builds[@]}"; do
  IFS='|' read -r name compiler flags runner <<<"$build"
  tree="$work/$name"
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=None "$(compiler_option "$compiler")" \
    -DCMAKE_CXX_FLAGS="$flags" -DTARNIC_BUILD_TESTS=OFF -DTARNIC_BUILD_BENCHMARKS=OFF \
    -DTARNIC_BUILD_IMAGE=OFF -DTARNIC_BUILD_REPRODUCIBLE=ON >/dev/null
  cmake --build "$tree" --target orbisnap orbitrace input_scripts elementary_digests >/dev/null
  for scene in "${scenes[@]}"; do
    # $runner is empty for native builds and one word for the emulated one.
    # shellcheck disable=SC2086
    $runner "$tree/orbisnap" "$tree/out/$scene.png" "--$scene" >/dev/null
    # shellcheck disable=SC2086
    $runner "$tree/orbitrace" "--$scene" >"$tree/out/$scene.trace"
    # The pictures under docs/ are compressed: the first build's has their pixels, and every
    # other build writes the first build's file byte for byte.
    if [[ "$name" == "$reference" ]]; then
      if ! python3 tests/reproducible/same_pixels.py "$tree/out/$scene.png" "docs/$scene.png"; then
        echo "$name: the $scene picture differs from docs/$scene.png"
        failures=$((failures + 1))
      fi
    elif ! cmp -s "$tree/out/$scene.png" "$work/$reference/out/$scene.png"; then
      echo "$name: the $scene picture differs from the $reference build's"
      failures=$((failures + 1))
    fi
    if [[ "$name" != "$reference" ]] &&
       ! cmp -s "$tree/out/$scene.trace" "$work/$reference/out/$scene.trace"; then
      echo "$name: the $scene trace differs from the $reference build's"
      failures=$((failures + 1))
    fi
  done
  # The first build is held to the recorded lines, every other build to the first build's.
  scripts="$tree/out/input_scripts.txt"
  if [[ "$name" == "$reference" ]]; then
    expected="$recorded_scripts"
    source_of_expected="$recorded_scripts"
  else
    expected="$work/$reference/out/input_scripts.txt"
    source_of_expected="the $reference build's"
  fi
  # shellcheck disable=SC2086
  if ! $runner "$tree/input_scripts" >"$scripts"; then
    echo "$name: input_scripts failed"
    failures=$((failures + 1))
  elif ! cmp -s "$scripts" "$expected"; then
    echo "$name: input_scripts differs from $source_of_expected, first at seed" \
      "$(first_differing_seed "$scripts" "$expected")"
    failures=$((failures + 1))
  fi
  # Every build prints the recorded digests of the elementary functions' results.
  # shellcheck disable=SC2086
  if ! $runner "$tree/elementary_digests" >"$tree/out/elementary_digests.txt" ||
     ! cmp -s "$tree/out/elementary_digests.txt" tests/reproducible/elementary_digests.expected; then
    echo "$name: elementary_digests differs from tests/reproducible/elementary_digests.expected"
    failures=$((failures + 1))
  fi
  echo "$name: built, rendered and played the input scripts"
done

if ((failures)); then
  echo "$failures differences"
  exit 1
fi
echo "every build rendered the docs pictures' pixels in the same bytes, traced the same calls and" \
  "printed the recorded line for every input script"
