#!/usr/bin/env bash
# Builds orbisnap and orbitrace with g++ and clang++ at -O0 and -O3, and with g++ for aarch64 (run
# under qemu-user), renders the three scenes and traces them with each build, and checks that every
# build gives the pictures under docs/ byte for byte and the same traces. Usage: run.sh [WORK_DIR]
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
)
scenes=(mp3 video combined)

failures=0
for build in "${builds[@]}"; do
  IFS='|' read -r name compiler flags runner <<<"$build"
  tree="$work/$name"
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_CXX_FLAGS="$flags" -DTARNIC_BUILD_TESTS=OFF -DTARNIC_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$tree" --target orbisnap orbitrace >/dev/null
  for scene in "${scenes[@]}"; do
    # $runner is empty for native builds and one word for the emulated one.
    # shellcheck disable=SC2086
    $runner "$tree/orbisnap" "$tree/out/$scene.png" "--$scene" >/dev/null
    # shellcheck disable=SC2086
    $runner "$tree/orbitrace" "--$scene" >"$tree/out/$scene.trace"
    if ! cmp -s "$tree/out/$scene.png" "docs/$scene.png"; then
      echo "$name: the $scene picture differs from docs/$scene.png"
      failures=$((failures + 1))
    fi
    if [[ "$name" != "${builds[0]%%|*}" ]] &&
       ! cmp -s "$tree/out/$scene.trace" "$work/${builds[0]%%|*}/out/$scene.trace"; then
      echo "$name: the $scene trace differs from the ${builds[0]%%|*} build's"
      failures=$((failures + 1))
    fi
  done
  echo "$name: built and rendered"
done

if ((failures)); then
  echo "$failures differences"
  exit 1
fi
echo "every build rendered the docs pictures byte for byte and traced the same calls"
