#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#ifdef TARNIC_TEXT_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "tarnic/text.hpp"

namespace tarnic {
namespace {

#ifdef TARNIC_TEXT_FONTCONFIG
struct DestroyConfig {
  void operator()(FcConfig* config) const noexcept { FcConfigDestroy(config); }
};
struct DestroyPattern {
  void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using ConfigPtr = std::unique_ptr<FcConfig, DestroyConfig>;
using PatternPtr = std::unique_ptr<FcPattern, DestroyPattern>;

/// The file fontconfig has for DejaVu Sans itself; empty when it knows none, or only a stand-in
/// of another family.
std::string fontconfig_dejavu_sans() {
  const ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) return {};
  const PatternPtr wanted(FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book")));
  if (!wanted) return {};
  FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(config.get(), wanted.get(), &result));
  if (!match || result != FcResultMatch) return {};
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return {};
  }
  if (std::string_view(reinterpret_cast<const char*>(family)) != "DejaVu Sans") return {};
  return reinterpret_cast<const char*>(file);
}
#else
// A build without fontconfig (the web's) knows only the usual path.
std::string fontconfig_dejavu_sans() { return {}; }
#endif

std::string find_default_font() {
  std::string path = fontconfig_dejavu_sans();
  if (!path.empty()) return path;
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::path(kDejaVuSansPath), error)) {
    return std::string(kDejaVuSansPath);
  }
  return {};
}

}  // namespace

// fontconfig scans its configuration and caches on every start, so the answer is found once.
std::string default_font_path() {
  static const std::string path = find_default_font();
  return path;
}

}  // namespace tarnic
