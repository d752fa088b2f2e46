#!/usr/bin/env bash
# Installs tarnic from a build tree into a temporary prefix, then builds and runs the consumer
# against it twice: through find_package and through pkg-config. Usage: run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# A copy of the sources, so that the goldens its tests write land beside the copy.
cp -r "$here" "$work/src"
cmake -S "$work/src" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
(cd "$work" && "$work/cmake/consumer" find-package.png)
python3 "$here/check_png.py" "$work/find-package.png"

pc_dir="$(dirname "$(find "$work/prefix" -name tarnic.pc)")"
# shellcheck disable=SC2046
c++ "$here/consumer.cpp" -o "$work/consumer-pc" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tarnic)
(cd "$work" && "$work/consumer-pc" pkg-config.png)
python3 "$here/check_png.py" "$work/pkg-config.png"

# The compressed pictures, where the package has tarnic-image.
if [[ -f "$pc_dir/tarnic-image.pc" ]]; then
  (cd "$work" && "$work/cmake/consumer-image" find-package-image.png)
  # shellcheck disable=SC2046
  c++ "$here/consumer_image.cpp" -o "$work/consumer-image-pc" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tarnic-image)
  (cd "$work" && "$work/consumer-image-pc" pkg-config-image.png)
fi

# Texts drawn with a real font, where the package has tarnic-text.
if [[ -f "$pc_dir/tarnic-text.pc" ]]; then
  (cd "$work" && "$work/cmake/consumer-text" find-package-text.png)
  # shellcheck disable=SC2046
  c++ "$here/consumer_text.cpp" -o "$work/consumer-text-pc" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tarnic-text)
  (cd "$work" && "$work/consumer-text-pc" pkg-config-text.png)
fi

# Golden tests, where the package has tarnic-testing.
if [[ -f "$pc_dir/tarnic-testing.pc" ]]; then
  mkdir -p "$work/golden-cmake" "$work/golden-pc"
  "$work/cmake/consumer-golden" "$work/golden-cmake"
  # shellcheck disable=SC2046
  c++ "$here/consumer_golden.cpp" -o "$work/consumer-golden-pc" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tarnic-testing)
  "$work/consumer-golden-pc" "$work/golden-pc"
fi

# A GoogleTest golden test under CTest, where the package has its assertions: the update run
# writes the golden beside the test's source, not in the build tree CTest runs in, and says so.
if [[ -x "$work/cmake/consumer-gtest" ]]; then
  knob="$work/src/goldens/knob.png"
  if ctest --test-dir "$work/cmake" -R ConsumerGoldens >/dev/null 2>&1; then
    echo "a golden test without its golden passed"
    exit 1
  fi
  TARNIC_UPDATE_GOLDENS=missing ctest --test-dir "$work/cmake" -R ConsumerGoldens -V \
    >"$work/update.log"
  grep -qF "[ GOLDEN   ] wrote the missing golden picture $knob" "$work/update.log"
  [[ -f "$knob" && ! -e "$work/cmake/goldens" ]]
  ctest --test-dir "$work/cmake" -R ConsumerGoldens >/dev/null
  if TARNIC_UPDATE_GOLDENS=sometimes ctest --test-dir "$work/cmake" -R ConsumerGoldens -V \
    >"$work/bad.log" 2>&1; then
    echo "an update mode the variable does not take passed"
    exit 1
  fi
  grep -qF 'TARNIC_UPDATE_GOLDENS is "sometimes"' "$work/bad.log"
fi

# Scene files, where the package has tarnic-scene.
if [[ -f "$pc_dir/tarnic-scene.pc" ]]; then
  (cd "$work" && "$work/cmake/consumer-scene" find-package-scene.png)
  # shellcheck disable=SC2046
  c++ "$here/consumer_scene.cpp" -o "$work/consumer-scene-pc" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tarnic-scene)
  (cd "$work" && "$work/consumer-scene-pc" pkg-config-scene.png)
fi

# The tarnic tool, where the package has it: its stored picture of a built-in scene is orbisnap's.
tool="$work/prefix/bin/tarnic"
if [[ -x "$tool" ]]; then
  version="$("$tool" --version)"
  if [[ ! "$version" =~ ^tarnic\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "unexpected tarnic --version: $version"
    exit 1
  fi
  (cd "$work" && "$tool" render mp3 --stored -o tool-mp3.png >/dev/null)
  (cd "$work" && "$work/prefix/bin/orbisnap" orbisnap-mp3.png --mp3 >/dev/null)
  cmp "$work/tool-mp3.png" "$work/orbisnap-mp3.png"
fi
