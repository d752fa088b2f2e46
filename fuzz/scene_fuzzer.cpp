// parse_scene of any text: it either fails with "FILE:LINE:COLUMN: ..." and leaves the scene as
// it was, or reads a scene that writes to a text which reads back and writes again the same. A
// small canvas is also painted after its events. What it says of the JSON is what nlohmann_json
// says when it parses the text itself: the reader shows it long tokens short.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support.hpp"
#include "support/parser_words.hpp"
#include "tarnic/scene.hpp"

namespace tarnic::fuzz {
namespace {

// Canvases up to this many pixels are painted too, so that the events run.
constexpr std::int64_t kPaintedPixels = 1 << 14;

// What an error says after "f.json:LINE:COLUMN: ".
std::string_view message(std::string_view error) {
  for (int colon = 0; colon < 3 && !error.empty(); ++colon) {
    error.remove_prefix(std::min(error.find(':') + 1, error.size()));
  }
  return error.substr(std::min<std::size_t>(1, error.size()));
}

// Errors of the JSON itself, before the scene is read from it.
bool is_json_error(std::string_view error) {
  const std::string_view words = message(error);
  for (const std::string_view start : {"not JSON: ", "objects and arrays nest deeper than ",
                                       "a list holds at most ", "a NUL byte after the value"}) {
    if (words.starts_with(start)) return true;
  }
  return words.starts_with("key \"") && words.ends_with("\" given twice");
}

void check_json_verdict(std::string_view text, const Status& status) {
  const std::string words = test::parser_words(text.substr(0, text.find('\0')), "f.json");
  const bool not_json = !status.ok() && message(status.error()).starts_with("not JSON: ");
  if (words.empty()) {
    expect(!not_json, "what the parser accepts is JSON to the reader");
    return;
  }
  expect(!status.ok() && is_json_error(status.error()),
         "what the parser refuses the reader refuses as JSON");
  if (not_json && words != "refused") {
    expect(status.error() == words, "the reader gives the parser's own words at their place");
  }
}

void check_scene(std::string_view text) {
  SceneFile scene;
  const Status status = parse_scene(text, "f.json", scene);
  check_json_verdict(text, status);
  if (!status.ok()) {
    expect(status.error().starts_with("f.json:"), "an error names the file");
    expect(scene.widgets.empty() && scene.events.empty(), "a failed read changes nothing");
    return;
  }
  expect(scene.ids.size() == scene.widgets.size(), "an id for every widget");
  const std::string written = write_scene(scene);
  SceneFile again;
  const Status reread = parse_scene(written, "f.json", again);
  expect(reread.ok(), "a written scene reads back");
  expect(write_scene(again) == written, "a written scene writes again the same");
  if (std::int64_t{scene.width} * scene.height <= kPaintedPixels) {
    const ScopedPalette palette(scene.palette);
    (void)render_scene(std::move(scene));
  }
}

}  // namespace
}  // namespace tarnic::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarnic::fuzz::check_scene(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
