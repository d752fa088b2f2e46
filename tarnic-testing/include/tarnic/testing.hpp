#pragma once

/// \file
/// Golden tests for hosts: `match_golden` checks a canvas against a committed PNG picture and
/// `match_trace_golden` a `RecordingPainter`'s calls, or a trace's text, against a committed text
/// file. Neither ever passes silently: a missing golden fails and says how to create it, and
/// goldens are only written in the explicit update mode.
///
/// The environment steers both, unless `GoldenOptions` says otherwise:
/// - `TARNIC_UPDATE_GOLDENS` chooses the update mode by the words `parse_update_mode` takes:
///   `all` (or `1`, `true`, `yes`, `on`) writes anew a golden that is missing, damaged or different
///   (pictures as `GoldenOptions::golden_compression` says, Best unless set; missing parents
///   created) and the match passes; `missing` writes only goldens that do not exist yet; `none`, an
///   empty value or no variable writes nothing. A golden that already matches is left untouched,
///   so that an update run changes only the files whose contents change. Any other value fails
///   every match with a message that names the variable and the words it takes, and writes
///   nothing.
/// - `TARNIC_GOLDEN_DIR` is the folder a relative golden path is taken from, unless
///   `GoldenOptions::golden_dir` names one (`tarnic_add_golden_tests` in CMake sets it to the
///   test's source folder). Without either a relative path is taken from the working directory.
/// - `TARNIC_GOLDEN_OUTPUT` names the folder that receives the files a failure writes, unless
///   `GoldenOptions::output_dir` names one. Without either they go to `golden-output/` in the
///   golden's own folder, one name to list in `.gitignore`.
///
/// A failure writes, for the golden `DIR/NAME.EXT`, `NAME.actual.png`, `NAME.diff.png` and
/// `NAME.side-by-side.png` (`labelled_side_by_side`) for pictures, or `NAME.actual.txt` for
/// traces, into the output folder; goldens with the same NAME in different folders share these
/// names when they share the output folder. A match writes nothing. Nothing here throws. A
/// golden path taken from a golden folder shows in messages as an absolute path; any other as
/// given.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"

/// Golden pictures and traces, and the diff pictures that show how a rendering changed.
namespace tarnic::testing {

/// Which goldens a match may write, as snapshot tools name their update modes.
enum class UpdateMode : std::uint8_t {
  None,     ///< Writes no golden: a missing, damaged or different one fails.
  Missing,  ///< Writes the goldens that do not exist yet; a damaged or different one fails.
  All,      ///< Writes every golden that is missing, damaged or different.
};

/// The mode `word` names: `none`, `missing` or `all`; `1`, `true`, `yes` and `on` also mean
/// All, and `0`, `false`, `no` and `off` None. Letters match in either case (ASCII only).
/// Empty for any other text, the empty text and text with spaces around a word included.
std::optional<UpdateMode> parse_update_mode(std::string_view word);

/// The words `parse_update_mode` takes, as a message lists them.
inline constexpr std::string_view kUpdateModeWords =
    "none, missing or all (1, true, yes and on also mean all; 0, false, no and off none)";

/// How two pictures differ. The box spans columns [left, right) and rows [top, bottom) of the
/// pixels that differ; when none does, all four are 0.
struct ImageDiff {
  /// Pixels that differ, those that only one of two pictures of different sizes covers included.
  std::uint64_t differing = 0;
  std::int32_t left = 0;    ///< First column with a differing pixel; 0 when none differs.
  std::int32_t top = 0;     ///< First row with a differing pixel; 0 when none differs.
  std::int32_t right = 0;   ///< One past the last such column; 0 when none differs.
  std::int32_t bottom = 0;  ///< One past the last such row; 0 when none differs.
  /// The largest difference of one channel (0-255) between two pixels both pictures cover.
  std::int32_t max_channel_delta = 0;
  /// Whether the widths or the heights differ.
  bool size_differs = false;

