#include "confined_writes.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;

// As many links as a system follows before it gives up on a loop.
constexpr int kMostLinks = 40;

// Where the chain of links at `path` ends, followed without the target having to exist; `path`
// itself when it is no link.
fs::path link_end(fs::path path) {
  for (int hops = 0; hops < kMostLinks; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || error) break;
    const fs::path next = fs::read_symlink(path, error);
    if (error) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

bool lies_inside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path inside = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return false;
  const auto [mismatch, ignored] =
      std::mismatch(inside.begin(), inside.end(), resolved.begin(), resolved.end());
  return mismatch == inside.end() || mismatch->empty();
}

Status stays_inside(const fs::path& file, const fs::path& folder) {
  const fs::path end = link_end(file);
  if (end == file || lies_inside(end, folder)) return {};
  return Status::failure(file.string() + " is a link that leads out of " + folder.string() +
                         " (to " + end.string() + "); check writes only inside it");
}

bool writes_goldens(const testing::GoldenOptions& options) {
  if (options.update_mode) return *options.update_mode != testing::UpdateMode::None;
  return options.update.value_or(false);
}

// The folder a failure's pictures go to, as tarnic::testing chooses it.
fs::path output_folder(const CheckSettings& settings) {
  if (!settings.options.output_dir.empty()) return settings.options.output_dir;
  const char* from_environment = std::getenv("TARNIC_GOLDEN_OUTPUT");
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  return settings.golden_dir / "golden-output";
}

}  // namespace

Status check_confined_writes(const std::vector<CheckItem>& items, const CheckSettings& settings) {
  const fs::path output = output_folder(settings);
  // check names the default folder itself, so the default is known by its path.
  const bool beside_goldens = output == settings.golden_dir / "golden-output";
  if (beside_goldens) {
    if (Status status = stays_inside(output, settings.golden_dir); !status.ok()) return status;
  }
  // A golden NAME.EXT's failure writes NAME.actual.png and the rest, NAME being its stem.
  std::vector<std::string> goldens = {settings.picture_suffix};
  if (settings.trace) goldens.emplace_back(".trace");
  constexpr std::array<std::string_view, 4> kFailureFiles = {".actual.png", ".diff.png",
                                                             ".side-by-side.png", ".actual.txt"};
  for (const CheckItem& item : items) {
    for (const std::string& suffix : goldens) {
      const fs::path golden = settings.golden_dir / (item.name + suffix);
      if (writes_goldens(settings.options)) {
        if (Status status = stays_inside(golden, settings.golden_dir); !status.ok()) return status;
      }
      for (const std::string_view failure : kFailureFiles) {
        const fs::path file = output / (golden.stem().string() + std::string(failure));
        if (Status status = stays_inside(file, output); !status.ok()) return status;
      }
    }
  }
  return {};
}

}  // namespace tarnic::tool
