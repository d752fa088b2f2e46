// The registry against what declares the widget types (their headers) and what documents them
// (the widget catalogue): a type, field, default or range that one of them has and the registry
// has not, or the other way round, fails here.

#include "tarnic/registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"

namespace tarnic {
namespace {

// A file that cannot be opened gives an empty string and no error here, so the failure surfaces in
// the caller, as an empty list of classes or sections.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(TARNIC_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The C++ spellings the headers and the catalogue give each field type.
const std::map<std::string, FieldType, std::less<>> kCppTypes = {
    {"bool", FieldType::Bool},
    {"std::int32_t", FieldType::Int32},
    {"std::uint8_t", FieldType::Uint8},
    {"std::uint32_t", FieldType::Uint32},
    {"std::uint64_t", FieldType::Uint64},
    {"double", FieldType::Real},
    {"std::vector<float>", FieldType::FloatList},
    {"std::vector<double>", FieldType::RealList},
    {"std::string", FieldType::Text},
    {"Rgb", FieldType::Colour},
};

// The common form in which a header member, a registry row and a catalogue row are compared: two
// are equal only when both the name and the spelled type agree.
struct Declared {
  std::string name;
  std::string cpp_type;
  friend bool operator==(const Declared&, const Declared&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the vectors of a failed
// comparison as readable declarations instead of raw bytes.
void PrintTo(const Declared& d, std::ostream* out) { *out << d.cpp_type << ' ' << d.name; }

// The data members of `body` after its first line containing `after`, in declaration order.
std::vector<Declared> data_members(const std::string& body, std::string_view after) {
  // The whole line has to be one type without spaces, one name, an optional initialiser and the
  // semicolon: `  double position = 0.5;` gives the type `double` and the name `position`.
  // Excluding `(` keeps out function declarations, and a line such as `static constexpr int A =
  // 0;` fails because more than one word precedes the name. A comment after the semicolon would
  // also hide a member.
  static const std::regex member(R"(^\s+([\w:<>]+) (\w+)(?: = [^;(]*)?;$)");
  std::vector<Declared> members;
  // Reading starts directly behind the marker, so the first line seen is the remainder of the
  // marker's own line and the marker itself is not reported as a member.
  std::istringstream lines(body.substr(body.find(after) + after.size()));
  for (std::string line; std::getline(lines, line);) {
    // The capture groups follow C++ order, type then name, while `Declared` holds the name first,
    // hence the swapped indices.
    if (std::smatch m; std::regex_match(line, m, member)) members.push_back({m[2], m[1]});
  }
  return members;
}

// Each widget class of a header (`class NAME final : public Widget { ... };`) by name, with its
// body, in the order of the header.
std::vector<std::pair<std::string, std::string>> widget_classes(const std::string& header) {
  static const std::regex head(R"(class (\w+) final : public Widget \{)");
  std::vector<std::pair<std::string, std::string>> classes;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), head);
       it != std::sregex_iterator(); ++it) {
    const auto start = static_cast<std::size_t>(it->position() + it->length());
    // The body runs from behind the opening brace to the first `};` at the start of a line.
    // Indented closing braces of nested types or functions do not end it, so the headers must keep
    // the class's own closing brace in column one.
    classes.emplace_back((*it)[1], header.substr(start, header.find("\n};", start) - start));
  }
  return classes;
}

// Translates registry rows into header spelling by searching `kCppTypes` backwards, from value to
// key. Each field type occurs there once, so at most one spelling matches. A type without an entry
// leaves the spelling empty, which no parsed member can equal, so a new `FieldType` needs an entry
// there as well.
std::vector<Declared> registered(std::span<const WidgetField> fields) {
  std::vector<Declared> declared;
  for (const WidgetField& field : fields) {
    std::string cpp;
    for (const auto& [spelling, type] : kCppTypes) {
      if (type == field.type) cpp = spelling;
    }
    declared.push_back({std::string(field.name), cpp});
  }
  return declared;
}

// Fields as the headers and the catalogue order them: a constructor's `kind`, which the registry
// lists first, is declared last.
std::vector<Declared> in_declaration_order(const WidgetType& type) {
  std::vector<Declared> fields = registered(type.fields);
  // Rotating by one moves only the first field and keeps the order of the rest: {kind, a, b}
  // becomes {a, b, kind}. It relies on a type that takes a kind having at least that one field.
  if (type.takes_kind()) std::rotate(fields.begin(), fields.begin() + 1, fields.end());
  return fields;
}

struct Header {
  const char* path;
  WidgetFamily family;
};

// The order counts: the class names of these headers are joined in this sequence and compared with
// the registry rows, so audio types have to precede video types in both.
const Header kHeaders[] = {{"tarnic-widgets/include/tarnic/mp3.hpp", WidgetFamily::Audio},
                           {"tarnic-widgets/include/tarnic/video.hpp", WidgetFamily::Video}};

TEST(RegistryTest, HasARowForEveryWidgetClassInHeaderOrder) {
  std::vector<std::string> declared;
  for (const Header& header : kHeaders) {
    for (const auto& [name, body] : widget_classes(read_source(header.path))) {
      declared.push_back(name);
      // The lookup by name comes first so that a class without a row is reported by name, before
      // the less readable comparison of the whole lists.
      const WidgetType* type = find_widget_type(name);
      ASSERT_NE(type, nullptr) << name << " has no row";
      EXPECT_EQ(type->family, header.family) << name;
    }
  }
  std::vector<std::string> rows;
  for (const WidgetType& type : widget_types()) rows.emplace_back(type.name);
  // Comparing whole vectors also catches what the loop cannot see: a row without a class, a
  // repeated row and a row out of place.
  EXPECT_EQ(rows, declared);
}

TEST(RegistryTest, ListsTheDataMembersOfEachClassInDeclarationOrder) {
  for (const Header& header : kHeaders) {
    for (const auto& [name, body] : widget_classes(read_source(header.path))) {
      const WidgetType* type = find_widget_type(name);
      ASSERT_NE(type, nullptr) << name;
      // Starting behind the `common` member leaves out the constructors and constants above it.
      // Fields declared before that member would therefore not be compared.
      EXPECT_EQ(in_declaration_order(*type), data_members(body, "WidgetCore common;")) << name;
    }
  }
}

TEST(RegistryTest, ListsEveryMemberOfTheCoreOnce) {
  const std::string header = read_source("tarnic-core/include/tarnic/widget.hpp");
  // The slice includes the opening brace, because `data_members` is then given `{` as its marker.
  const std::size_t start = header.find("struct WidgetCore {");
  const std::string body = header.substr(start, header.find("\n};", start) - start);
  const std::vector<Declared> members = data_members(body, "{");
  const std::vector<Declared> rows = registered(core_fields());
  std::set<std::string> names;
  for (const Declared& row : rows) EXPECT_TRUE(names.insert(row.name).second) << row.name;
  // Equal counts, unique row names and a row for every member together make the match one to one.
  // Order is deliberately not part of it, since core rows may be listed differently from the
  // struct, apart from the leading four checked below.
  EXPECT_EQ(rows.size(), members.size());
  for (const Declared& member : members) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), member), rows.end()) << member.name;
  }
  const std::vector<std::string_view> leading = {"x", "y", "w", "h"};
  for (std::size_t i = 0; i < leading.size(); ++i) EXPECT_EQ(core_fields()[i].name, leading[i]);
}