  /// Equal when every field is.
  friend bool operator==(const ImageDiff&, const ImageDiff&) = default;
};

/// Compares the pictures pixel by pixel over the area both cover, the top byte of each pixel
/// ignored. Pictures of different sizes are aligned at the top-left corner, and each pixel only
/// one of them covers counts as differing, with the box then reaching to the larger width and
/// height. A picture whose `pixels` do not number width x height is taken as a 0 x 0 one.
/// Costs one step per pixel both cover.
ImageDiff compare_images(const Image& expected, const Image& actual);

/// The changes as a picture of the larger width and the larger height: pixels that differ are
/// magenta (0xFF00FF), the others show the expected picture dimmed as (p >> 2) & 0x3F3F3F, and
/// pixels neither picture covers are black. Empty when that would exceed `kMostDecodedPixels`
/// pixels or memory.
Image diff_picture(const Image& expected, const Image& actual);

/// Expected, diff and actual side by side, in three panels of the larger width and height
/// separated by a white (0xFFFFFF) column of one pixel, so 3 x width + 2 pixels wide; a panel's
/// pixels outside its picture are black. Empty when that would exceed `kMostDecodedPixels`
/// pixels or memory.
Image side_by_side(const Image& expected, const Image& actual);

/// A side of more than this many pixels makes `labelled_side_by_side` show only the changes.
inline constexpr std::int64_t kCropAbove = 512;
/// The pixels `labelled_side_by_side` keeps around the changed box of a large picture.
inline constexpr std::int64_t kCropMargin = 32;
/// The fewest columns and rows a cropped panel keeps where the picture has them, so that its
/// label fits.
inline constexpr std::int64_t kCropLeast = 128;

/// The side-by-side picture a failed `match_golden` writes: the panels of `side_by_side`, each
/// under a label strip of 11 rows (0x202020) naming it ("expected", "diff", "actual") in a
/// built-in 5 x 7 pixel font, and the diff panel with the changed box framed in yellow
/// (0xFFFF00) two pixels outside it. Where either side of the larger size exceeds `kCropAbove`,
/// each panel shows only the changed box and `kCropMargin` pixels around it (widened to
/// `kCropLeast` columns and rows within the picture) and its label adds the column and row of
/// that region's top-left corner ("diff 1180,380"). Empty where `side_by_side` is, or when the
/// result would exceed `kMostDecodedPixels` pixels.
Image labelled_side_by_side(const Image& expected, const Image& actual);

/// How `match_golden` and `match_trace_golden` compare and where they write.
struct GoldenOptions {
  /// Folder for the files a failure writes; empty: `TARNIC_GOLDEN_OUTPUT`, else `golden-output/`
  /// beside the golden.
  std::filesystem::path output_dir;
  /// A pixel differs when one of its channels differs by more than this; 0 (or less) is exact.
  std::int32_t channel_tolerance = 0;
  /// A picture matches while at most this many pixels differ. Sizes must always be equal.
  std::uint64_t allowed_pixels = 0;
  /// The older form of `update_mode`, read only while that is empty: true is All, false None.
  std::optional<bool> update = std::nullopt;
  /// Which goldens the match may write; empty: `update`, else `TARNIC_UPDATE_GOLDENS` decides.
  /// A threaded host sets it here, since changing the environment while other threads read it
  /// is unsafe.
  std::optional<UpdateMode> update_mode = std::nullopt;
  /// The folder a relative golden path is taken from (itself made absolute when relative);
  /// empty: `TARNIC_GOLDEN_DIR`, else the working directory. An absolute golden path ignores it.
  /// A threaded host sets it here, as it sets `update_mode`; "." pins the working directory.
  std::filesystem::path golden_dir = {};
  /// How a golden picture the match writes is compressed: Best, or Smallest for goldens kept in
  /// a repository (some 20 times Best's time for a tenth fewer bytes). A failure's pictures are
  /// written as Best whatever it says.
  PngCompression golden_compression = PngCompression::Best;
};

/// The update mode a match with `options` works in: `options.update_mode`, else
/// `options.update`, else `TARNIC_UPDATE_GOLDENS` (None when unset or empty), so that a test
/// keeping files of its own beside its goldens renews them as the goldens are. A value the
/// variable does not take is an error that names it and the words it takes, with `mode` None.
Status update_mode(const GoldenOptions& options, UpdateMode& mode);

/// What a golden match found at the golden, before any update wrote it.
enum class GoldenFound : std::uint8_t {
  Match,      ///< A golden equal to the rendering (within the tolerances).
  Missing,    ///< Nothing at the golden's path.
  Damaged,    ///< A file that cannot be read or decoded.
  Different,  ///< A golden of another size or with more differing pixels than allowed.
  /// No comparison: the recording was truncated, `TARNIC_UPDATE_GOLDENS` holds a value it does
  /// not take, or the match could not run.
  Nothing,
};

/// The outcome of a golden match.
struct GoldenResult {
  /// Whether the rendering matches the golden (or the golden was written in the update mode).
  bool matched = false;
  /// What happened: on a failure why, with what was found and the files written; in the update
  /// mode the files written; empty on a plain match.
  std::string message;
  /// What the golden held; with `matched` set and anything but `Match`, the update wrote it.
  GoldenFound found = GoldenFound::Nothing;
  /// How a golden picture that was compared differs (`Match` or `Different`); all 0 otherwise
  /// and for traces.
  ImageDiff diff{};
};

/// Where a match with `options` looks for `golden`, the path its messages name: a relative
/// path below `options.golden_dir`, else below `TARNIC_GOLDEN_DIR`, made absolute; `golden`
/// itself when it is absolute or neither names a folder.
std::filesystem::path golden_path(const std::filesystem::path& golden,
                                  const GoldenOptions& options = {});

/// Whether the PNG file at `golden` decodes to exactly the canvas's pixels, the top byte of each
/// ignored: the quick look a match starts with, which writes nothing and holds neither picture
/// whole. False for a file that is missing, unreadable, damaged or of another size, for anything
/// but a regular file (links followed), which is never opened, and for a file longer than
/// `kLongestPngFile` bytes, which is never read.
bool holds_same_pixels(const Canvas& actual, const std::filesystem::path& golden);
/// The same answer, decoding in `buffers`, which a caller matching picture after picture keeps
/// (one for each thread) so that the golden's rows are not allocated anew for each.
bool holds_same_pixels(const Canvas& actual, const std::filesystem::path& golden,
                       PngRowBuffers& buffers);

/// Compares the canvas's pixels with the decoded pixels of the PNG file at `golden` (never the
/// file's bytes). Fails on a missing golden, a damaged one (naming the file and the decoder's
/// error; anything but a regular file, and a file longer than `kLongestPngFile`, is damaged
/// unread), a size mismatch (giving both sizes) and more than `allowed_pixels` differing pixels
/// (giving their number, their box and the largest channel difference). A missing or damaged
/// golden writes `NAME.actual.png`; a mismatch writes it, `NAME.diff.png` and
/// `NAME.side-by-side.png` (each picture that stays within `kMostDecodedPixels`).
GoldenResult match_golden(const Canvas& actual, const std::filesystem::path& golden,
                          const GoldenOptions& options = {});

/// Compares the recorded calls with the lines of the text file at `golden`, one call per line,
/// each followed by a newline (what `RecordingPainter::text` gives); a golden with CRLF line ends
/// or without its last newline matches too. A mismatch shows a unified diff of the lines and
/// writes `NAME.actual.txt`; a missing golden and the update mode work as for pictures. A
/// truncated recording always fails and writes nothing. The tolerances do not apply.
GoldenResult match_trace_golden(const RecordingPainter& actual,
                                const std::filesystem::path& golden,
                                const GoldenOptions& options = {});

/// The same match for a trace's text, such as `trace_scene` gives: its lines are split as a
/// golden's are (a CR before a newline and the empty piece after the last newline dropped), a
/// mismatch's diff and message call it "trace", and the update mode writes the text as given.
GoldenResult match_trace_golden(std::string_view trace, const std::filesystem::path& golden,
                                const GoldenOptions& options = {});

/// Whether the text file at `golden` holds the lines of `trace`, split as `match_trace_golden`
/// splits them: the quick look that writes nothing. False for a file that is missing or
/// unreadable.
bool holds_same_trace(std::string_view trace, const std::filesystem::path& golden);

}  // namespace tarnic::testing
