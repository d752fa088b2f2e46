# FreeType, HarfBuzz and FriBidi for the web build: the static libraries web/deps.sh builds from
# Debian's source packages, under TARNIC_WEB_DEPS, as the imported targets the native build gets
# from pkg-config. Sets TARNIC_TEXT_NEEDS, and TARNIC_TEXT_MISSING where they are not built yet.
set(TARNIC_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web-deps" CACHE PATH
    "FreeType, HarfBuzz and FriBidi built for WebAssembly by web/deps.sh")

# Defines PkgConfig::TARNIC_<NAME> over lib<library>.a with the headers in include/<headers>.
function(tarnic_web_library name library headers)
  set(file "${TARNIC_WEB_DEPS}/lib/lib${library}.a")
  add_library(PkgConfig::TARNIC_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(PkgConfig::TARNIC_${name} PROPERTIES IMPORTED_LOCATION "${file}"
                        INTERFACE_INCLUDE_DIRECTORIES "${TARNIC_WEB_DEPS}/include/${headers}")
endfunction()

if(EXISTS "${TARNIC_WEB_DEPS}/.complete")
  tarnic_web_library(FREETYPE freetype freetype2)
  tarnic_web_library(HARFBUZZ harfbuzz harfbuzz)
  tarnic_web_library(FRIBIDI fribidi fribidi)
  # HarfBuzz's FreeType functions call into FreeType: it comes after them on the link line.
  set_target_properties(PkgConfig::TARNIC_HARFBUZZ PROPERTIES
                        INTERFACE_LINK_LIBRARIES PkgConfig::TARNIC_FREETYPE)
  set(TARNIC_TEXT_MISSING "")
else()
  set(TARNIC_TEXT_MISSING "${TARNIC_WEB_DEPS} (web/deps.sh builds it)")
endif()
set(TARNIC_TEXT_NEEDS "FreeType, HarfBuzz and FriBidi built by web/deps.sh")