// The overload chosen by a visited value's static type gives the name that `field_type_name` has
// to return for the same field. A colour comes wrapped in `Colour`, which gives it an overload of
// its own beside the plain integers.
std::string_view visited_type(const bool&) { return "bool"; }
std::string_view visited_type(const std::int32_t&) { return "int32"; }
std::string_view visited_type(const std::uint8_t&) { return "uint8"; }
std::string_view visited_type(const std::uint32_t&) { return "uint32"; }
std::string_view visited_type(const std::uint64_t&) { return "uint64"; }
std::string_view visited_type(const double&) { return "real"; }
std::string_view visited_type(const std::vector<float>&) { return "float_list"; }
std::string_view visited_type(const std::vector<double>&) { return "real_list"; }
std::string_view visited_type(const std::string&) { return "text"; }
std::string_view visited_type(Colour<const Rgb>) { return "colour"; }

TEST(RegistryTest, EachRowMakesItsTypeAndVisitsItsSceneFields) {
  for (const WidgetType& type : widget_types()) {
    // Four different numbers for the geometry make a swapped argument show up in the bounds; equal
    // ones would hide it. The last argument is the kind code.
    const std::unique_ptr<const Widget> widget = type.make(1, 2, 3, 4, 2);
    EXPECT_EQ(widget->type_name(), type.name);
    EXPECT_EQ(widget->bounds(), (Rect{1, 2, 3, 4})) << type.name;
    std::vector<std::pair<std::string_view, std::string_view>> visited;
    // The visitor is generic because each field arrives with its own C++ type. Visits are recorded
    // in sequence, so the comparison below covers the order of the fields as well as their names
    // and types.
    for_each_field(*widget, [&](std::string_view name, const auto& value) {
      visited.emplace_back(name, visited_type(value));
    });
    std::vector<std::pair<std::string_view, std::string_view>> listed;
    for (const WidgetField& field : scene_fields(type)) {
      listed.emplace_back(field.name, field_type_name(field.type));
    }
    EXPECT_EQ(visited, listed) << type.name;
  }
}

