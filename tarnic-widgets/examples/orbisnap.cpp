// orbisnap: paints one widget scene onto a software canvas and saves it as a PNG screenshot.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/internal/console.hpp"
#include "tarnic/internal/escape.hpp"
#include "tarnic/mp3.hpp"
#include "tarnic/png.hpp"
#include "tarnic/video.hpp"
#include "tarnic/widget.hpp"

namespace {

constexpr std::string_view kUsage = "usage: orbisnap [out.png] [--mp3|--video|--combined]";
constexpr std::string_view kVersion = "orbisnap 0.1.0";
constexpr std::string_view kDefaultPath = "orbisnap.png";
constexpr tarnic::Rgb kBackground = 0x111827;
constexpr int kFatalStatus = 101;

enum class Action { Help, Version, Mp3, Video, Combined };

struct Shot {
  tarnic::Scene scene;
  std::int32_t width;
  std::int32_t height;
};

bool has_flag(std::span<const std::string_view> args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

// Precedence, not position, decides between flags.
Action parse(std::span<const std::string_view> args) {
  if (has_flag(args, "--help")) return Action::Help;
  if (has_flag(args, "--version")) return Action::Version;
  if (has_flag(args, "--mp3")) return Action::Mp3;
  if (has_flag(args, "--video")) return Action::Video;
  return Action::Combined;
}

Shot choose_scene(Action action) {
  switch (action) {
    case Action::Mp3:
      return {tarnic::build_mp3_scene(), 1024, 640};
    case Action::Video:
      return {tarnic::build_video_scene(), 1024, 640};
    default:
      return {tarnic::build_combined_scene(), 1536, 960};
  }
}

std::string choose_path(std::span<const std::string_view> operands) {
  for (const std::string_view arg : operands) {
    if (arg.ends_with(".png")) return std::string(arg);
  }
  return std::string(kDefaultPath);
}

tarnic::Canvas render(const Shot& shot) {
  tarnic::Canvas canvas(shot.width, shot.height, kBackground);
  tarnic::PaintContext context;
  for (const auto& widget : shot.scene) {
    widget->paint(canvas, context);
  }
  return canvas;
}

// The text in double quotes with quotes, backslashes and control characters escaped, so that an
// odd path in the report shows exactly what was passed; the C1 controls, U+0080-U+009F, too. Other
// bytes pass unchanged.
std::string debug_quoted(std::string_view text) {
  using namespace std::string_view_literals;
  using tarnic::detail::CodeForm;
  constexpr tarnic::detail::EscapeStyle kEscapes{"\"\\\n\t\r\0"sv, CodeForm::BracedCode, true};
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080-U+009F in UTF-8
      tarnic::detail::append_code(out, next, CodeForm::BracedCode);
      ++i;
    } else if (!tarnic::detail::append_escape(out, byte, kEscapes)) {
      out += text[i];
    }
  }
  return out + "\"";
}

// What the run prints reaches its caller only through standard output, so a line that cannot be
// written there (a full disk, say) fails the run instead of passing for success.
int finish_printing() {
  if (std::cout.flush()) return 0;
  std::cerr << "cannot print to standard output\n";
  return kFatalStatus;
}

int report(const Shot& shot, const std::string& path, const tarnic::Status& written) {
  if (!written.ok()) {
    std::cerr << "write png: " << debug_quoted(written.error()) << '\n';
    return kFatalStatus;
  }
  std::cout << shot.scene.size() << " widgets -> " << path << " (" << shot.width << "x"
            << shot.height << ")\n";
  return finish_printing();
}

}  // namespace

int main(int argc, char** argv) {
  tarnic::detail::use_binary_output();
  // Flags are looked for in the whole list, the output path only after the program's own path.
  const std::vector<std::string_view> args(argv, argv + argc);
  const auto operands = std::span(args).subspan(std::min<std::size_t>(args.size(), 1));
  const Action action = parse(args);
  if (action == Action::Help || action == Action::Version) {
    std::cout << (action == Action::Help ? kUsage : kVersion) << '\n';
    return finish_printing();
  }
  const Shot shot = choose_scene(action);
  const std::string path = choose_path(operands);
  const tarnic::Canvas canvas = render(shot);
  // The canvas goes to the file as RGB bytes without a copy of them in between.
  const tarnic::Status written = tarnic::write_png(path, canvas);
  return report(shot, path, written);
}
