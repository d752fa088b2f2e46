// orbitrace: prints every painter call of one widget scene, widget by widget in paint order, so
// that what each widget draws can be read and two builds can be compared line by line.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/console.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace {

constexpr std::string_view kUsage = "usage: orbitrace [--mp3|--video|--combined]";

bool has_flag(std::span<const std::string_view> args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

// The scene orbisnap would paint for the same flags: --mp3 beats --video, else both sets.
tarnic::Scene choose_scene(std::span<const std::string_view> args) {
  if (has_flag(args, "--mp3")) return tarnic::build_mp3_scene();
  if (has_flag(args, "--video")) return tarnic::build_video_scene();
  return tarnic::build_combined_scene();
}

void trace(const tarnic::Scene& scene, std::ostream& out) {
  tarnic::PaintContext context;
  std::size_t number = 0;
  for (const auto& widget : scene) {
    const tarnic::WidgetCore& core = widget->core();
    out << "widget " << ++number << ' ' << widget->type_name() << ' ' << core.x << ' ' << core.y
        << ' ' << core.w << ' ' << core.h << '\n';
    tarnic::RecordingPainter painter;
    widget->paint(painter, context);
    out << painter.text();
  }
}

// The trace is the program's only result: output that cannot be written fails the run.
int finish_printing() {
  if (std::cout.flush()) return EXIT_SUCCESS;
  std::cerr << "cannot print to standard output\n";
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  tarnic::detail::use_binary_output();
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  if (has_flag(args, "--help")) {
    std::cout << kUsage << '\n';
    return finish_printing();
  }
  trace(choose_scene(args), std::cout);
  return finish_printing();
}
