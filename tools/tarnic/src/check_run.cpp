#include "check_run.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "canvas_pool.hpp"
#include "scene_source.hpp"
#include "tolerance.hpp"

namespace tarnic::tool {
namespace {

using testing::GoldenFound;
using testing::GoldenResult;

bool same_palette(const std::optional<Palette>& a, const std::optional<Palette>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->colors == b->colors && a->dark == b->dark && a->name == b->name;
}

std::filesystem::path golden_of(const CheckItem& item, const CheckSettings& settings) {
  return settings.golden_dir / (item.name + settings.picture_suffix);
}

std::filesystem::path trace_golden_of(const CheckItem& item, const CheckSettings& settings) {
  return settings.golden_dir / (item.name + ".trace");
}

GoldenResult cannot_check(const CheckItem& item, const std::string& why) {
  return {false, "cannot check " + item.name + ": " + why, GoldenFound::Nothing, {}};
}

std::string progress_line(const std::string& name, const GoldenResult& result,
                          const std::optional<GoldenResult>& trace) {
  std::string line = name + ": " + outcome_name(result);
  if (trace) line += ", trace " + outcome_name(*trace);
  return line;
}

// The state of a run: what the first reading found of each scene, and the results so far.
struct Run {
  const std::vector<CheckItem>& items;
  const CheckSettings& settings;
  Progress& progress;
  CanvasPool canvases;
  std::vector<Status> read;                    // by position: whether the scene could be read
  std::vector<std::optional<Palette>> palettes;  // by position, once read
  std::vector<GoldenResult> results;           // by position
  std::vector<GoldenResult> traces;            // by position, where the settings ask for them
  std::vector<char> settled;                   // by position: whether the result is final

  void settle(std::size_t position, GoldenResult result,
              std::optional<GoldenResult> trace = std::nullopt) {
    results[position] = std::move(result);
    settled[position] = 1;
    const bool failed = !results[position].matched || (trace && !trace->matched);
    progress.done(position, progress_line(items[position].name, results[position], trace),
                  failed);
    if (trace) traces[position] = std::move(*trace);
  }
};

GoldenResult matched() { return {true, {}, GoldenFound::Match, {}}; }

// Whether the scene's trace golden holds its trace, where the settings ask for one; the scene is
// read again, since painting its picture used it up. Writes nothing.
bool trace_holds(const Run& run, const CheckItem& item) {
  if (!run.settings.trace) return true;
  SceneFile scene;
  if (!load_scene(item.operand, scene).ok()) return false;
  return testing::holds_same_trace(trace_scene(std::move(scene)),
                                   trace_golden_of(item, run.settings));
}

// The scene's trace matched through tarnic::testing, which reports and writes what the options
// ask; nothing where the settings ask for no traces.
std::optional<GoldenResult> match_trace(const Run& run, const CheckItem& item) {
  if (!run.settings.trace) return std::nullopt;
  SceneFile scene;
  if (Status read = load_scene(item.operand, scene); !read.ok()) {
    return cannot_check(item, read.error());
  }
  return testing::match_trace_golden(trace_scene(std::move(scene)),
                                     trace_golden_of(item, run.settings), run.settings.options);
}

// The first pass, with no palette active: reads every scene, and settles each scene without a
// palette whose golden holds its pixels, which the common run of a suite leaves nothing else to
// do. Writes nothing, so that a scene file found bad stops the run before anything is written.
void read_and_match(Run& run, std::size_t position) {
  const CheckItem& item = run.items[position];
  try {
    SceneFile scene;
    run.read[position] = load_scene(item.operand, scene);
    if (!run.read[position].ok()) return;
    run.palettes[position] = scene.palette;
    if (scene.palette) return;
    bool same = false;
    {
      CanvasLease canvas = run.canvases.take(scene.width, scene.height);
      run.settings.renderer(std::move(scene), *canvas);
      same = testing::holds_same_pixels(*canvas, golden_of(item, run.settings),
                                        canvas.decode_buffers());
    }
    if (!same || !trace_holds(run, item)) return;
    run.settle(position, matched(), run.settings.trace ? std::optional(matched()) : std::nullopt);
  } catch (const std::exception& error) {
    run.settle(position, cannot_check(item, error.what()));
  }
}

// The second pass, under the scene's palette: reads the scene again and matches it through
// tarnic::testing, which reports and writes what the options ask.
void match_with_outputs(Run& run, std::size_t position) {
  const CheckItem& item = run.items[position];
  try {
    SceneFile scene;
    if (Status read = load_scene(item.operand, scene); !read.ok()) {
      return run.settle(position, cannot_check(item, read.error()));
    }
    const testing::GoldenOptions options = options_for(
        run.settings.options, scene.check, run.settings.tolerance, scene.width, scene.height);
    GoldenResult result;
    {
      CanvasLease canvas = run.canvases.take(scene.width, scene.height);
      run.settings.renderer(std::move(scene), *canvas);
      result = testing::match_golden(*canvas, golden_of(item, run.settings), options);
    }
    run.settle(position, std::move(result), match_trace(run, item));
  } catch (const std::exception& error) {
    run.settle(position, cannot_check(item, error.what()));
  }
}

// The positions left for the second pass, grouped by palette in the order each first appears.
std::vector<std::vector<std::size_t>> palette_groups(const Run& run) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < run.items.size(); ++i) {
    if (run.settled[i]) continue;
    const auto group = static_cast<std::size_t>(
        std::ranges::find_if(firsts, [&](std::size_t first) {
          return same_palette(run.palettes[first], run.palettes[i]);
        }) - firsts.begin());
    if (group == firsts.size()) {
      firsts.push_back(i);
      groups.emplace_back();
    }
    groups[group].push_back(i);
  }
  return groups;
}

}  // namespace

