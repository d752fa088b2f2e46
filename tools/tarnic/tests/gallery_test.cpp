// The gallery: docs/gallery holds what write_gallery writes (pictures matched by their pixels as
// goldens, so TARNIC_UPDATE_GOLDENS=1 renews them with the pages), every type shows its states,
// the states that must look different do, the pages escape every text, and failures name paths.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gallery.hpp"
#include "tarnic/image.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/testing.hpp"
#include "tarnic/video.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;

// TARNIC_SOURCE_DIR makes this a path inside the source tree, so a run in update mode writes to
// the checkout itself, not to a copy in the build folder.
const fs::path kDocsGallery = fs::path(TARNIC_SOURCE_DIR) / "docs" / "gallery";

// Starts with a line break because it is appended to failure messages that already hold a full
// sentence.
constexpr std::string_view kRegenerate =
    "\nregenerate docs/gallery with TARNIC_UPDATE_GOLDENS=1 ctest -R Gallery (or tarnic gallery "
    "-o docs/gallery) and look at the changes before committing them";

/// A new empty folder under the system's temporary folder, removed with the fixture.
class TemporaryFolder {
 public:
  // mkdtemp overwrites the six X's in place, so it needs the mutable buffer of a string. When it
  // fails, path_ stays empty; the destructor relies on that.
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarnic-gallery-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor, which would
  // end the whole test program. An empty path_ means no folder was made, so there is nothing to
  // remove.
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // Copying is deleted because two objects holding one path would both remove the folder, the
  // first while the second still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads in binary so that line endings reach the comparison unchanged. A file that cannot be
// opened gives an empty string rather than an error, so callers that need the file must check for
// that.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two texts first differ, as "line N: the committed line / the written line".
std::string first_difference(const std::string& committed, const std::string& written) {
  std::istringstream a(committed);
  std::istringstream b(written);
  std::string line_a;
  std::string line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "no line differs";
    // The two flags are compared as well as the lines: a text that goes on with an empty line
    // differs from one that has ended. A getline that fails at the end can leave the previous line
    // in its string, so the message prints an empty text for the side that ran out.
    if (more_a != more_b || line_a != line_b) {
      return "line " + std::to_string(line) + ": committed \"" + (more_a ? line_a : "") +
             "\", written \"" + (more_b ? line_b : "") + "\"";
    }
  }
}

// Whether TARNIC_UPDATE_GOLDENS asks for every golden, this file's included, to be written anew.
bool update_mode() {
  // A word that cannot be understood fails the calling test through EXPECT_TRUE. Only the mode All
  // counts as an update here: with Missing the pages are still compared, not rewritten.
  testing::UpdateMode mode = testing::UpdateMode::None;
  const Status asked = testing::update_mode({}, mode);
  EXPECT_TRUE(asked.ok()) << asked.error();
  return mode == testing::UpdateMode::All;
}

// The decoded picture as a canvas, for match_golden.
Canvas as_canvas(const Image& image) {
  // The canvas takes the picture's own size, so draw_image maps each pixel to one pixel and the
  // comparison sees the decoded values unscaled.
  Canvas canvas(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), image.pixels);
  return canvas;
}

// Sizes are compared first, since the loop takes its row count from a and would otherwise ask b
// for rows it does not have.
bool same_pixels(const Canvas& a, const Canvas& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::int32_t y = 0; y < a.height(); ++y) {
    if (!std::ranges::equal(a.row(y), b.row(y))) return false;
  }
  return true;
}

// Must build the same name write_gallery gives the file: a state x of VidSeekBar is
// VidSeekBar-x.png. If the two drift apart, the test of docs/gallery cannot read the picture and
// fails.
std::string file_of(const GalleryType& type, const GalleryState& state) {
  return std::string(type.type) + "-" + state.name + ".png";
}

// The result of one write_gallery call together with its progress reports, as pairs of done and
// total in the order they came.
struct Written {
  Status status;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
};