TEST(RegistryTest, MakesWidgetsOfEveryKindTheConstructorTellsApart) {
  for (const WidgetType& type : widget_types()) {
    for (const WidgetKind& kind : type.kinds) {
      const std::unique_ptr<Widget> widget = type.make(0, 0, 64, 64, kind.code);
      // The starting value stands for "no kind visited": if the visitor never meets a `kind`
      // field, the comparison fails for any other code, including 0.
      std::uint8_t stored = 0xFF;
      for_each_field(*widget, [&](std::string_view name, auto& value) {
        // The lambda is instantiated for every field type, and the assignment would not compile
        // for a list, for example. The compile-time test discards it there; the name then picks
        // `kind` out of the remaining 8-bit fields.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::uint8_t>) {
          if (name == "kind") stored = value;
        }
      });
      EXPECT_EQ(stored, kind.code) << type.name << ' ' << kind.name;
    }
  }
  const WidgetType& button = *find_widget_type("Mp3TransportButton");
  ASSERT_TRUE(button.takes_kind());
  // The loop above only shows that codes are stored as given. These lines pin which code stands in
  // which place of the list.
  EXPECT_EQ(button.kinds[0].code, Mp3TransportButton::Previous);
  EXPECT_EQ(button.kinds[1].code, Mp3TransportButton::PlayPause);
  EXPECT_EQ(button.kinds[2].code, Mp3TransportButton::Next);
}

TEST(RegistryTest, NamesEachSceneFieldOfATypeOnce) {
  for (const WidgetType& type : widget_types()) {
    std::set<std::string_view> names;
    for (const WidgetField& field : scene_fields(type)) {
      // `insert` reports false for a name already present. Fields are addressed by name, as in
      // `keep_in_step`, so a duplicate would be ambiguous.
      EXPECT_TRUE(names.insert(field.name).second) << type.name << "::" << field.name;
    }
  }
}

// A main value is a number, or a list of them, of the type's own; what follows it is a field of
// the same type.
TEST(RegistryTest, ShowsAtMostOneNumberOfATypeAndKeepsOwnFieldsInStep) {
  for (const WidgetField& field : core_fields()) EXPECT_FALSE(field.shown) << field.name;
  for (const WidgetType& type : widget_types()) {
    int shown = 0;
    for (const WidgetField& field : type.fields) {
      if (field.shown) {
        ++shown;
        EXPECT_TRUE(field.type != FieldType::Bool && field.type != FieldType::Text &&
                    field.type != FieldType::Colour)
            << type.name << "::" << field.name;
        // Equal values are allowed, so a range may have its middle at either end; only a reversed
        // order fails.
        EXPECT_LE(field.shown->lowest, field.shown->middle);
        EXPECT_LE(field.shown->middle, field.shown->highest);
      }
      if (field.in_step.empty()) continue;
      // The search covers the type's own fields only, so a name from the core would fail here even
      // though every widget has it.
      EXPECT_TRUE(std::any_of(type.fields.begin(), type.fields.end(),
                              [&](const WidgetField& f) { return f.name == field.in_step; }))
          << type.name << "::" << field.in_step;
    }
    // Zero is accepted: a type need not have a main value.
    EXPECT_LE(shown, 1) << type.name;
  }
}

