/*
 * Holds the usage text of the tool and of each command as compile-time constants and hands out
 * views of them. A table pairs each command name with its text; command_help searches it, and a
 * second array derived from it supplies the bare names, so the lookup and the list of names cannot
 * disagree. Nothing is allocated or formatted, so the functions cannot throw and their views stay
 * valid for the whole run. The texts are printed as they stand: their line breaks and columns are
 * what the user sees.
 */
#include "help.hpp"

#include <array>

namespace tarnic::tool {
namespace {

// The raw string begins right after its opening parenthesis, so no blank line comes before the
// usage, and it ends with a line break. A closing parenthesis directly followed by a double quote
// would end the literal early. The command list is written by hand: a new command needs lines here
// as well as a row in kEntries, at the same place, because the header promises the names in the
// order of this text.
constexpr std::string_view kToolHelp =
    R"(usage: tarnic COMMAND [ARGUMENTS]
       tarnic --help | --version

Renders, traces and checks scenes of media-player widgets.

commands:
  render SCENE [-o OUT.png] [--stored|--fast|--best|--smallest]
        [--text]                                       paint a scene into a PNG file
  trace SCENE                                          print the painter calls of a scene
  scene SCENE                                          print a scene as a scene file
  diff A.png B.png [-o DIFF.png]                       compare two pictures pixel by pixel
  check SCENE... --golden DIR [--text] [--trace] [--update[=MODE]] [--smallest] [-j N]
        [--output DIR] [--shard I/N] [--channel-tolerance N] [--allowed-pixels N]
        [--allowed-ratio R] [--report-junit FILE] [--report-json FILE] [--report-html DIR]
        [--list-obsolete] [--prune] [-v]               match scenes with golden pictures and traces
  gallery -o DIR [--smallest]                          picture every widget type and its states
  help [COMMAND]                                       show this text or a command's usage

SCENE is a built-in scene (mp3, video, combined) or the path of a scene file (docs/scene-format.md,
which gives its limits: at most 16 MiB, 100000 items a list, 1000000 events).
A file named like a built-in scene is reached through its path: ./mp3.

exit status: 0 success, 1 pictures differ or checks failed, 2 usage or input errors.
)";

constexpr std::string_view kRenderHelp =
    R"(usage: tarnic render SCENE [-o OUT.png] [--stored|--fast|--best|--smallest] [--text]

Paints SCENE (a built-in scene or a scene file, after its events) and saves it as a PNG file.

  -o, --output OUT.png  where to save it; default NAME.png in the current folder, NAME being the
                        scene's name (a file's name without its extension)
  --text                draw the texts too, in DejaVu Sans at 10 pixels (found through
                        fontconfig), each fitted into its widget (cut with "..." where it is
                        too wide); without it they are left out, as the canvas leaves them
  --smallest            a smaller file still, for files that are kept (20 to 25 times --best)
  --best                a small file in a few milliseconds (the default)
  --fast                little compression, about the time of --stored
  --stored              no compression
All four give the same pixels. On an error nothing is written and no file is replaced. OUT.png
may not be the scene file (through links too) nor a folder. A canvas the memory cannot hold is
an error (status 2).
)";

// By kCheckHelp, the golden traces hold this same output, so a change to the line format concerns
// both texts and the stored traces. Quotes need no escape inside the raw string.
constexpr std::string_view kTraceHelp =
    R"(usage: tarnic trace SCENE

Prints every painter call of SCENE, after its events, widget by widget in paint order: a line
"widget N TYPE X Y W H" and then one line per call.
)";

// The example joins its two commands with && so that a failed print does not go on to render an
// incomplete file.
constexpr std::string_view kSceneHelp =
    R"(usage: tarnic scene SCENE

Prints SCENE as a scene file: every field of every widget, its ids and its events. For a built-in
scene (mp3, video, combined) rendering the printed file gives exactly the built-in's pixels:
  tarnic scene mp3 > my-player.json && tarnic render my-player.json
)";