// Runs write_gallery with a callback that records every report, so that one call serves both the
// tests of the files and the test of the progress.
Written write_into(const fs::path& dir) {
  Written written;
  written.status = write_gallery(dir, [&](std::size_t done, std::size_t total) {
    written.progress.emplace_back(done, total);
  });
  return written;
}

// Writes a fresh gallery to a temporary folder and holds docs/gallery against it in three steps:
// pictures by pixels, pages by bytes, then a search for pictures left over. The last step needs
// the full set of names the first one collects.
TEST(Gallery, DocsGalleryHoldsWhatTheGalleryWrites) {
  if (!gallery_draws_text()) {
    GTEST_SKIP() << "docs/gallery shows the widgets' texts, which a build without tarnic-text "
                    "does not draw";
  }
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const Written written = write_into(folder.path());
  ASSERT_TRUE(written.status.ok()) << written.status.error();

  testing::GoldenOptions options;
  // Sends the pictures of a mismatch to the build folder, so that a failing run leaves no new
  // files in the source tree.
  options.output_dir = fs::path(TARNIC_BINARY_DIR) / "gallery-actual";
  std::set<std::string> pictures;
  for (const GalleryType& type : gallery_types()) {
    for (const GalleryState& state : type.states) {
      const std::string file = file_of(type, state);
      pictures.insert(file);
      Image image;
      ASSERT_TRUE(read_png((folder.path() / file).string(), image).ok()) << file;
      const testing::GoldenResult result =
          testing::match_golden(as_canvas(image), kDocsGallery / file, options);
      EXPECT_TRUE(result.matched) << result.message << kRegenerate;
    }
  }
  for (const std::string_view page : {"index.html", "index.md"}) {
    const std::string made = read_text(folder.path() / page);
    ASSERT_FALSE(made.empty()) << page;
    // In update mode the page is replaced and not compared. The pictures need no such branch, as
    // match_golden follows the same variable itself.
    if (update_mode()) {
      std::ofstream(kDocsGallery / page, std::ios::binary) << made;
      continue;
    }
    const std::string committed = read_text(kDocsGallery / page);
    // Compares inside EXPECT_TRUE so that a failure prints the first differing line instead of
    // both pages in full.
    EXPECT_TRUE(made == committed)
        << "docs/gallery/" << page << " differs from what write_gallery writes, at "
        << first_difference(committed, made) << kRegenerate;
  }
  // A picture of a state that is gone would stay in docs/gallery, linked from nowhere.
  for (const fs::directory_entry& entry : fs::directory_iterator(kDocsGallery)) {
    const std::string name = entry.path().filename().string();
    // Only pictures are held against the states; the two pages and other files in the folder are
    // passed over.
    if (entry.path().extension() == ".png") {
      EXPECT_TRUE(pictures.contains(name)) << "docs/gallery/" << name << " shows no state";
    }
  }
}

// One report comes before the first file and one after each file. With 3 states there are 5 files
// and 6 reports, from (0, 5) to (5, 5).
TEST(Gallery, ReportsProgressFromNothingToEveryFile) {
  TemporaryFolder folder;
  const Written written = write_into(folder.path());
  ASSERT_TRUE(written.status.ok()) << written.status.error();
  std::size_t files = 2;  // the two pages
  for (const GalleryType& type : gallery_types()) files += type.states.size();
  ASSERT_EQ(written.progress.size(), files + 1);
  for (std::size_t i = 0; i < written.progress.size(); ++i) {
    EXPECT_EQ(written.progress[i], std::make_pair(i, files));
  }
  // Counts what really lies in the folder, so a forgotten page or a leftover helper file shows up
  // even when the reports add up.
  std::size_t found = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++found;
  EXPECT_EQ(found, files);
}

