// diff: two pictures compared pixel by pixel, and a picture of their changes when asked for.

#include <array>
#include <cstdint>
#include <iostream>
#include <string>

#include "cli_args.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "output_file.hpp"
#include "tarnic/image.hpp"
#include "tarnic/testing.hpp"

namespace tarnic::tool {
namespace {

// The two pictures are operands, so the only option is the file for the picture of changes.
constexpr std::array kDiffOptions{KnownOption{"--output", "-o", true}};

std::string size_text(const Image& image) {
  return std::to_string(image.width) + "x" + std::to_string(image.height);
}

// write_png is called with a canvas, while diff_picture answers an Image, so the pixels are first
// drawn at their own size onto a canvas of the same width and height.
Canvas canvas_of(const Image& image) {
  Canvas canvas(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  canvas.draw_image(0, 0, canvas.width(), canvas.height(), image.pixels);
  return canvas;
}

// Both sizes are named first when they differ, and the pixel line follows in either case. The
// ranges are half open: columns [3, 7) are columns 3 to 6.
void print_difference(const std::string& a, const Image& first, const std::string& b,
                      const Image& second, const testing::ImageDiff& diff) {
  if (diff.size_differs) {
    std::cout << "sizes differ: " << a << " is " << size_text(first) << ", " << b << " is "
              << size_text(second) << '\n';
  }
  std::cout << diff.differing << " pixels differ within columns [" << diff.left << ", "
            << diff.right << ") and rows [" << diff.top << ", " << diff.bottom
            << "); largest channel difference " << diff.max_channel_delta << '\n';
}

// Saves the picture of the changes; answers the exit status.
int write_diff_picture(const std::string& path, const Image& first, const Image& second) {
  const Image changes = testing::diff_picture(first, second);
  // An empty picture is how diff_picture refuses one that would have too many pixels; nothing is
  // written then.
  if (changes.pixels.empty()) {
    return input_error("diff", "no diff picture: it would exceed " +
                                   std::to_string(kMostDecodedPixels) + " pixels");
  }
  if (const Status written = write_png(path, canvas_of(changes), {}); !written.ok()) {
    return input_error("diff", written.error());
  }
  std::cout << "wrote " << path << '\n';
  // Writing the picture does not make the command a success: the two inputs still differ, and the
  // status says so.
  return kFailed;
}

}  // namespace

// Exits with kSuccess for equal pictures, kFailed for different ones, and an error status when the
// arguments or a file cannot be used.
int run_diff(std::span<const std::string_view> args) {
  ParsedArgs parsed;
  Status usage = parse_arguments(args, kDiffOptions, parsed);
  // Read before usage is tested, but used only if parsing went well.
  const std::size_t count = parsed.operands().size();
  if (usage.ok() && count != 2) {
    usage = Status::failure(count < 2 ? "needs two pictures, A.png and B.png"
                                      : "two pictures only; '" + parsed.operands()[2] +
                                            "' is one too many");
  }
  // A missing option is an empty optional, which is not equal to "", so only an option given with
  // an empty value is refused.
  if (usage.ok() && parsed.value("--output") == "") {
    usage = Status::failure("option --output needs a file name");
  }
  if (!usage.ok()) return usage_error("diff", usage.error());

  const std::string& a = parsed.operands()[0];
  const std::string& b = parsed.operands()[1];
  if (const std::optional<std::string> output = parsed.value("--output")) {
    // The target is checked against both inputs before either is read, so a bad one is reported
    // without decoding a picture.
    if (const Status usable = check_output_file(*output, parsed.operands()); !usable.ok()) {
      return input_error("diff", usable.error());
    }
  }
  Image first;
  Image second;
  // The pairs hold pointers, so the pictures are read into first and second themselves. A is read
  // before B, and only the first failure is reported.
  for (const auto& [path, image] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
    if (const Status read = read_png(*path, *image); !read.ok()) {
      return input_error("diff", read.error());
    }
  }
  const testing::ImageDiff diff = testing::compare_images(first, second);
  if (diff.differing == 0) {
    std::cout << a << " and " << b << " are equal (" << size_text(first) << ")\n";
    return finish_printing(kSuccess);
  }
  print_difference(a, first, b, second, diff);
  const std::optional<std::string> output = parsed.value("--output");
  return finish_printing(output ? write_diff_picture(*output, first, second) : kFailed);
}

}  // namespace tarnic::tool