TEST(RegistryTest, KeepsWhatInputKeepsInStepWithAnAssignedField) {
  // One bar is carried through all three steps. Position 0.2 expects 0.58 buffered, 0.9 pulls the
  // buffered end up to 0.9, and 1.5 stops at 1.0. The comparisons are exact, so the values must be
  // taken over or clamped, not recomputed with rounding.
  VidSeekBar bar(0, 0, 100, 40);
  bar.position = 0.2;
  keep_in_step(bar, "position");
  EXPECT_EQ(bar.buffered, 0.58);
  bar.position = 0.9;
  keep_in_step(bar, "position");
  EXPECT_EQ(bar.buffered, 0.9);
  bar.position = 1.5;
  keep_in_step(bar, "position");
  EXPECT_EQ(bar.buffered, 1.0);

  Mp3ThemeChip chip(0, 0, 100, 40);
  chip.theme_index = 10;
  keep_in_step(chip, "theme_index");
  EXPECT_EQ(chip.accent, THEME_ACCENTS[10]);
  // The accent is first set to a colour other than the preset's. Otherwise a call that wrongly
  // applied the theme again would leave the same value and go unnoticed. Both an unrelated field
  // and an unknown name must change nothing.
  chip.accent = 0x123456;
  keep_in_step(chip, "selected");
  keep_in_step(chip, "no_such_field");
  EXPECT_EQ(chip.accent, 0x123456u);
}

TEST(RegistryTest, GivesACopiedTypeItsSceneFieldsAndAnUnknownOneNone) {
  const WidgetType copy = *find_widget_type("VidSeekBar");
  // Comparing the data pointers shows that the copy gets the very same stored list, so the lookup
  // cannot depend on the address of the row.
  EXPECT_EQ(scene_fields(copy).data(), scene_fields(*find_widget_type("VidSeekBar")).data());
  WidgetType unknown = copy;
  // Only the name differs from the working copy, which shows that the name alone decides the
  // result.
  unknown.name = "VidSeekBars";
  EXPECT_TRUE(scene_fields(unknown).empty());
}

TEST(RegistryTest, FindsNoTypeByAnotherName) {
  // Matching is exact: the empty name, another letter case and a trailing space are each refused.
  EXPECT_EQ(find_widget_type(""), nullptr);
  EXPECT_EQ(find_widget_type("mp3eqslider"), nullptr);
  EXPECT_EQ(find_widget_type("Mp3EqSlider "), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The catalogue, docs/widgets.md: a section per type with a table of its fields, and for each
// family a sentence on the fields all its types share, which the tables leave out.

std::string without_backticks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '`') out += c;
  }
  return out;
}

std::string trimmed(const std::string& text) {
  // Only spaces are trimmed, not tabs. Text of nothing but spaces returns early, which guarantees
  // that the backward search below finds a character.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a table line, split at the bars that are not escaped.
std::vector<std::string> cells(const std::string& line) {
  // Index 0 is the opening bar. A cell is stored only when its closing bar is met, so text behind
  // the last bar is dropped: `| a | b \| c |` gives "a" and "b | c".
  std::vector<std::string> out;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    // The bar is added without its backslash and the extra step keeps the next round from taking
    // it for a separator. A backslash before any other character stays as it is.
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      out.push_back(trimmed(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return out;
}

// One table row or one entry of a shared sentence. The default and the range keep their backticks,
// because the checks below look for them.
struct DocumentedField {
  std::string name;
  std::string cpp_type;
  std::string default_value;
  std::string range;
};

struct Catalogue {
  // Per family, the fields its sentence says every type of it has.
  std::map<WidgetFamily, std::vector<DocumentedField>> shared;
  // Per section under a family's heading, its family and its field table.
  std::map<std::string, std::pair<WidgetFamily, std::vector<DocumentedField>>> sections;
};

std::vector<DocumentedField> shared_fields(const std::string& sentence) {
  // An entry reads like `gain` (`double`, 0.5), with the backticks as shown: name, type and
  // default. The default runs to the closing parenthesis, so it may contain commas but no
  // parenthesis. The sentence gives no range, which is left empty.
  static const std::regex one(R"(`(\w+)` \(`([^`]+)`, ([^)]+)\))");
  std::vector<DocumentedField> fields;
  for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), one);
       it != std::sregex_iterator(); ++it) {
    fields.push_back({(*it)[1], (*it)[2], (*it)[3], ""});
  }
  return fields;
}