// Compares bytes, not pixels, so the PNG encoding and the pages must be free of times, random
// values and changing order. A file absent from the second folder reads as empty and differs from
// any file with content.
TEST(Gallery, WritesTheSameBytesOnEveryRun) {
  TemporaryFolder first;
  TemporaryFolder second;
  ASSERT_TRUE(write_gallery(first.path(), {}).ok());
  ASSERT_TRUE(write_gallery(second.path(), {}).ok());
  for (const fs::directory_entry& entry : fs::directory_iterator(first.path())) {
    const fs::path name = entry.path().filename();
    EXPECT_TRUE(read_text(entry.path()) == read_text(second.path() / name)) << name;
  }
}

// Each type once, at a size one of its widgets has in the built-in scenes.
TEST(Gallery, ShowsEveryTypeAtItsSceneSize) {
  // Collects every size each type has in the combined scene, as a type can occur there more than
  // once with different sizes.
  std::map<std::string, std::set<std::pair<std::int32_t, std::int32_t>>> scene_sizes;
  for (const auto& widget : build_combined_scene()) {
    scene_sizes[std::string(widget->type_name())].insert({widget->width(), widget->height()});
  }
  std::set<std::string> shown;
  for (const GalleryType& type : gallery_types()) {
    EXPECT_TRUE(shown.insert(std::string(type.type)).second) << type.type << " twice";
    const auto sizes = scene_sizes.find(std::string(type.type));
    // Stops here for an unknown type, because the next check dereferences the iterator.
    ASSERT_NE(sizes, scene_sizes.end()) << type.type << " is no type of the scenes";
    EXPECT_TRUE(sizes->second.contains({type.width, type.height})) << type.type;
    // Builds a widget through the type's own factory and asks for its name, which catches an entry
    // whose label and factory belong to different types. The 1 x 1 size plays no part.
    EXPECT_EQ(type.make(0, 0, 1, 1)->type_name(), type.type);
  }
  // Every shown type was found in the scenes and none came twice, so equal counts mean that no
  // type of the scenes is left out.
  EXPECT_EQ(shown.size(), scene_sizes.size());
}

// The registry's types in its order, each with its main value shown if it has one and each of
// its own flags turned once.
TEST(Gallery, ShowsTheRegistrysTypesWithTheirMainValuesAndFlags) {
  using Kind = GalleryStateKind;
  const std::span<const GalleryType> shown = gallery_types();
  // The loop uses one index for both lists, so it may only start when they are equally long.
  ASSERT_EQ(shown.size(), widget_types().size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const WidgetType& type = widget_types()[i];
    SCOPED_TRACE(type.name);
    EXPECT_EQ(shown[i].type, type.name);
    EXPECT_EQ(shown[i].summary, type.summary);
    // Multisets rather than sets, so that a flag shown twice fails just as one left out does.
    std::multiset<std::string> flags;
    bool has_main_value = false;
    for (const WidgetField& field : type.fields) {
      if (field.type == FieldType::Bool) flags.insert(std::string(field.name));
      has_main_value = has_main_value || field.shown.has_value();
    }
    std::multiset<std::string> turned;
    bool middle = false;
    for (const GalleryState& state : shown[i].states) {
      // A flag's state is named after the flag plus a hyphen and a suffix, so cutting at the last
      // hyphen gives the flag: muted-on would count for muted. Hyphens earlier in the name are
      // kept.
      if (state.kind == Kind::Flag) turned.insert(state.name.substr(0, state.name.rfind('-')));
      middle = middle || state.kind == Kind::Middle;
    }
    EXPECT_EQ(turned, flags);
    EXPECT_EQ(middle, has_main_value);
  }
}

