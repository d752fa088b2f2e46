// The peak memory of reading a scene file and of rendering it, for files the reader accepts that
// cost it the most: dense lists of numbers, the most small widgets, the most events and drags, a
// long string, a mix of them, each near the 16 MiB cap where the list caps let it, and the
// built-in scenes written out. The goal: peak <= 4 x the file's size + the canvas.
//
// Each file is read in a fresh child process (this program run again with --child), which counts
// every byte operator new hands out (malloc_usable_size of each block) and prints its peak: the
// file's text, the reader's work and the scene read (`read`), and then the whole of rendering it
// too (`render`), to which the canvas's pixels are added (they come from aligned_alloc, past the
// count). `scene` is what the scene read holds once the text is gone, and `floor` = size + scene
// over 4 x size + canvas: the reader holds the text while it builds the scene, so where the floor
// is above 1 the result itself is too large for the goal. `sax` is nlohmann_json's checking pass
// alone, with a handler that keeps nothing: what the reader cannot go below while it uses it. The
// child's maxrss less its resident size before reading is printed beside as a check. With --other
// PROGRAM, the same build of this file against another version of the library (e.g. main's, in a
// second build tree) is run on the same files, each case alternating between the two, and the table
// shows both.
//
//   taskset -c 11 build/tarnic-scene-read-memory [--other before/tarnic-scene-read-memory]
//
// Times are the median of `kRuns` reads, each in its own child, with the two programs interleaved.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnic/canvas.hpp"
#include "tarnic/registry.hpp"
#include "tarnic/scene.hpp"

// ---------------------------------------------------------------------------------------------
// A counting heap: every operator new and delete of the program goes through it.

namespace {

std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  const auto size = static_cast<std::int64_t>(malloc_usable_size(block));
  const std::int64_t live = g_live.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return block;
}

void uncounted(void* block) noexcept {
  if (block == nullptr) return;
  g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)),
                   std::memory_order_relaxed);
  std::free(block);
}

std::size_t aligned_size(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  return (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
}

}  // namespace

void* operator new(std::size_t size) {
  return counted(std::malloc(std::max<std::size_t>(size, 1)));
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return counted(std::aligned_alloc(static_cast<std::size_t>(align), aligned_size(size, align)));
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }

namespace {

namespace fs = std::filesystem;
using tarnic::SceneFile;

constexpr std::size_t kCap = std::size_t{1} << 24;  // the reader's cap on a file's bytes
constexpr std::size_t kListCap = 100000;             // and on a list's items
constexpr int kRuns = 5;

// The heap's bytes in use now, and the most since the last reset.
std::int64_t live_bytes() { return g_live.load(std::memory_order_relaxed); }
void reset_peak() { g_peak.store(live_bytes(), std::memory_order_relaxed); }
std::int64_t peak_bytes() { return g_peak.load(std::memory_order_relaxed); }

std::int64_t resident_kib() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::int64_t max_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A SAX handler for nlohmann_json that keeps nothing.
struct NullHandler : nlohmann::json_sax<nlohmann::json> {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// The peak of the file's text and nlohmann_json's pass over it, as the reader makes it.
std::int64_t sax_peak(const char* path) {
  const std::int64_t base = live_bytes();
  reset_peak();
  {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    text.reserve(static_cast<std::size_t>(fs::file_size(path)));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    NullHandler handler;
    (void)nlohmann::json::sax_parse(std::string_view(text), &handler);
  }
  return peak_bytes() - base;
}

// The child: reads FILE, renders it, and prints
// "READ_PEAK RENDER_PEAK CANVAS_BYTES SCENE_BYTES SAX_PEAK MAXRSS_DELTA_KIB READ_NS" or
// "error MESSAGE".
int run_child(const char* path) {
  const std::int64_t resident_before = resident_kib();
  const std::int64_t base = live_bytes();
  reset_peak();
  SceneFile scene;
  const auto start = std::chrono::steady_clock::now();
  const tarnic::Status status = tarnic::read_scene_file(path, scene);
  const auto stop = std::chrono::steady_clock::now();
  if (!status.ok()) {
    std::printf("error %s\n", status.error().c_str());
    return 1;
  }
  const std::int64_t read_peak = peak_bytes() - base;
  const std::int64_t scene_bytes = live_bytes() - base;
  const std::int64_t maxrss_kib = max_resident_kib() - resident_before;
  std::int64_t canvas_bytes = 0;
  {
    const tarnic::ScopedPalette palette(scene.palette);
    const tarnic::Canvas canvas = tarnic::render_scene(std::move(scene));
    canvas_bytes = static_cast<std::int64_t>(canvas.pixels().size_bytes());
  }
  const std::int64_t render_peak = peak_bytes() - base + canvas_bytes;
  const std::int64_t sax = sax_peak(path);
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
  std::printf("%lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(read_peak),
              static_cast<long long>(render_peak), static_cast<long long>(canvas_bytes),
              static_cast<long long>(scene_bytes), static_cast<long long>(sax),
              static_cast<long long>(maxrss_kib), static_cast<long long>(nanoseconds));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The files.

std::string head(int side) {
  return R"({"width":)" + std::to_string(side) + R"(,"height":)" + std::to_string(side) +
         R"(,"widgets":[)";
}

// Items made by `item(i)`, joined by commas, as many as fit in `room` bytes and `most` items.
std::string list_within(std::size_t room, std::size_t most,
                        const std::function<std::string(std::size_t)>& item) {
  std::string out;
  for (std::size_t i = 0; i < most; ++i) {
    const std::string next = (i == 0 ? "" : ",") + item(i);
    if (out.size() + next.size() > room) break;
    out += next;
  }
  return out;
}

// Widgets of `prefix` then a list of zeros, each list as long as a list may be, until the file
// is full.
std::string dense_lists(std::string_view prefix, std::size_t bytes) {
  const std::string start = head(64);
  const std::string end = "]}";
  std::string widgets;
  const std::string full_list = list_within(kCap, kListCap, [](std::size_t) { return "0"; });
  while (true) {
    const std::size_t room = bytes - start.size() - end.size() - widgets.size();
    const std::string open = (widgets.empty() ? "" : ",") + std::string(prefix) + "[";
    if (room <= open.size() + 2) break;
    const std::string list = open.size() + full_list.size() + 2 <= room
                                 ? full_list
                                 : list_within(room - open.size() - 2, kListCap,
                                               [](std::size_t) { return "0"; });
    if (list.empty()) break;
    widgets += open + list + "]}";
  }
  return start + widgets + end;
}

// The type whose widget takes the most heap for the fewest bytes of text, and that text.
struct MinimalWidget {
  std::string_view type;
  std::string text;
  std::int64_t heap = 0;
};

std::string minimal_text(const tarnic::WidgetType& type) {
  return R"({"type":")" + std::string(type.name) + R"(","x":0,"y":0,"w":1,"h":1)" +
         (type.takes_kind() ? R"(,"kind":)" + std::to_string(type.kinds[0].code) : "") + "}";
}

std::vector<MinimalWidget> minimal_widgets() {
  std::vector<MinimalWidget> out;
  for (const tarnic::WidgetType& type : tarnic::widget_types()) {
    const std::int64_t before = live_bytes();
    const std::uint8_t kind = type.takes_kind() ? type.kinds[0].code : 0;
    std::unique_ptr<tarnic::Widget> widget = type.make(0, 0, 1, 1, kind);
    out.push_back({type.name, minimal_text(type), live_bytes() - before});
  }
  return out;
}

const MinimalWidget& costliest(const std::vector<MinimalWidget>& widgets) {
  return *std::max_element(widgets.begin(), widgets.end(), [](const auto& a, const auto& b) {
    return static_cast<double>(a.heap) / static_cast<double>(a.text.size() + 1) <
           static_cast<double>(b.heap) / static_cast<double>(b.text.size() + 1);
  });
}

std::string many_widgets(const MinimalWidget& widget, bool with_ids) {
  return head(64) +
         list_within(kCap, kListCap,
                     [&](std::size_t i) {
                       if (!with_ids) return widget.text;
                       return widget.text.substr(0, widget.text.size() - 1) + R"(,"id":"w)" +
                              std::to_string(i) + "\"}";
                     }) +
         "]}";
}

std::string events_file(std::string_view event) {
  return head(64) + R"(],"events":[)" +
         list_within(kCap, kListCap, [&](std::size_t) { return std::string(event); }) + "]}";
}

std::string long_string(std::string_view unit) {
  const std::string start =
      head(64) + R"({"type":"Mp3PlaylistRow","x":0,"y":0,"w":64,"h":16,"title":")";
  const std::string end = "\"}]}";
  std::string title;
  const std::size_t room = kCap - start.size() - end.size();
  title.reserve(room);
  while (title.size() + unit.size() <= room) title += unit;
  return start + title + end;
}

// A sixth of the file each: sample lists, bar lists, small widgets, a long title, clicks, drags;
// a palette and a check.
std::string mix(const MinimalWidget& widget) {
  const std::size_t part = kCap / 6;
  std::string widgets;
  const auto add = [&widgets](const std::string& text) {
    widgets += (widgets.empty() ? "" : ",") + text;
  };
  for (const std::string_view prefix :
       {std::string_view(R"({"type":"Mp3Waveform","x":0,"y":0,"w":64,"h":64,"samples":)"),
        std::string_view(R"({"type":"Mp3SpectrumBars","x":0,"y":0,"w":64,"h":64,"bars":)")}) {
    const std::string lists = dense_lists(prefix, part);
    add(lists.substr(head(64).size(), lists.size() - head(64).size() - 2));
  }
  add(list_within(part, kListCap / 2, [&](std::size_t) { return widget.text; }));
  add(R"({"type":"Mp3PlaylistRow","x":0,"y":0,"w":64,"h":16,"title":")" +
      std::string(part - 80, 'a') + "\"}");
  // The events miss every widget: a host repaints a widget an event changes, and the long title's
  // repaints would measure the host, not the reader.
  const std::string clicks = list_within(
      part, kListCap / 2, [](std::size_t) { return R"({"type":"click","at":[99,99]})"; });
  const std::string drags = list_within(part, kListCap / 2, [](std::size_t) {
    return R"({"type":"drag","from":[90,90],"to":[99,99],"steps":8})";
  });
  return R"({"width":64,"height":64,"palette":{"name":"p","dark":true,"colors":["#102030"]},)"
         R"("check":{"channel_tolerance":1},"widgets":[)" +
         widgets + R"(],"events":[)" + clicks + "," + drags + "]}";
}

