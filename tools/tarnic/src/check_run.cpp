#include "check_run.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace tarnic::tool {
namespace {

using testing::GoldenFound;
using testing::GoldenResult;

bool same_palette(const std::optional<Palette>& a, const std::optional<Palette>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->colors == b->colors && a->dark == b->dark && a->name == b->name;
}

// The positions of the items, grouped by palette in the order each palette first appears.
std::vector<std::vector<std::size_t>> palette_groups(const std::vector<CheckItem>& items) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto group = std::find_if(firsts.begin(), firsts.end(), [&](std::size_t first) {
      return same_palette(items[first].scene.palette, items[i].scene.palette);
    });
    if (group == firsts.end()) {
      firsts.push_back(i);
      groups.emplace_back();
      groups.back().push_back(i);
    } else {
      groups[static_cast<std::size_t>(group - firsts.begin())].push_back(i);
    }
  }
  return groups;
}

GoldenResult check_one(CheckItem& item, const CheckSettings& settings) {
  const std::filesystem::path golden = settings.golden_dir / (item.name + ".png");
  try {
    // The scene is moved into the rendering, so that its widgets go when its canvas comes.
    const Canvas canvas = render_scene(std::move(item.scene));
    return testing::match_golden(canvas, golden, settings.options);
  } catch (const std::exception& error) {
    return {false, "cannot check " + item.name + ": " + error.what(), GoldenFound::Nothing, {}};
  }
}

std::string progress_line(const std::string& name, const GoldenResult& result) {
  return name + ": " + outcome_name(result);
}

// Runs one palette group on the threads.
void run_group(std::vector<CheckItem>& items, const std::vector<std::size_t>& group,
               const CheckSettings& settings, Progress& progress,
               std::vector<GoldenResult>& results) {
  for_each_index(group.size(), settings.threads, [&](std::size_t k) {
    const std::size_t position = group[k];
    results[position] = check_one(items[position], settings);
    progress.done(position, progress_line(items[position].name, results[position]),
                  !results[position].matched);
  });
}

}  // namespace

std::vector<GoldenResult> run_checks(std::vector<CheckItem>& items, const CheckSettings& settings,
                                     Progress& progress) {
  std::vector<GoldenResult> results(items.size());
  for (const std::vector<std::size_t>& group : palette_groups(items)) {
    const ScopedPalette palette(items[group.front()].scene.palette);
    run_group(items, group, settings, progress, results);
  }
  return results;
}

void for_each_index(std::size_t count, std::uint32_t threads,
                    const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take_items = [&] {
    for (std::size_t k = next++; k < count; k = next++) work(k);
  };
  const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), count);
  std::vector<std::jthread> pool;
  pool.reserve(helpers > 0 ? helpers - 1 : 0);
  for (std::size_t i = 1; i < helpers; ++i) pool.emplace_back(take_items);
  take_items();
}

std::string outcome_name(const GoldenResult& result) {
  switch (result.found) {
    case GoldenFound::Match:
      return "match";
    case GoldenFound::Missing:
      return result.matched ? "wrote" : "missing";
    case GoldenFound::Damaged:
      return result.matched ? "replaced" : "damaged";
    case GoldenFound::Different:
      if (result.matched) return "replaced";
      return result.diff.size_differs ? "size differs" : "differs";
    case GoldenFound::Nothing:
      break;
  }
  return "error";
}

}  // namespace tarnic::tool