TEST(Gallery, GivesEveryTypeItsStates) {
  using Kind = GalleryStateKind;
  for (const GalleryType& type : gallery_types()) {
    SCOPED_TRACE(type.type);
    ASSERT_FALSE(type.states.empty());
    // StatesThatMustLookDifferentDo depends on this order: it looks up the default picture while
    // it walks the states and would throw if a flag came first.
    EXPECT_EQ(type.states.front().kind, Kind::Default);
    std::map<Kind, int> kinds;
    std::set<std::string> names;
    for (const GalleryState& state : type.states) {
      // Reading a kind that never occurred gives 0 from the map, so the counts below also hold for
      // types without a main value or flags.
      ++kinds[state.kind];
      EXPECT_TRUE(names.insert(state.name).second) << state.name << " twice";
      EXPECT_FALSE(state.caption.empty()) << state.name;
    }
    EXPECT_EQ(kinds[Kind::Default], 1);
    EXPECT_EQ(kinds[Kind::Focused], 1);
    EXPECT_EQ(kinds[Kind::Pressed], 1);
    // A main value comes with both its ends and its middle, or not at all.
    EXPECT_EQ(kinds[Kind::Lowest], kinds[Kind::Middle]);
    EXPECT_EQ(kinds[Kind::Highest], kinds[Kind::Middle]);
    EXPECT_LE(kinds[Kind::Middle], 1);
    // Only the chapter card shows neither a value nor a flag: its post never moves.
    if (type.type != "VidChapterMarker") {
      EXPECT_GT(kinds[Kind::Middle] + kinds[Kind::Flag], 0);
    }
  }
}

// The types whose standard panel shows focus in its frame.
const std::set<std::string_view> kPanelTypes = {
    "Mp3EqSlider",     "Mp3VuMeter",      "Mp3Waveform",     "Mp3SpectrumBars",
    "Mp3Crossfader",   "Mp3AlbumArtTile", "Mp3BinauralDial", "Mp3SpeedKnob",
    "Mp3JogWheel",     "VidVolumeSlider", "VidSpeedDial",    "VidSeekBar",
    "VidChapterMarker", "VidThemeSwatch", "VidLayoutSwitcher"};

// Renders each state once and keeps the pictures by kind. Flags are compared with the default
// during the walk because several states share the kind Flag and only the last stays in the map.
TEST(Gallery, StatesThatMustLookDifferentDo) {
  using Kind = GalleryStateKind;
  for (const GalleryType& type : gallery_types()) {
    SCOPED_TRACE(type.type);
    std::map<Kind, Canvas> by_kind;
    for (const GalleryState& state : type.states) {
      Canvas picture = render_gallery_picture(type, state);
      // The margin lies on both sides of the widget, hence twice in each direction.
      EXPECT_EQ(picture.width(), type.width + 2 * kGalleryMargin);
      EXPECT_EQ(picture.height(), type.height + 2 * kGalleryMargin);
      if (state.kind == Kind::Flag) {
        EXPECT_FALSE(same_pixels(picture, by_kind.at(Kind::Default))) << state.name;
      }
      // Comes after the comparison above because the picture is moved from here.
      by_kind.insert_or_assign(state.kind, std::move(picture));
    }
    const Canvas& as_default = by_kind.at(Kind::Default);
    // Focus is demanded only of the types listed in kPanelTypes; for the others the test does not
    // say whether focus changes the picture.
    if (kPanelTypes.contains(type.type)) {
      EXPECT_FALSE(same_pixels(by_kind.at(Kind::Focused), as_default));
    }
    if (type.type == "Mp3TransportButton") {
      EXPECT_FALSE(same_pixels(by_kind.at(Kind::Pressed), as_default));
    }
    if (by_kind.contains(Kind::Middle)) {
      EXPECT_FALSE(same_pixels(by_kind.at(Kind::Lowest), by_kind.at(Kind::Middle)));
      EXPECT_FALSE(same_pixels(by_kind.at(Kind::Highest), by_kind.at(Kind::Middle)));
    }
  }
}

