#include "check_run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "scene_source.hpp"

namespace tarnic::tool {
namespace {

using testing::GoldenFound;
using testing::GoldenResult;

bool same_palette(const std::optional<Palette>& a, const std::optional<Palette>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->colors == b->colors && a->dark == b->dark && a->name == b->name;
}

// The positions of the items grouped by palette, in the order each palette first appears.
std::vector<std::vector<std::size_t>> palette_groups(const std::vector<CheckItem>& items) {
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto group = std::find_if(firsts.begin(), firsts.end(), [&](std::size_t first) {
      return same_palette(items[first].palette, items[i].palette);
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

struct CanvasSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// A group's scenes by canvas size. A thread takes the next scene of its canvas's size while there
// is one, else one of the size with the most scenes left: so each thread keeps its canvas as long
// as it can, and the sizes are shared out over the threads.
class SizeQueues {
 public:
  SizeQueues(const std::vector<CheckItem>& items, const std::vector<std::size_t>& group) {
    for (const std::size_t position : group) {
      const CanvasSize size{items[position].width, items[position].height};
      auto queue = std::ranges::find(queues_, size, &Queue::size);
      if (queue == queues_.end()) queue = queues_.insert(queues_.end(), Queue{size, {}, 0});
      queue->positions.push_back(position);
    }
  }

  bool take(CanvasSize preferred, std::size_t& position) {
    const std::lock_guard lock(mutex_);
    auto queue = std::ranges::find(queues_, preferred, &Queue::size);
    if (queue == queues_.end() || queue->left() == 0) {
      queue = std::ranges::max_element(queues_, {}, &Queue::left);
    }
    if (queue == queues_.end() || queue->left() == 0) return false;
    position = queue->positions[queue->next++];
    return true;
  }

 private:
  struct Queue {
    CanvasSize size;
    std::vector<std::size_t> positions;
    std::size_t next = 0;
    [[nodiscard]] std::size_t left() const { return positions.size() - next; }
  };

  std::mutex mutex_;
  std::vector<Queue> queues_;
};

// Bytes that pictures in flight may take, handed out to the threads and given back.
class PictureBudget {
 public:
  explicit PictureBudget(std::size_t bytes) : left_(bytes), whole_(bytes) {}

  // Waits until `bytes` fit, or nothing else is in flight for a picture larger than the budget.
  void take(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return bytes <= left_ || left_ == whole_; });
    left_ -= std::min(bytes, left_);
    taken_ += bytes;
  }
  void give_back(std::size_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      taken_ -= bytes;
      left_ = taken_ >= whole_ ? 0 : whole_ - taken_;
    }
    returned_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable returned_;
  std::size_t left_;
  std::size_t taken_ = 0;
  std::size_t whole_;
};

// What a check of a width x height scene holds at once: the canvas and the golden's inflated
// palette indices, a byte a pixel. A canvas's rows are at most 16 pixels longer than its width.
std::size_t picture_bytes(std::int32_t width, std::int32_t height) {
  const auto columns = static_cast<std::size_t>(std::max(width, 1));
  const auto rows = static_cast<std::size_t>(std::max(height, 1));
  return (columns + 16) * rows * sizeof(Rgb) + columns * rows;
}

// A thread's canvas, kept for the next scene of the same size: a new canvas costs its pages
// zeroed by the system, and with many threads its mappings contend.
class ThreadCanvas {
 public:
  explicit ThreadCanvas(PictureBudget& budget) : budget_(budget) {}
  ~ThreadCanvas() { drop(); }
  ThreadCanvas(const ThreadCanvas&) = delete;
  ThreadCanvas& operator=(const ThreadCanvas&) = delete;

  // The size of the canvas kept, 0 x 0 before the first.
  [[nodiscard]] CanvasSize size() const {
    return canvas_ ? CanvasSize{canvas_->width(), canvas_->height()} : CanvasSize{};
  }

  Canvas& for_scene(const SceneFile& scene) {
    if (canvas_ && canvas_->width() == scene.width && canvas_->height() == scene.height) {
      return *canvas_;
    }
    drop();
    bytes_ = picture_bytes(scene.width, scene.height);
    budget_.take(bytes_);
    canvas_.emplace(scene.width, scene.height, scene.background);
    return *canvas_;
  }

 private:
  void drop() {
    if (!canvas_) return;
    canvas_.reset();
    budget_.give_back(bytes_);
  }

  PictureBudget& budget_;
  std::optional<Canvas> canvas_;
  std::size_t bytes_ = 0;
};

GoldenResult check_one(const CheckItem& item, const CheckSettings& settings,
                       ThreadCanvas& canvas) {
  const std::filesystem::path golden = settings.golden_dir / (item.name + ".png");
  try {
    SceneFile scene;
    if (Status read = load_scene(item.operand, scene); !read.ok()) {
      return {false, "cannot check " + item.name + ": " + read.error(), GoldenFound::Nothing, {}};
    }
    Canvas& picture = canvas.for_scene(scene);
    render_scene(std::move(scene), picture);
    return testing::match_golden(picture, golden, settings.options);
  } catch (const std::exception& error) {
    return {false, "cannot check " + item.name + ": " + error.what(), GoldenFound::Nothing, {}};
  }
}

std::string progress_line(const std::string& name, const GoldenResult& result) {
  return name + ": " + outcome_name(result);
}

// Runs one palette group on the threads.
void run_group(const std::vector<CheckItem>& items, const std::vector<std::size_t>& group,
               const CheckSettings& settings, PictureBudget& budget, Progress& progress,
               std::vector<GoldenResult>& results) {
  SizeQueues queues(items, group);
  on_threads(static_cast<std::uint32_t>(std::min<std::size_t>(settings.threads, group.size())),
             [&] {
               ThreadCanvas canvas(budget);
               for (std::size_t position = 0; queues.take(canvas.size(), position);) {
                 results[position] = check_one(items[position], settings, canvas);
                 progress.done(position, progress_line(items[position].name, results[position]),
                               !results[position].matched);
               }
             });
}

}  // namespace

std::vector<GoldenResult> run_checks(const std::vector<CheckItem>& items,
                                     const CheckSettings& settings, Progress& progress) {
  std::vector<GoldenResult> results(items.size());
  PictureBudget budget(settings.picture_budget);
  for (const std::vector<std::size_t>& group : palette_groups(items)) {
    const ScopedPalette palette(items[group.front()].palette);
    run_group(items, group, settings, budget, progress, results);
  }
  return results;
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
