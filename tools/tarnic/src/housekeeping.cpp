/*
 * Works out by name which files in the output and golden folders are left over, and deletes them.
 * artefact_paths derives the names a scene's failure may use, and remove_artefacts deletes those
 * that exist. For goldens the work is split: obsolete_goldens only lists, and prune deletes what
 * it is given, so a list can be shown without touching a file. Both removals stop at the first
 * error, and what was deleted before it stays deleted.
 */
#include "housekeeping.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kPictureArtefacts = {".actual.png", ".diff.png",
                                                                ".side-by-side.png"};
constexpr std::string_view kTraceArtefact = ".actual.txt";
constexpr std::array<std::string_view, 3> kGoldenSuffixes = {".png", ".text.png", ".trace"};

// "mp3.actual.png" also ends in ".png" and would otherwise pass for the golden of a scene
// "mp3.actual". Trace artefacts need no test, since ".actual.txt" ends in no golden suffix.
bool is_artefact_name(std::string_view file) {
  return std::ranges::any_of(kPictureArtefacts,
                             [&](std::string_view suffix) { return file.ends_with(suffix); });
}

// Whether a file of that name is a golden no scene of `names` uses: NAME.text.png serves the
// scene NAME with texts and the scene "NAME.text" without, and either keeps it.
bool unused_golden(std::string_view file, const std::set<std::string>& names) {
  if (is_artefact_name(file)) return false;
  bool golden = false;
  for (const std::string_view suffix : kGoldenSuffixes) {
    // A file named just ".png" has no scene name before the suffix and is no golden.
    if (!file.ends_with(suffix) || file.size() == suffix.size()) continue;
    golden = true;
    // "a.text.png" is tried as "a.text" and then as "a"; one match is enough to keep it.
    if (names.contains(std::string(file.substr(0, file.size() - suffix.size())))) return false;
  }
  return golden;
}

bool is_file_or_link(const fs::path& path) {
  // Does not follow links, so a dangling link counts as present.
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  return !error && (type == fs::file_type::regular || type == fs::file_type::symlink);
}

Status remove_file(const fs::path& path, std::string_view what) {
  std::error_code error;
  // A file that is already gone is no error here.
  fs::remove(path, error);
  if (!error) return {};
  return Status::failure("cannot remove " + std::string(what) + " " + path.string() + ": " +
                         error.message());
}

}  // namespace

std::vector<fs::path> artefact_paths(const CheckSettings& settings, const std::string& name) {
  const fs::path& folder = settings.options.output_dir;
  // Takes off only the last extension: with the suffix ".text.png", "mp3" gives "mp3.text" and so
  // "mp3.text.diff.png".
  const std::string stem = fs::path(name + settings.picture_suffix).stem().string();
  std::vector<fs::path> paths;
  for (const std::string_view suffix : kPictureArtefacts) {
    paths.push_back(folder / (stem + std::string(suffix)));
  }
  if (settings.trace) paths.push_back(folder / (name + std::string(kTraceArtefact)));
  return paths;
}

Status remove_artefacts(const std::vector<CheckItem>& items, const CheckSettings& settings) {
  std::error_code error;
  // Without an output folder there is nothing to remove.
  if (!fs::is_directory(settings.options.output_dir, error)) return {};
  for (const CheckItem& item : items) {
    for (const fs::path& path : artefact_paths(settings, item.name)) {
      if (!is_file_or_link(path)) continue;
      if (Status removed = remove_file(path, "the earlier run's"); !removed.ok()) return removed;
    }
  }
  return {};
}

std::vector<fs::path> obsolete_goldens(const fs::path& dir, const std::set<std::string>& names) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator entry(dir, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code type_error;
    if (fs::symlink_status(entry->path(), type_error).type() != fs::file_type::regular) continue;
    if (unused_golden(entry->path().filename().string(), names)) found.push_back(entry->path());
  }
  // Folder order is unspecified; sorting makes the list repeatable.
  std::ranges::sort(found);
  return found;
}

Status prune(const std::vector<fs::path>& goldens) {
  for (const fs::path& golden : goldens) {
    if (Status removed = remove_file(golden, "the obsolete golden"); !removed.ok()) return removed;
  }
  return {};
}

}  // namespace tarnic::tool