CheckOutcome run_checks(const std::vector<CheckItem>& items, const CheckSettings& settings,
                        Progress& progress) {
  const std::size_t count = items.size();
  Run run{items, settings, progress, CanvasPool(settings.picture_budget),
          std::vector<Status>(count), std::vector<std::optional<Palette>>(count),
          std::vector<GoldenResult>(count), std::vector<GoldenResult>(settings.trace ? count : 0),
          std::vector<char>(count, 0)};
  {
    const ScopedPalette none(std::nullopt);
    for_each_index(count, settings.threads, [&](std::size_t k) { read_and_match(run, k); });
  }
  CheckOutcome outcome;
  for (const Status& read : run.read) {
    if (!read.ok()) outcome.input_errors.push_back(read.error());
  }
  if (!outcome.input_errors.empty()) return outcome;
  if (settings.before_writing) {
    if (Status ready = settings.before_writing(); !ready.ok()) {
      outcome.input_errors.push_back(ready.error());
      return outcome;
    }
  }
  for (const std::vector<std::size_t>& group : palette_groups(run)) {
    const ScopedPalette palette(run.palettes[group.front()]);
    for_each_index(group.size(), settings.threads,
                   [&](std::size_t k) { match_with_outputs(run, group[k]); });
  }
  outcome.results = std::move(run.results);
  outcome.traces = std::move(run.traces);
  return outcome;
}

void on_threads(std::uint32_t threads, const std::function<void()>& body) {
  std::vector<std::jthread> others;
  others.reserve(threads > 1 ? threads - 1 : 0);
  for (std::uint32_t i = 1; i < threads; ++i) others.emplace_back(body);
  body();
}

void for_each_index(std::size_t count, std::uint32_t threads,
                    const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> taken{0};
  on_threads(static_cast<std::uint32_t>(std::min<std::size_t>(threads, count)), [&] {
    for (std::size_t k = taken++; k < count; k = taken++) work(k);
  });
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
