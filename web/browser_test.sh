#!/usr/bin/env bash
# Runs the playground in headless Chromium against the native tarnic tool of NATIVE_TREE:
# installs puppeteer-core into web/node_modules from web/package-lock.json, builds the text
# libraries (web/deps.sh) and the page into build-web/playground, and runs web/browser_test.mjs,
# which saves screenshots beside the page (after its interactions, and at 1280 x 800 and
# 1024 x 600).
# Usage: web/browser_test.sh [NATIVE_TREE]   (default build-test; needs Chromium at
# /usr/bin/chromium, or the path in CHROMIUM)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
native="$(realpath "${1:-build-test}")"
[[ -x "$native/tarnic" ]] || { echo "no native tarnic in $native" >&2; exit 1; }

npm ci --prefix web --no-audit --no-fund --loglevel=error
bash web/deps.sh
[[ -f build-web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build build-web --target tarnic-playground tarnic-playground-text
node web/browser_test.mjs build-web/playground "$native/tarnic" build-web/playground-screenshot.png