// A section whose every text holds markup, in each place a text reaches a page.
GallerySection hostile_section() {
  // The characters are chosen for both formats: quotes and angle brackets for HTML, and for
  // Markdown the pipe and line break that would end a table cell or row, plus a backtick inside
  // text that is set as code.
  GallerySection section;
  section.type = "T<b>&\"'";
  section.role = "<i>";
  section.summary = "a <script>alert(1)</script> & *b* [c](d) _e_";
  section.pictures = {{"a b\"<c>.png", "<u>|x|</u>", 12, 34}};
  section.fields = {{"na|me", "\"`tick` <em>\nnext\""}};
  return section;
}

TEST(GalleryPages, HtmlEscapesEveryText) {
  const GallerySection section = hostile_section();
  const std::string html = gallery_index_html({&section, 1});
  // The last entry finds an ampersand and a quote that both reach the page unescaped, as they
  // stand side by side in the section's type.
  for (const std::string_view raw : {"<b>", "<i>", "<script>", "<u>", "<em>", "<c>", "&\""}) {
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  }
  // File names are encoded twice over in purpose: as a URL, so the space becomes %20 and the quote
  // %22, which leaves nothing in the attribute for HTML to misread.
  for (const std::string_view escaped :
       {"T&lt;b&gt;&amp;&quot;&#39;", "&lt;script&gt;", "&lt;u&gt;|x|&lt;/u&gt;",
        "src=\"a%20b%22%3Cc%3E.png\" width=\"12\" height=\"34\"", "id=\"T&lt;b&gt;&amp;&quot;",
        "<code>&quot;`tick` &lt;em&gt;\nnext&quot;</code>"}) {
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
  }
}

TEST(GalleryPages, MarkdownEscapesEveryText) {
  const GallerySection section = hostile_section();
  const std::string markdown = gallery_index_markdown({&section, 1});
  // The role's <i> and the field's <em> are absent from this list because they are written inside
  // code spans, where Markdown shows markup as plain text.
  for (const std::string_view raw : {"<b>", "<script>", "<u>", "*b*", "[c](d)", "_e_"}) {
    EXPECT_EQ(markdown.find(raw), std::string::npos) << raw;
  }
  // In the table row the pipe is escaped even within code, the line break becomes a space, and the
  // text holding a backtick is fenced by two backticks so that its own does not close the span.
  for (const std::string_view escaped :
       {"## T\\<b\\>\\&\"'", "\\<script\\>", "| \\<u\\>\\|x\\|\\</u\\> |", "(a%20b%22%3Cc%3E.png)",
        "| `na\\|me` | ``\"`tick` <em> next\"`` |", "Role `<i>`."}) {
    EXPECT_NE(markdown.find(escaped), std::string::npos) << escaped;
  }
}

TEST(Gallery, FailsNamingThePathItCannotWrite) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "file";
  std::ofstream(file) << "x";
  const fs::path pages = folder.path() / "pages";
  fs::create_directories(pages / "index.html");  // a folder where the page goes
  struct Case {
    fs::path dir;
    std::string message;
  };
  // Three ways to fail: the folder's name is taken by a file, a parent of the folder is a file,
  // and a page's name is taken by a folder.
  const Case cases[] = {
      {file, "cannot create gallery folder " + file.string() + ": "},
      {file / "inner", "cannot create gallery folder " + (file / "inner").string() + ": "},
      {pages, "cannot write gallery page " + (pages / "index.html").string() + ": "},
  };
  for (const Case& c : cases) {
    const Status status = write_gallery(c.dir, {});
    ASSERT_FALSE(status.ok()) << c.dir;
    // rfind with position 0 tests for a prefix. What follows it is the system's own reason, which
    // varies between platforms.
    EXPECT_EQ(status.error().rfind(c.message, 0), 0U) << status.error();
  }
  // The failed calls must not have replaced or truncated the file that stood in their way.
  EXPECT_EQ(read_text(file), "x");
}

}  // namespace
}  // namespace tarnic::tool