// The exit statuses are narrower than in the tool's own text: 1 stands for a difference alone, so
// a script can tell it from a comparison that could not be made.
constexpr std::string_view kDiffHelp =
    R"(usage: tarnic diff A.png B.png [-o DIFF.png]

Compares the pixels of two PNG pictures (never their bytes). Prints whether they are equal; when
they differ, the number of differing pixels, their box and the largest channel difference, and
both sizes when the sizes differ.

  -o, --output DIFF.png  when they differ, save a picture of the changes: differing pixels
                         magenta, the others A's dimmed. Equal pictures write nothing.
                         DIFF.png may not be A or B (through links too) nor a folder.

exit status: 0 equal, 1 different, 2 a picture missing or damaged, or a usage error.
)";

// Shares count from 1 but positions from 0: by the rule given here, --shard 2/3 takes positions 1,
// 4, 7 and so on, the same share as GTEST_SHARD_INDEX=1 with GTEST_TOTAL_SHARDS=3. The ratio
// rounds down, so 0.001 of a picture of 1500 pixels allows 1 differing pixel; with
// --allowed-pixels 0 beside it none may differ, since both limits must hold. The synopsis repeats
// the options listed in kToolHelp and has to follow them.
constexpr std::string_view kCheckHelp =
    R"(usage: tarnic check SCENE... --golden DIR [--text] [--trace] [--update[=MODE]]
                    [--smallest] [--output DIR] [-j N] [--shard I/N] [--channel-tolerance N]
                    [--allowed-pixels N] [--allowed-ratio R] [--report-junit FILE]
                    [--report-json FILE] [--report-html DIR] [--list-obsolete] [--prune] [-v]

Renders each SCENE and matches its pixels with the golden picture DIR/NAME.png, NAME being the
scene's name; two scenes of the same name are an error. Ends with each failure in a line or two
and a line of counts, which names --text and --trace when they are given.

  -g, --golden DIR   the folder of the goldens (it must exist unless --update)
  --text             draw the texts too, as render --text does, and match DIR/NAME.text.png
                     instead, so that one folder holds the pictures with and without texts;
                     without the font this is an input error
  --trace            match the painter calls as well, with DIR/NAME.trace: what tarnic trace
                     SCENE prints, with or without --text. A mismatch shows the lines that
                     differ; the texts are in the calls, so a changed text fails even where
                     no font is installed
  --update[=MODE]    all (--update alone): write missing, damaged and different goldens
                     (pictures as the smallest PNGs, traces as text) and pass; missing: write
                     only goldens that do not exist yet; none: write nothing (the default).
                     Goldens that match keep their bytes and times. Without the flag
                     TARNIC_UPDATE_GOLDENS takes the same words (and 1, true, yes, on for all;
                     0, false, no, off for none); any other value is a usage error
  --smallest         with --update, write golden pictures as Smallest PNGs (about a tenth
                     fewer bytes than the default Best, in some 20 times the time), for goldens
                     kept in a repository
  --output DIR       where a failure writes NAME.actual.png, NAME.diff.png and
                     NAME.side-by-side.png (NAME.text.actual.png and so on with --text), and
                     NAME.actual.txt for a trace; default $TARNIC_GOLDEN_OUTPUT, else
                     DIR/golden-output. Each run first removes these files of the scenes it
                     checks, once every scene has been read
  -j, --jobs N       render on N threads (default 1; 0: one per core of the machine)
  --shard I/N        check only share I of N (1 <= I <= N): the scenes at positions k
                     (from 0) with k mod N = I - 1, so that jobs 1/N to N/N together check
                     every scene once; without it the shard comes from GTEST_SHARD_INDEX
                     (from 0) and GTEST_TOTAL_SHARDS when both are set
  --channel-tolerance N  a pixel differs only when a channel differs by more than N (0-255)
  --allowed-pixels N     a picture matches while at most N pixels differ
  --allowed-ratio R      ... while at most R of its pixels differ (a decimal from 0 to 1,
                     rounded down to pixels); with --allowed-pixels both must hold. Each of the
                     three overrides the same member of a scene file's "check" object
  --report-junit FILE    JUnit XML: a testcase per scene, each failure with its message and files
  --report-json FILE     the counts and every scene's outcome, box, message and files
  --report-html DIR      DIR/index.html: the failures' pictures side by side, for review offline
  --list-obsolete    print the goldens in DIR that no SCENE uses, and stop
  --prune            with --update=all, delete those goldens (regular files in DIR only)
  -v, --verbose      every scene's row in a table, and the whole messages

