// render, trace and scene: one scene, painted into a file, traced or written out.

#include <array>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli_args.hpp"
#include "commands.hpp"
#include "console.hpp"
#include "output_file.hpp"
#include "scene_render.hpp"
#include "scene_source.hpp"
#include "tarnic/image.hpp"

namespace tarnic::tool {
namespace {

// The four compression flags are separate options, so parsing alone accepts several at once;
// choose_compression refuses that.
constexpr std::array kRenderOptions{
    KnownOption{"--output", "-o", true},
    KnownOption{"--stored", "", false},
    KnownOption{"--fast", "", false},
    KnownOption{"--best", "", false},
    KnownOption{"--smallest", "", false},
    KnownOption{"--text", "", false},
};

struct CompressionFlag {
  std::string_view name;
  PngCompression compression;
};

// Each name must also stand in kRenderOptions. The order here settles which flag an error names
// first.
constexpr std::array kCompressionFlags{
    CompressionFlag{"--stored", PngCompression::Stored},
    CompressionFlag{"--fast", PngCompression::Fast},
    CompressionFlag{"--best", PngCompression::Best},
    CompressionFlag{"--smallest", PngCompression::Smallest},
};

// The one compression asked for, Best when none is; two different ones are a usage error.
Status choose_compression(const ParsedArgs& parsed, PngCompression& compression) {
  compression = PngCompression::Best;
  std::string_view chosen;
  // Goes through the table, not the command line: "--best --fast" is reported as "--fast and
  // --best exclude each other". --best is listed although it is the default, so that combining it
  // with another flag is noticed.
  for (const CompressionFlag& flag : kCompressionFlags) {
    if (!parsed.has(flag.name)) continue;
    if (!chosen.empty()) {
      return Status::failure(std::string(chosen) + " and " + std::string(flag.name) +
                             " exclude each other");
    }
    chosen = flag.name;
    compression = flag.compression;
  }
  return {};
}

// Parses a command line of options and one SCENE operand; the error is a usage error.
Status parse_one_scene(std::span<const std::string_view> args,
                       std::span<const KnownOption> accepted,
                       ParsedArgs& parsed, std::string& operand) {
  if (const Status status = parse_arguments(args, accepted, parsed); !status.ok()) return status;
  if (parsed.operands().empty()) return Status::failure("missing SCENE");
  if (parsed.operands().size() > 1) {
    return Status::failure("one SCENE only; '" + parsed.operands()[1] + "' is one too many");
  }
  // Set only on success; after a failure the caller's operand is unchanged.
  operand = parsed.operands().front();
  return {};
}

// Loads the scene; a bad file's "FILE:LINE:COLUMN: ..." text goes out as it is.
int load_or_report(std::string_view operand, SceneFile& scene) {
  const Status status = load_scene(operand, scene);
  if (status.ok()) return kSuccess;
  std::cerr << status.error() << '\n';
  return kInputError;
}

// Reads the command line of trace or scene, which take no options, and loads its scene.
int read_scene_command(std::string_view command, std::span<const std::string_view> args,
                       SceneFile& scene) {
  ParsedArgs parsed;
  std::string operand;
  // An empty list of accepted options goes to the parser, so the operand is all that trace and
  // scene know.
  if (const Status status = parse_one_scene(args, {}, parsed, operand); !status.ok()) {
    return usage_error(command, status.error());
  }
  return load_or_report(operand, scene);
}

// Takes the scene by value because the renderer consumes it. Memory running out in here is caught
// by run_render.
int render_and_save(SceneFile scene, const SceneRenderer& renderer, const std::string& path,
                    PngCompression compression) {
  // Declared before the canvas, so it lasts until the painting and the writing are both over.
  const ScopedPalette palette(scene.palette);
  // Copied because the scene is moved into the renderer before the closing line needs its name.
  // The canvas likewise takes its size and background before the move.
  const std::string name = scene.name;
  Canvas canvas(scene.width, scene.height, scene.background);
  renderer(std::move(scene), canvas);
  if (const Status written = write_png(path, canvas, {compression}); !written.ok()) {
    return input_error("render", written.error());
  }
  std::cout << name << ": " << canvas.width() << 'x' << canvas.height() << " -> " << path << '\n';
  return finish_printing(kSuccess);
}

}  // namespace

// Settles usage, scene, font and output file in that order before anything is painted, so a
// mistake in one of them leaves no picture behind.
int run_render(std::span<const std::string_view> args) {
  ParsedArgs parsed;
  std::string operand;
  PngCompression compression = PngCompression::Best;
  Status usage = parse_one_scene(args, kRenderOptions, parsed, operand);
  if (usage.ok()) usage = choose_compression(parsed, compression);
  if (usage.ok() && parsed.value("--output") == "") {
    usage = Status::failure("option --output needs a file name");
  }
  if (!usage.ok()) return usage_error("render", usage.error());
  SceneFile scene;
  // The loading has already printed its own message, so the status is returned without another.
  if (const int status = load_or_report(operand, scene)) return status;
  SceneRenderer renderer = canvas_renderer();
  if (parsed.has("--text")) {
    if (const Status loaded = text_renderer(renderer); !loaded.ok()) {
      return input_error("render", loaded.error());
    }
  }

  // Needs the loaded scene: without --output, a scene named menu is saved as menu.png in the
  // working directory.
  const std::string path = parsed.value("--output").value_or(scene.name + ".png");
  // A built-in scene is not read from a file, so there is no input the output could collide with.
  // Otherwise the scene file is passed on, to be checked against the output path.
  const std::vector<std::string> inputs =
      is_builtin_scene(operand) ? std::vector<std::string>{} : std::vector{operand};
  if (const Status usable = check_output_file(path, inputs); !usable.ok()) {
    return input_error("render", usable.error());
  }
  // Put into words before the scene is moved away, so the handler for lack of memory can still
  // name the size.
  const std::string size = std::to_string(scene.width) + "x" + std::to_string(scene.height);
  // Covers only painting and saving, where the canvas of the scene's full size is allocated. The
  // command then ends with an input error instead of an uncaught exception.
  try {
    return render_and_save(std::move(scene), renderer, path, compression);
  } catch (const std::bad_alloc&) {
    return input_error("render", "not enough memory to render the " + size + " scene");
  }
}

int run_trace(std::span<const std::string_view> args) {
  SceneFile scene;
  if (const int status = read_scene_command("trace", args, scene)) return status;
  // Set up from the scene before the scene is moved into trace_scene, and kept until the trace has
  // been printed.
  const ScopedPalette palette(scene.palette);
  std::cout << trace_scene(std::move(scene));
  return finish_printing(kSuccess);
}

// Loads the scene and writes it out again as text on standard output. A scene that fails to load
// prints only its error, on the error stream.
int run_scene(std::span<const std::string_view> args) {
  SceneFile scene;
  if (const int status = read_scene_command("scene", args, scene)) return status;
  std::cout << write_scene(scene);
  return finish_printing(kSuccess);
}

}  // namespace tarnic::tool