Catalogue read_catalogue() {
  Catalogue catalogue;
  std::istringstream lines(read_source("docs/widgets.md"));
  std::optional<WidgetFamily> family;
  // Points into the map of sections. Inserting into a `std::map` does not move existing elements,
  // so it stays valid while later sections are added.
  std::vector<DocumentedField>* table = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("## ")) {
      // Any other second-level heading clears the family, and everything below it is skipped until
      // the next family heading. A `###` heading does not reach this branch, since its third
      // character is not a space.
      family = line == "## Audio widgets"   ? std::optional(WidgetFamily::Audio)
               : line == "## Video widgets" ? std::optional(WidgetFamily::Video)
                                            : std::nullopt;
      table = nullptr;
    } else if (!family) {
      continue;
    } else if (line.starts_with("All twelve have ")) {
      catalogue.shared[*family] = shared_fields(line);
    } else if (line.starts_with("### ")) {
      // Indexing creates the section at once, so a documented type without a table still appears,
      // with no fields, and fails the comparison of fields instead of vanishing.
      auto& section = catalogue.sections[line.substr(4)];
      section.first = *family;
      table = &section.second;
    } else if (table != nullptr && line.starts_with("| `")) {
      const std::vector<std::string> row = cells(line);
      // Lines with another number of cells, or whose second cell is not code, are passed over as
      // not describing a field.
      if (row.size() == 4 && row[1].starts_with('`')) {
        table->push_back({without_backticks(row[0]), without_backticks(row[1]), row[2], row[3]});
      }
    } else if (table != nullptr && !table->empty() && line.empty()) {
      table = nullptr;  // the events table that follows is no field table
    }
  }
  return catalogue;
}

// Whether the catalogue's default `text` states `value`.
bool states(const std::string& text, bool value) { return text == (value ? "`true`" : "`false`"); }
// The text has to show the quotes inside the backticks, so an empty default is written as a pair
// of quotes, not as an empty cell.
bool states(const std::string& text, const std::string& value) {
  return text == "`\"" + value + "\"`";
}
// Covers all integer widths; `bool` goes to its own overload, an exact match that is preferred
// over a template. `std::to_string` prints an 8-bit value as a number, not as a character.
template <typename Integer>
  requires std::is_integral_v<Integer>
bool states(const std::string& text, Integer value) {
  return text == std::to_string(value);
}
// The end pointer has to reach the end of the text, so "0.5 s" does not state 0.5. Exact equality
// works because the same decimal, in the code or in the catalogue, is rounded to the same double;
// "0.50" states 0.5 too.
bool states(const std::string& text, double value) {
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  return *end == '\0' && read == value;
}
// The prefix is demanded separately because `strtoul` in base 16 would accept digits without it.
// Letter case does not matter.
bool states(const std::string& text, Colour<const Rgb> value) {
  char* end = nullptr;
  return text.starts_with("0x") && std::strtoul(text.c_str(), &end, 16) == value.value &&
         *end == '\0';
}
// A list is written out ("0.0, 0.25"), or told by its length and pattern ("16 values ...").
template <typename T>
bool states(const std::string& text, const std::vector<T>& values) {
  // For this form only the number of elements is compared; the described pattern is not checked.
  if (std::smatch m; std::regex_search(text, m, std::regex(R"(^(\d+) values )"))) {
    return std::stoul(m[1]) == values.size();
  }
  std::istringstream elements(text);
  std::size_t i = 0;
  for (std::string element; std::getline(elements, element, ',');) {
    // The bound is tested before the element is read, so a text with too many entries fails
    // without reading past the list. Floats are widened first: 0.25 compares equal, while 0.1
    // would not, as its float and double values differ.
    if (i == values.size() || !states(trimmed(element),
                                      static_cast<double>(values[i++]))) {
      return false;
    }
  }
  // A text with too few entries ends the loop early and fails here: "0.0, 0.25" against three
  // values stops at 2.
  return i == values.size();
}

class CatalogueTest : public testing::Test {
 protected:
  // The document is parsed once for the whole suite, and the tests share the result read-only.
  // `catalogue()` dereferences the pointer, so it may only be called between set-up and tear-down.
  static void SetUpTestSuite() { catalogue_ = new Catalogue(read_catalogue()); }
  static void TearDownTestSuite() { delete catalogue_; }
  static const Catalogue& catalogue() { return *catalogue_; }

 private:
  static inline Catalogue* catalogue_ = nullptr;
};

TEST_F(CatalogueTest, HasASectionForEveryTypeUnderItsFamily) {
  std::set<std::string> documented;
  for (const auto& [name, section] : catalogue().sections) {
    documented.insert(name);
    const WidgetType* type = find_widget_type(name);
    ASSERT_NE(type, nullptr) << name << " is documented but has no row";
    EXPECT_EQ(section.first, type->family) << name;
  }
  // Every section was matched to a row above, so an equal count means that no row lacks a section.
  EXPECT_EQ(documented.size(), widget_types().size());
}

