#!/usr/bin/env bash
# Builds the libraries, orbisnap, orbitrace and their in-process tests for WebAssembly (the `web`
# preset, with the text libraries of web/deps.sh), runs the tests under Node, and checks that the WebAssembly orbisnap and orbitrace write
# the three scenes' pictures and traces byte for byte as the native programs of NATIVE_TREE do.
# Usage: web/run.sh [NATIVE_TREE]   (default build-test, where the test workflow builds them)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
native="$(realpath "${1:-build-test}")"
web="$PWD/build-web"
for program in orbisnap orbitrace; do
  [[ -x "$native/$program" ]] || { echo "no native $program in $native" >&2; exit 1; }
done

bash web/deps.sh
cmake --workflow --preset web

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/web"
failures=0
for scene in mp3 video combined; do
  (cd "$work/native" && "$native/orbisnap" "$scene.png" "--$scene" >/dev/null &&
     "$native/orbitrace" "--$scene" >"$scene.trace")
  (cd "$work/web" && node "$web/orbisnap.js" "$scene.png" "--$scene" >/dev/null &&
     node "$web/orbitrace.js" "--$scene" >"$scene.trace")
  for file in "$scene.png" "$scene.trace"; do
    if cmp -s "$work/native/$file" "$work/web/$file"; then
      echo "same bytes from WebAssembly and $native: $file"
    else
      echo "DIFFERS between WebAssembly and $native: $file" >&2
      failures=$((failures + 1))
    fi
  done
done
exit $((failures > 0))
