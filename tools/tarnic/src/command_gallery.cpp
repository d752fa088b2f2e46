// gallery: every widget type and its telling states as pictures, with index pages.

#include <array>
#include <cstddef>
#include <iostream>
#include <string>

#include "cli_args.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "gallery.hpp"
#include "progress.hpp"
#include "tarnic/image.hpp"

namespace tarnic::tool {
namespace {

// Gallery takes no operands, so the folder has to come through --output.
constexpr std::array kGalleryOptions{KnownOption{"--output", "-o", true},
                                      KnownOption{"--smallest", "", false}};

}  // namespace

// Checks the arguments, writes the gallery while showing progress on the error stream, and names
// the folder on standard output only once all went well.
int run_gallery(std::span<const std::string_view> args) {
  ParsedArgs parsed;
  Status usage = parse_arguments(args, kGalleryOptions, parsed);
  if (usage.ok() && !parsed.operands().empty()) {
    usage = Status::failure("unexpected operand '" + parsed.operands().front() + "'");
  }
  const std::optional<std::string> dir = parsed.value("--output");
  if (usage.ok() && (!dir || dir->empty())) usage = Status::failure("missing -o DIR");
  if (!usage.ok()) return usage_error("gallery", usage.error());

  // Starts empty because the number of pictures is first known when write_gallery calls back with
  // its total.
  std::optional<Progress> progress;
  const auto report = [&](std::size_t done, std::size_t total) {
    if (!progress) progress.emplace(std::cerr, total, Progress::stderr_is_terminal());
    // done counts finished pictures while Progress is given a position from 0, so the third
    // picture is reported as 2. A call with 0 only sets the display up; subtracting from it would
    // wrap around.
    if (done > 0) progress->done(done - 1, "picture " + std::to_string(done), false);
  };
  const PngCompression compression =
      parsed.has("--smallest") ? PngCompression::Smallest : PngCompression::Best;
  const Status written = write_gallery(*dir, report, compression);
  // If writing failed before the first callback there is no display to finish. Finishing comes
  // before the error is printed, as both use the terminal.
  if (progress) progress->finish();
  if (!written.ok()) return input_error("gallery", written.error());
  std::cout << "wrote the gallery in " << *dir << '\n';
  return finish_printing(kSuccess);
}

}  // namespace tarnic::tool