struct Case {
  std::string name;
  std::string text;
};

std::vector<Case> cases(const MinimalWidget& widget) {
  std::vector<Case> out;
  out.push_back({"float lists of zeros",
                 dense_lists(R"({"type":"Mp3Waveform","x":0,"y":0,"w":64,"h":64,"samples":)",
                             kCap)});
  out.push_back({"real lists of zeros",
                 dense_lists(R"({"type":"Mp3SpectrumBars","x":0,"y":0,"w":64,"h":64,"bars":)",
                             kCap)});
  out.push_back({"100000 minimal " + std::string(widget.type), many_widgets(widget, false)});
  out.push_back({"100000 with ids", many_widgets(widget, true)});
  out.push_back({"100000 clicks", events_file(R"({"type":"click","at":[1,1]})")});
  out.push_back({"100000 keys", events_file(R"({"type":"key","key":"tab"})")});
  out.push_back({"100000 drags of 8", events_file(R"({"type":"drag","from":[0,0],"to":[9,9],)"
                                                  R"("steps":8})")});
  out.push_back({"16 MiB title", long_string("a")});
  out.push_back({"16 MiB escaped title", long_string("\\u00e9")});
  out.push_back({"mix", mix(widget)});
  for (const std::string_view name : tarnic::builtin_scene_names()) {
    out.push_back(
        {"built-in " + std::string(name), tarnic::write_scene(*tarnic::builtin_scene(name))});
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Running the children.

struct Measure {
  bool ok = false;
  std::string error;
  std::int64_t read_peak = 0;
  std::int64_t render_peak = 0;
  std::int64_t canvas = 0;
  std::int64_t scene = 0;
  std::int64_t sax = 0;
  std::int64_t maxrss_kib = 0;
  std::vector<double> read_ms;
};

void measure_once(const std::string& program, const fs::path& file, Measure& out) {
  const std::string command = program + " --child '" + file.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 4096> line{};
  if (!pipe || std::fgets(line.data(), line.size(), pipe.get()) == nullptr) {
    out.error = "no answer from " + program;
    return;
  }
  const std::string_view text(line.data());
  if (text.starts_with("error")) {
    out.error = std::string(text.substr(0, text.size() - 1));
    return;
  }
  long long read_peak = 0;
  long long render_peak = 0;
  long long canvas = 0;
  long long scene = 0;
  long long sax = 0;
  long long maxrss = 0;
  long long nanoseconds = 0;
  if (std::sscanf(line.data(), "%lld %lld %lld %lld %lld %lld %lld", &read_peak, &render_peak,
                  &canvas, &scene, &sax, &maxrss, &nanoseconds) != 7) {
    out.error = "unreadable answer: " + std::string(text);
    return;
  }
  out.ok = true;
  out.read_peak = read_peak;
  out.render_peak = render_peak;
  out.canvas = canvas;
  out.scene = scene;
  out.sax = sax;
  out.maxrss_kib = maxrss;
  out.read_ms.push_back(static_cast<double>(nanoseconds) / 1e6);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void print_row(const char* version, const std::string& name, std::size_t size, const Measure& m) {
  if (!m.ok) {
    std::printf("%-22s %-6s %7.2f  %s\n", name.c_str(), version,
                mib(static_cast<std::int64_t>(size)), m.error.c_str());
    return;
  }
  const double goal = 4.0 * static_cast<double>(size) + static_cast<double>(m.canvas);
  std::printf("%-22s %-6s %7.2f %8.2f %8.2f %6.2f %8.2f %7.2f %5.2f %5.2f %7.2f %8.2f %7.1f\n",
              name.c_str(), version, mib(static_cast<std::int64_t>(size)), mib(m.read_peak),
              mib(m.render_peak), mib(m.canvas), mib(m.scene), mib(m.sax),
              static_cast<double>(m.render_peak) / goal,
              (static_cast<double>(size) + static_cast<double>(m.scene)) / goal,
              static_cast<double>(m.read_peak) / static_cast<double>(size),
              static_cast<double>(m.maxrss_kib) / 1024.0, median(m.read_ms));
}

int run(const std::string& self, const std::string& other) {
  const std::vector<MinimalWidget> widgets = minimal_widgets();
  std::printf("Each widget type made with its defaults: heap bytes against its minimal text\n");
  std::printf("%-24s %6s %6s %7s\n", "type", "heap", "text", "ratio");
  for (const MinimalWidget& widget : widgets) {
    std::printf("%-24s %6lld %6zu %7.1f\n", std::string(widget.type).c_str(),
                static_cast<long long>(widget.heap), widget.text.size() + 1,
                static_cast<double>(widget.heap) / static_cast<double>(widget.text.size() + 1));
  }
  std::printf("(text counts the comma between widgets)\n\n");

  char directory_template[] = "/tmp/scene-read-memory-XXXXXX";
  if (mkdtemp(directory_template) == nullptr) return 2;
  const fs::path directory(directory_template);
  std::vector<std::pair<std::string, fs::path>> files;
  std::vector<std::size_t> sizes;
  {
    std::size_t index = 0;
    for (Case& c : cases(costliest(widgets))) {
      const fs::path path = directory / ("case" + std::to_string(index++) + ".json");
      std::ofstream(path, std::ios::binary) << c.text;
      files.emplace_back(c.name, path);
      sizes.push_back(c.text.size());
    }
  }
  std::printf("MiB, peaks of a fresh child (see the head of bench/scene_read_memory.cpp); goal = "
              "render / (4 x size + canvas),\nfloor = (size + scene) / (4 x size + canvas); "
              "read ms = median of %d reads\n",
              kRuns);
  std::printf("%-22s %-6s %7s %8s %8s %6s %8s %7s %5s %5s %7s %8s %7s\n", "file", "build", "size",
              "read", "render", "canvas", "scene", "sax", "goal", "floor", "read/sz", "maxrss",
              "read ms");
  for (std::size_t i = 0; i < files.size(); ++i) {
    Measure after;
    Measure before;
    for (int run = 0; run < kRuns; ++run) {
      measure_once(self, files[i].second, after);
      if (!other.empty()) measure_once(other, files[i].second, before);
    }
    if (!other.empty()) print_row("before", files[i].first, sizes[i], before);
    print_row("after", files[i].first, sizes[i], after);
  }
  fs::remove_all(directory);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--child") return run_child(argv[2]);
  std::string other;
  if (args.size() == 2 && args[0] == "--other") other = argv[2];
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return run(self, other);
}