// The field tables list each type's fields in declaration order, leaving out only fields the
// family's sentence covers.
TEST_F(CatalogueTest, ListsTheFieldsOfEachTypeWithTheirTypes) {
  for (const WidgetType& type : widget_types()) {
    // `at` throws when the section or the shared sentence is missing, which GoogleTest reports as
    // a failure of this test.
    const auto& [family, table] = catalogue().sections.at(std::string(type.name));
    const std::vector<DocumentedField>& shared = catalogue().shared.at(family);
    std::vector<Declared> expected;
    for (const Declared& field : in_declaration_order(type)) {
      const bool in_table = std::any_of(table.begin(), table.end(),
                                        [&](auto& row) { return row.name == field.name; });
      const bool covered = std::any_of(shared.begin(), shared.end(),
                                       [&](auto& one) { return one.name == field.name; });
      // A covered field may be left out of the table, but if it is listed it must stand in its
      // proper place. An uncovered field is always expected, so its absence shows as a difference.
      if (in_table || !covered) expected.push_back(field);
    }
    std::vector<Declared> listed;
    for (const DocumentedField& row : table) listed.push_back({row.name, row.cpp_type});
    EXPECT_EQ(listed, expected) << type.name;
  }
}

TEST_F(CatalogueTest, SharedFieldsAreThoseOfEveryTypeOfTheFamily) {
  for (const auto& [family, shared] : catalogue().shared) {
    // Without this, a sentence that the pattern did not recognise would leave the loops below
    // nothing to check and the test would pass.
    ASSERT_FALSE(shared.empty());
    for (const WidgetType& type : widget_types()) {
      if (type.family != family) continue;
      for (const DocumentedField& one : shared) {
        const std::vector<Declared> fields = registered(type.fields);
        EXPECT_NE(std::find(fields.begin(), fields.end(), Declared{one.name, one.cpp_type}),
                  fields.end())
            << type.name << ' ' << one.name;
      }
    }
  }
}

// The value of every documented field of a widget as made, for the kind the catalogue names in
// its place.
TEST_F(CatalogueTest, StatesTheDefaultOfEveryField) {
  for (const WidgetType& type : widget_types()) {
    const auto& [family, table] = catalogue().sections.at(std::string(type.name));
    std::vector<DocumentedField> documented = table;
    for (const DocumentedField& one : catalogue().shared.at(family)) documented.push_back(one);
    const std::unique_ptr<const Widget> widget = type.make(0, 0, 0, 0, 0);
    std::set<std::string> checked;
    for_each_field(*widget, [&](std::string_view name, const auto& value) {
      for (const DocumentedField& row : documented) {
        // The visitor also meets fields that are not documented in either place; they match no row
        // and are passed over.
        if (row.name != name) continue;
        checked.insert(row.name);
        // A kind given to the constructor has no default to compare, so the catalogue must say so
        // in these words. A field called `kind` in a type that takes none is compared like any
        // other.
        if (type.takes_kind() && name == "kind") {
          EXPECT_EQ(row.default_value, "constructor argument") << type.name;
        } else {
          EXPECT_TRUE(states(row.default_value, value))
              << type.name << "::" << name << " is documented as " << row.default_value;
        }
      }
    });
    std::set<std::string> names;
    for (const DocumentedField& row : documented) names.insert(row.name);
    // A documented name that the visitor never met is missing from `checked`, so a misspelled or
    // outdated row fails here even though no comparison ran for it.
    EXPECT_EQ(checked, names) << type.name;
  }
}

TEST_F(CatalogueTest, StatesTheRangeOfEveryFieldThatHasOne) {
  for (const WidgetType& type : widget_types()) {
    const auto& table = catalogue().sections.at(std::string(type.name)).second;
    for (const DocumentedField& row : table) {
      const auto field = std::find_if(type.fields.begin(), type.fields.end(),
                                      [&](const WidgetField& f) { return f.name == row.name; });
      // Stops before the iterator is dereferenced below, as a row without a matching field has no
      // range to compare.
      ASSERT_NE(field, type.fields.end());
      // The registry's range only has to occur within the cell, which may say more. An empty range
      // is found in any text, so such fields pass.
      EXPECT_NE(without_backticks(row.range).find(field->range), std::string::npos)
          << type.name << "::" << row.name << ": " << field->range;
      if (row.name != "kind") continue;
      for (const WidgetKind& kind : type.kinds) {
        // The backticks are part of the search, so the name of a kind must stand as code of its
        // own and not merely as part of a longer word.
        EXPECT_NE(row.range.find("`" + std::string(kind.name) + "`"), std::string::npos)
            << kind.name;
      }
    }
  }
}

}  // namespace
}  // namespace tarnic
