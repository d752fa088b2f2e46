#!/usr/bin/env bash
# Builds FreeType, HarfBuzz and FriBidi for WebAssembly from Debian's signed source packages, at
# exactly the versions of the native -dev packages, so that the page rasterises and shapes text as
# the native tarnic does. The static libraries and headers are cached in a folder keyed by those
# versions, Emscripten's version and this script, and build-web-deps in the source tree points at
# it (the web preset looks there).
# Usage: web/deps.sh   (as root when the deb-src entry or the sources must be fetched;
# TARNIC_WEB_DEPS_CACHE sets the cache, default ${XDG_CACHE_HOME:-~/.cache}/tarnic/web-deps)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source_tree="$PWD"

# Source package, native -dev package: the versions must agree.
packages=(freetype:libfreetype-dev harfbuzz:libharfbuzz-dev fribidi:libfribidi-dev)

die() {
  echo "web/deps.sh: $*${work:+ (logs in $work)}" >&2
  exit 1
}

native_version() {
  dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null |
    sed -n 's/^install ok installed //p'
}

declare -A version
for entry in "${packages[@]}"; do
  source_package="${entry%%:*}"
  dev_package="${entry#*:}"
  version[$source_package]="$(native_version "$dev_package")"
  [[ -n "${version[$source_package]}" ]] ||
    die "$dev_package is not installed: its version decides which $source_package to build"
done
emcc_version="$(emcc -dumpversion)"
script_hash="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)"
key="freetype-${version[freetype]}_harfbuzz-${version[harfbuzz]}_fribidi-${version[fribidi]}"
key="${key}_emcc-${emcc_version}_${script_hash}"
cache_root="${TARNIC_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnic/web-deps}"
prefix="$cache_root/$key"

link_prefix() {
  ln -sfn "$prefix" "$source_tree/build-web-deps"
  echo "web dependencies: $prefix"
}

if [[ -f "$prefix/.complete" ]]; then
  link_prefix
  exit 0
fi

# --- The source packages -----------------------------------------------------------------------

# A deb-src twin of every entry of Debian's archive among the configured sources (deb822 files,
# else the one-line sources.list), in a file of its own, so that `apt-get source` fetches from the
# same signed archives as the binary packages.
deb_src_file=/etc/apt/sources.list.d/tarnic-deb-src.sources

write_deb_src_entries() {
  local out="" file
  shopt -s nullglob
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ "$file" == "$deb_src_file" ]] && continue
    grep -q '^Types:.*\bdeb\b' "$file" || continue
    grep -q '^URIs:.*debian' "$file" || continue
    out+="$(sed -e 's/^Types:.*/Types: deb-src/' "$file")"$'\n\n'
  done
  if [[ -n "$out" ]]; then
    printf '# Written by tarnic web/deps.sh: the source packages of the configured suites.\n%s' \
      "$out" >"$deb_src_file.new"
    mv "$deb_src_file.new" "$deb_src_file"
    return
  fi
  local list=/etc/apt/sources.list.d/tarnic-deb-src.list
  [[ -f /etc/apt/sources.list ]] && grep -q '^deb .*debian' /etc/apt/sources.list ||
    die "no entry of Debian's archive in /etc/apt/sources.list or /etc/apt/sources.list.d/"
  { echo "# Written by tarnic web/deps.sh: the source packages of the configured suites."
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list
  } >"$list.new"
  mv "$list.new" "$list"
}

# The version apt would fetch of source package $1, empty when apt knows none.
source_candidate() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

# Whether apt knows source package $1 at the native version.
source_known() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | grep -Fx "Version: ${version[$1]}" >/dev/null
}

sources_known() {
  local source_package
  for source_package in "${!version[@]}"; do
    source_known "$source_package" || return 1
  done
}

if ! sources_known; then
  [[ "$(id -u)" == 0 ]] ||
    die "apt knows no source packages of the native versions; run this once as root"
  write_deb_src_entries
  apt-get update -q
fi
for source_package in "${!version[@]}"; do
  source_known "$source_package" ||
    die "apt offers $source_package $(source_candidate "$source_package"), not the native" \
        "${version[$source_package]}: build with the same version or install matching -dev packages"
done

work="$cache_root/work-$key"
rm -rf "$work"
mkdir -p "$work"

# apt-get source checks the archive's signed release file and, through it, the checksums of the
# .dsc and of every tarball before anything is unpacked (dpkg-source checks the .dsc's own
# signature too where a Debian keyring is installed).
fetch_source() {
  local source_package="$1"
  (cd "$work" && apt-get source -q --only-source "$source_package=${version[$source_package]}" \
     >"$work/$source_package-fetch.log" 2>&1) ||
    { cat "$work/$source_package-fetch.log" >&2; die "cannot fetch $source_package"; }
  local upstream="${version[$source_package]#*:}"
  upstream="${upstream%-*}"
  upstream="${upstream%+dfsg*}"
  local dir
  dir="$(find "$work" -maxdepth 1 -type d -name "$source_package-$upstream*" -print -quit)"
  [[ -n "$dir" ]] || die "apt-get source left no $source_package-$upstream folder"
  local unpacked
  unpacked="$(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version)"
  [[ "$unpacked" == "${version[$source_package]}" ]] ||
    die "apt-get source unpacked $source_package $unpacked, not ${version[$source_package]}"
  echo "$dir"
}