Goldens are written only inside --golden and a failure's pictures only inside its output
folder: a link there that leads out of it, dangling or not, is an error before anything is
written. A golden that is not a regular file (a device, a FIFO) is damaged and never read.
Progress goes to standard error: one updating line on a terminal, else a line per scene.

exit status: 0 every scene matched (or was updated), 1 a picture or trace differs, 2 a golden is
missing or damaged, a scene cannot be read, the font for --text cannot be loaded, a report or
golden cannot be written or removed, or a usage error.
)";

// The states named here are described again in the introduction of the index pages, so a change to
// the set of pictures touches both texts.
constexpr std::string_view kGalleryHelp =
    R"(usage: tarnic gallery -o DIR [--smallest]

Pictures every widget type in its default state and its telling states (focused, pressed, a
middle value, both extremes) as PNG files in DIR, with an index page (index.html, index.md)
that shows them with each widget's fields.

  -o, --output DIR  the folder to write (created when missing)
  --smallest        smaller files, for a gallery that is kept, in more time (the same pixels)
)";

// The equality stated here holds because main answers both forms with what command_help returns
// for the name.
constexpr std::string_view kHelpHelp =
    R"(usage: tarnic help [COMMAND]

Shows the tool's usage, or COMMAND's: the same as tarnic COMMAND --help.
)";

// One row of the command table. Both members are views of constants that live as long as the
// program, so a row owns nothing and is cheap to copy.
struct Entry {
  std::string_view name;
  std::string_view help;
};

// The length is deduced from the rows, so a new row also enlarges kNames. main dereferences the
// result of command_help for "help" and for every name in its own command table without a test, so
// a row must stay here as long as main knows its command. The order of the rows is the order
// command_names returns.
constexpr std::array kEntries{
    Entry{"render", kRenderHelp}, Entry{"trace", kTraceHelp},     Entry{"scene", kSceneHelp},
    Entry{"diff", kDiffHelp},     Entry{"check", kCheckHelp},     Entry{"gallery", kGalleryHelp},
    Entry{"help", kHelpHelp},
};

// The lambda is called on the spot and runs at compile time. Copying the names out of kEntries
// gives the contiguous array of views that a span needs, which the rows themselves are not, and
// leaves no second list to maintain.
constexpr std::array<std::string_view, kEntries.size()> kNames = [] {
  std::array<std::string_view, kEntries.size()> names{};
  for (std::size_t i = 0; i < kEntries.size(); ++i) names[i] = kEntries[i].name;
  return names;
}();

}  // namespace

std::string_view tool_help() noexcept { return kToolHelp; }

// Compares whole names, case included: "render" finds its text, while "Render" and an empty name
// find nothing.
std::optional<std::string_view> command_help(std::string_view command) noexcept {
  for (const Entry& entry : kEntries) {
    if (entry.name == command) return entry.help;
  }
  // An unknown name is left for the caller to judge; run_help in main turns it into the
  // unknown-command error.
  return std::nullopt;
}

// The span refers to an array at namespace scope, so callers may keep it. main offers these names
// as suggestions for a mistyped command, and "help" is among them although main's own table lacks
// it.
std::span<const std::string_view> command_names() noexcept { return kNames; }

}  // namespace tarnic::tool