# --- The builds ---------------------------------------------------------------------------------

# Meson cross-builds for Emscripten; the generators FriBidi runs at build time use the host's cc.
cross_file="$work/emscripten.cross"
cat >"$cross_file" <<CROSS
[binaries]
c = 'emcc'
cpp = 'em++'
ar = 'emar'
ranlib = 'emranlib'
pkgconfig = 'pkg-config'

[built-in options]
c_args = ['-Os', '-ffp-contract=off']
cpp_args = ['-Os', '-ffp-contract=off']
default_library = 'static'
buildtype = 'plain'

[properties]
needs_exe_wrapper = true

[host_machine]
system = 'emscripten'
cpu_family = 'wasm32'
cpu = 'wasm32'
endian = 'little'
CROSS

# Only the prefix's own .pc files, never the host's.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
export NODE_PATH=/usr/share/nodejs  # Emscripten's tools need acorn from there

# Configures source folder $1 with the remaining meson options, builds its library target and
# installs it into the prefix.
meson_build() {
  local dir="$1" name
  name="$(basename "$dir")"
  shift
  echo "building $name"
  meson setup "$work/build-$name" "$dir" --cross-file "$cross_file" --prefix "$prefix" \
    --libdir lib "$@" >"$work/$name-configure.log" 2>&1 ||
    { tail -40 "$work/$name-configure.log" >&2; die "cannot configure $name"; }
  meson compile -C "$work/build-$name" >"$work/$name-build.log" 2>&1 ||
    { tail -40 "$work/$name-build.log" >&2; die "cannot build $name"; }
  meson install -C "$work/build-$name" >"$work/$name-install.log" 2>&1 ||
    { tail -40 "$work/$name-install.log" >&2; die "cannot install $name"; }
}

# Configures source folder $1 with Emscripten's CMake and the remaining options, builds it and
# installs it into the prefix.
cmake_build() {
  local dir="$1" name
  name="$(basename "$dir")"
  shift
  echo "building $name"
  emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DBUILD_SHARED_LIBS=OFF "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@" \
    >"$work/$name-configure.log" 2>&1 ||
    { tail -40 "$work/$name-configure.log" >&2; die "cannot configure $name"; }
  cmake --build "$work/build-$name" >"$work/$name-build.log" 2>&1 ||
    { tail -40 "$work/$name-build.log" >&2; die "cannot build $name"; }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 ||
    { tail -40 "$work/$name-install.log" >&2; die "cannot install $name"; }
}

started=$SECONDS
rm -rf "$prefix"
mkdir -p "$prefix"
freetype_dir="$(fetch_source freetype)"
harfbuzz_dir="$(fetch_source harfbuzz)"
fribidi_dir="$(fetch_source fribidi)"
echo "fetched the source packages in $((SECONDS - started)) s"

# FreeType with Debian's patched options (ftoption.h from its patches, as the native library has
# them), reading plain font files only: none of the compression or colour-bitmap libraries, and no
# HarfBuzz, as Debian builds it.
# Only the modules a TrueType face needs to be shaped, hinted and rendered in grey; the others
# would add a third to the text module. ftoption.h, which decides how glyphs are hinted and
# rendered, stays as Debian patches it.
cat >"$freetype_dir/modules.cfg" <<MODULES
FONT_MODULES += truetype
FONT_MODULES += sfnt
HINTING_MODULES += autofit
RASTER_MODULES += smooth
AUX_MODULES += psnames
BASE_EXTENSIONS += ftbbox.c
BASE_EXTENSIONS += ftbitmap.c
BASE_EXTENSIONS += ftfstype.c
BASE_EXTENSIONS += ftgasp.c
BASE_EXTENSIONS += ftglyph.c
BASE_EXTENSIONS += ftmm.c
BASE_EXTENSIONS += ftsynth.c
MODULES
# Its Meson build writes the module list of modules.cfg to ftmodule.h but compiles with the
# full list unless told which header to read.
meson_build "$freetype_dir" -Dbrotli=disabled -Dbzip2=disabled -Dharfbuzz=disabled \
  -Dpng=disabled -Dzlib=none -Dmmap=disabled -Dtests=disabled \
  "-Dc_args=-Os -ffp-contract=off -DFT_CONFIG_MODULES_H=<ftmodule.h>"
# HarfBuzz over that FreeType only, single-threaded as the page is: its CMake build, since
# Meson gives every Emscripten build that looks for threads -pthread, and a module of shared
# memory would need a cross-origin-isolated page.
cmake_build "$harfbuzz_dir" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_BUILD_SUBSET=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON \
  "-DCMAKE_CXX_FLAGS=-Os -ffp-contract=off -DHB_NO_MT" \
  "-DFREETYPE_INCLUDE_DIR_ft2build=$prefix/include/freetype2" \
  "-DFREETYPE_INCLUDE_DIR_freetype2=$prefix/include/freetype2" \
  "-DFREETYPE_LIBRARY=$prefix/lib/libfreetype.a"
meson_build "$fribidi_dir" -Ddocs=false

for entry in "${packages[@]}"; do
  echo "${entry%%:*} ${version[${entry%%:*}]}"
done >"$prefix/versions"
touch "$prefix/.complete"
rm -rf "$work"
echo "built the web dependencies in $((SECONDS - started)) s"
link_prefix
