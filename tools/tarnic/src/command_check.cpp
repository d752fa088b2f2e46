// check: the command line read and checked whole before anything is rendered or written, then
// the run, the failures' messages, the summary table and its counts.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "check_run.hpp"
#include "housekeeping.hpp"
#include "report.hpp"
#include "cli_args.hpp"
#include "commands.hpp"
#include "confined_writes.hpp"
#include "console.hpp"
#include "scene_source.hpp"
#include "shard.hpp"
#include "tolerance.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using testing::GoldenFound;
using testing::GoldenResult;

// Each option read_command_line, choose_reports and run_check's settings depend on must stand in
// this table, since parse_arguments is given it as the list of known options. The true or false
// says whether the option takes a value: --golden and --jobs do, while --text and --trace are
// asked for with has().
constexpr std::array kCheckOptions{
    KnownOption{"--golden", "-g", true}, KnownOption{"--update", "", false, "all"},
    KnownOption{"--output", "", true},   KnownOption{"--jobs", "-j", true},
    KnownOption{"--shard", "", true},    KnownOption{"--text", "", false},
    KnownOption{"--trace", "", false},
    KnownOption{"--channel-tolerance", "", true}, KnownOption{"--allowed-pixels", "", true},
    KnownOption{"--allowed-ratio", "", true},      KnownOption{"--verbose", "-v", false},
    KnownOption{"--list-obsolete", "", false},     KnownOption{"--prune", "", false},
    KnownOption{"--report-junit", "", true},       KnownOption{"--report-json", "", true},
    KnownOption{"--report-html", "", true},       KnownOption{"--smallest", "", false},
};

// More threads than this cannot help and would only cost their stacks.
constexpr std::int64_t kMostThreads = 1024;

// What the command line asked for, filled in by read_command_line and then passed to the later
// steps as const. Only run_check changes it after that, to set the renderer and the before_writing
// hook inside settings.
struct CheckCommand {
  // The operands of the whole command line, in order and not cut down to this shard: check_names
  // and all_names need every one, and shard_items picks this shard's by position.
  std::vector<std::string> scenes;
  CheckSettings settings;
  // A count of 1 means the run is not split; the counts line and the reports' suite name mention
  // the shard only above that.
  Shard shard;
  bool text = false;     // the pictures are painted with their texts
  bool verbose = false;  // every scene's row and whole messages, not only the failures
  bool list_obsolete = false;  // only the goldens no scene uses are listed
  bool prune = false;          // those goldens are deleted after the run
  std::optional<fs::path> junit;  // the reports asked for
  std::optional<fs::path> json;
  std::optional<fs::path> html;
};

// Without -j the run has one thread. A 0 asks for as many as the hardware offers: on a machine
// reporting 8, "-j 0" gives 8, while "-j 2000" is refused. On failure threads is left at 1.
Status choose_threads(const std::optional<std::string>& text, std::uint32_t& threads) {
  threads = 1;
  if (!text) return {};
  const auto number = parse_number(*text, 0, kMostThreads);
  if (!number) {
    return Status::failure("-j needs a number of threads from 0 to " +
                           std::to_string(kMostThreads) + ", not '" + *text + "'");
  }
  threads = static_cast<std::uint32_t>(*number);
  // hardware_concurrency may answer 0 when it cannot tell, so the maximum with 1 keeps the run
  // from having no threads.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  return {};
}

// The flag's word, else the variable's; resolved here, once, so that the threads never read the
// environment. An empty variable is no update, as an unset one.
Status choose_update_mode(const std::optional<std::string>& flag, const char* variable,
                          std::optional<testing::UpdateMode>& mode) {
  // Set to None before anything else, because writes_goldens compares the optional with None and
  // an empty optional would count as an update.
  mode = testing::UpdateMode::None;
  if (!flag && (variable == nullptr || *variable == '\0')) return {};
  // The flag wins even when the variable is set. Only the variable's empty text is passed over
  // above: an empty word given with the flag still goes to parse_update_mode.
  const std::string_view word = flag ? std::string_view(*flag) : std::string_view(variable);
  // An unknown word leaves mode empty, and the error below is then the only way out, so a command
  // line that is accepted has a mode.
  mode = testing::parse_update_mode(word);
  if (mode) return {};
  return Status::failure(std::string(flag ? "--update" : "TARNIC_UPDATE_GOLDENS") + " takes " +
                         std::string(testing::kUpdateModeWords) + ", not '" + std::string(word) +
                         "'");
}

// Resolved here rather than left to tarnic-testing, so that the run knows which files earlier
// runs left there.
Status choose_output_dir(const std::optional<std::string>& flag, CheckSettings& settings) {
  // An empty folder name is refused for the flag but ignored for the variable, the same difference
  // that choose_update_mode makes.
  if (flag && flag->empty()) return Status::failure("option --output needs a folder");
  const char* variable = std::getenv("TARNIC_GOLDEN_OUTPUT");
  if (flag) {
    settings.options.output_dir = *flag;
  } else if (variable != nullptr && *variable != '\0') {
    settings.options.output_dir = variable;
  } else {
    // The fallback lies inside the golden folder, so settings.golden_dir must be filled in before
    // this method is called.
    settings.options.output_dir = settings.golden_dir / "golden-output";
  }
  return {};
}

// Checks each report's target as soon as it is read, so that an unusable one ends the command as a
// usage error before a scene is painted. A path is stored only after its check; an optional left
// empty means that report was not asked for, and write_reports passes over it.
Status choose_reports(const ParsedArgs& parsed, CheckCommand& command) {
  if (const auto junit = parsed.value("--report-junit")) {
    if (Status usable = check_report_file("--report-junit", *junit); !usable.ok()) return usable;
    command.junit = *junit;
  }
  if (const auto json = parsed.value("--report-json")) {
    if (Status usable = check_report_file("--report-json", *json); !usable.ok()) return usable;
    command.json = *json;
  }
  if (const auto html = parsed.value("--report-html")) {
    if (Status usable = check_report_folder(*html); !usable.ok()) return usable;
    command.html = *html;
  }
  return {};
}

// Holds for every mode but None. It relies on choose_update_mode having filled the optional.
bool writes_goldens(const CheckCommand& command) {
  return command.settings.options.update_mode != testing::UpdateMode::None;
}

// Two operands that would share one golden are an error, whichever shard each falls into.
Status check_names(const std::vector<std::string>& scenes) {
  // Maps each name to the position of the first operand that has it. When operands 0 and 2 get the
  // same name, emplace at 2 adds nothing and returns the entry holding 0, so the message can quote
  // both operands as they were typed.
  std::map<std::string, std::size_t> first_of;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto [entry, added] = first_of.emplace(scene_name(scenes[i]), i);
    if (!added) {
      return Status::failure("scenes '" + scenes[entry->second] + "' and '" + scenes[i] +
                             "' are both named " + entry->first +
                             ": they would share one golden");
    }
  }
  return {};
}

// Decides whether the run may start with this golden folder, without creating it. The three
// outcomes are a folder, which is fine, a path that does not exist, which is fine only for an
// update, and anything else, which is refused.
Status check_golden_dir(const fs::path& dir, bool update) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  // The status follows symbolic links, so a link to a folder is accepted as a folder.
  if (fs::is_directory(status)) return {};
  if (status.type() == fs::file_type::not_found && update) return {};
  if (status.type() == fs::file_type::not_found) {
    return Status::failure("the golden folder " + dir.string() +
                           " does not exist (--update creates it)");
  }
  // Reached by a path that is something other than a folder, and by one whose status could not be
  // read. In the second case error is set and the system's reason is added; a plain file gives no
  // such reason.
  return Status::failure("the golden folder " + dir.string() + " is not a folder" +
                         (error ? ": " + error.message() : std::string()));
}

// Fills command from the arguments and the environment and stops at the first thing wrong, which
// run_check reports as a usage error. The order matters: golden_dir is set before
// choose_output_dir builds its fallback from it, and the update mode is known before --smallest
// and --prune are tested against it.
Status read_command_line(std::span<const std::string_view> args, CheckCommand& command) {
  ParsedArgs parsed;
  if (Status status = parse_arguments(args, kCheckOptions, parsed); !status.ok()) return status;
  command.scenes = parsed.operands();
  // Scenes are needed with --list-obsolete too, since a golden is obsolete only in relation to the
  // scenes named.
  if (command.scenes.empty()) return Status::failure("missing SCENE: name one or more");
  const std::optional<std::string> golden = parsed.value("--golden");
  if (!golden || golden->empty()) return Status::failure("missing --golden DIR");
  command.settings.golden_dir = *golden;
  // --golden is taken from the working directory, whatever TARNIC_GOLDEN_DIR says to tests;
  // pinned only where the variable is set, since a pinned folder makes messages show absolute
  // paths.
  if (const char* tests_folder = std::getenv("TARNIC_GOLDEN_DIR");
      tests_folder != nullptr && *tests_folder != '\0') {
    command.settings.options.golden_dir = ".";
  }
  if (Status status = choose_update_mode(parsed.value("--update"),
                                         std::getenv("TARNIC_UPDATE_GOLDENS"),
                                         command.settings.options.update_mode);
      !status.ok()) {
    return status;
  }
  if (parsed.has("--smallest")) {
    // The compression applies to goldens being written, so without an update the flag would
    // silently do nothing; it is refused instead. An update asked for through the environment
    // variable is enough, because the mode is already resolved.
    if (command.settings.options.update_mode == testing::UpdateMode::None) {
      return Status::failure("--smallest compresses the goldens an update writes: give --update");
    }
    command.settings.options.golden_compression = PngCompression::Smallest;
  }
  if (Status status = choose_output_dir(parsed.value("--output"), command.settings); !status.ok()) {
    return status;
  }
  if (Status status = choose_reports(parsed, command); !status.ok()) return status;
  command.list_obsolete = parsed.has("--list-obsolete");
  command.prune = parsed.has("--prune");
  // Any mode other than All is refused, so --update=missing --prune ends here. The test reads the
  // resolved mode, so the variable can supply it as well as the flag.
  if (command.prune && command.settings.options.update_mode != testing::UpdateMode::All) {
    return Status::failure("--prune deletes goldens only together with --update=all");
  }
  if (command.prune && command.list_obsolete) {
    return Status::failure("--list-obsolete only lists; --update=all --prune deletes");
  }
  command.text = parsed.has("--text");
  command.verbose = parsed.has("--verbose");
  // Pictures with texts get goldens of their own: a scene named menu is compared with
  // menu.text.png, so a run with --text does not touch the goldens of a run without it.
  if (command.text) command.settings.picture_suffix = ".text.png";
  command.settings.trace = parsed.has("--trace");
  if (Status status = read_tolerance_flags(parsed, command.settings.tolerance); !status.ok()) {
    return status;
  }
  if (Status status = choose_threads(parsed.value("--jobs"), command.settings.threads);
      !status.ok()) {
    return status;
  }
  // The flag and both of the test runner's variables are handed over together, so the choice
  // between them is made in one place. Its failure is a usage error like those above.
  return choose_shard(parsed.value("--shard"), std::getenv("GTEST_SHARD_INDEX"),
                      std::getenv("GTEST_TOTAL_SHARDS"), command.shard);
}

// This shard's scenes, in command-line order.
std::vector<CheckItem> shard_items(const CheckCommand& command) {
  // Positions are those of the whole command line, so runs of different shards divide the scenes
  // without overlap only when they are all given the same operands in the same order. The list may
  // be empty when there are more shards than scenes; the run then goes on with no items.
  std::vector<CheckItem> items;
  for (std::size_t i = 0; i < command.scenes.size(); ++i) {
    if (command.shard.owns(i)) items.push_back({scene_name(command.scenes[i]), command.scenes[i]});
  }
  return items;
}

// A test runner that sets GTEST_SHARD_STATUS_FILE learns from the file that the shard was taken.
void confirm_sharding(const Shard& shard) {
  // The file is touched only when the shard came from the environment; one chosen with --shard
  // leaves it alone.
  const char* status_file = std::getenv("GTEST_SHARD_STATUS_FILE");
  if (shard.from_environment && status_file != nullptr && *status_file != '\0') {
    // Opening the stream is the whole effect: the file is created if it is not there, and append
    // mode keeps what it already holds. The temporary closes it at once.
    std::ofstream{status_file, std::ios::app};
  }
}

// The bounds are half open, so right and bottom are one past the last differing pixel: left 3,
// right 7, top 0 and bottom 2 give "[3, 7) x [0, 2)", four columns by two rows. Without a
// differing pixel there is no box to show.
std::string box_text(const GoldenResult& result) {
  if (result.diff.differing == 0) return "-";
  return "[" + std::to_string(result.diff.left) + ", " + std::to_string(result.diff.right) +
         ") x [" + std::to_string(result.diff.top) + ", " + std::to_string(result.diff.bottom) +
         ")";
}

// The trace's outcome, in a column of its own after the picture's where traces are checked.
void print_table(const std::vector<CheckItem>& items, const CheckOutcome& outcome) {
  // Starts at 5, the length of the heading "scene", so that short names do not push the heading
  // out of line. The loop widens it to the longest name.
  std::size_t width = 5;
  for (const CheckItem& item : items) width = std::max(width, item.name.size());
  // The traces are either empty or parallel to the items, and this one test decides for the
  // heading and for all rows, which keeps the columns aligned.
  const bool traces = !outcome.traces.empty();
  const auto row = [&](std::string_view scene, std::string_view result, std::string_view trace,
                       std::string_view pixels, std::string_view box, std::string_view delta) {
    // The outcome columns are 12 wide because "size differs", the longest outcome in counts_text,
    // has 12 characters. setw pads but does not cut, so a longer text would shift the rest of its
    // row.
    std::cout << std::left << std::setw(static_cast<int>(width)) << scene << "  " << std::setw(12)
              << result << "  ";
    if (traces) std::cout << std::setw(12) << trace << "  ";
    std::cout << std::right << std::setw(10) << pixels << "  " << std::left << std::setw(28)
              << box << "  " << delta << '\n';
  };
  row("scene", traces ? "picture" : "outcome", "trace", "pixels", "box (columns x rows)",
      "largest difference");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const GoldenResult& result = outcome.results[i];
    // Only these two outcomes come from a finished comparison. For the others the pixel count and
    // the largest difference are shown as "-", since a 0 would read as a perfect match.
    const bool compared = result.found == GoldenFound::Match ||
                          result.found == GoldenFound::Different;
    row(items[i].name, outcome_name(result), traces ? outcome_name(outcome.traces[i]) : "",
        compared ? std::to_string(result.diff.differing) : "-", box_text(result),
        compared ? std::to_string(result.diff.max_channel_delta) : "-");
  }
}

// "1 match, 1 differs, 1 missing", in the table's order of outcomes.
std::string counts_text(const std::vector<GoldenResult>& results) {
  // The words must be spelled as outcome_name gives them. An outcome that is not in this list is
  // counted in the map but left out of the text, so a new one has to be added here.
  static constexpr std::array kOrder{"match", "wrote", "replaced", "differs", "size differs",
                                     "missing", "damaged", "error"};
  std::map<std::string, std::size_t> counts;
  for (const GoldenResult& result : results) ++counts[outcome_name(result)];
  std::string text;
  for (const char* outcome : kOrder) {
    // Looking up an outcome that did not occur adds a zero entry, which is harmless because the
    // map is local and is read only through kOrder.
    if (counts[outcome] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(counts[outcome]) + ' ' + outcome;
  }
  return text;
}

// "3 scenes checked: 1 match, 1 differs, 1 missing"; the flags that change what is matched are
// named, and traces get counts of their own: "2 scenes checked with --text --trace: pictures 2
// match; traces 1 match, 1 differs".
void print_counts(const CheckCommand& command, const CheckOutcome& outcome) {
  // Counts this shard's scenes, not those of the whole command line.
  const std::size_t scenes = outcome.results.size();
  std::cout << scenes << (scenes == 1 ? " scene" : " scenes") << " checked";
  if (command.text || command.settings.trace) std::cout << " with";
  if (command.text) std::cout << " --text";
  if (command.settings.trace) std::cout << " --trace";
  const Shard& shard = command.shard;
  // The index counts from 0 and is shown from 1: index 0 of 4 reads "(shard 1/4)".
  if (shard.count > 1) std::cout << " (shard " << shard.index + 1 << '/' << shard.count << ')';
  // A shard can own no scene. The line then ends after "checked", as there are no outcomes to put
  // after a colon.
  if (scenes == 0) {
    std::cout << '\n';
    return;
  }
  if (!command.settings.trace) {
    std::cout << ": " << counts_text(outcome.results) << '\n';
    return;
  }
  std::cout << ": pictures " << counts_text(outcome.results) << "; traces "
            << counts_text(outcome.traces) << '\n';
}

// The gravest result decides, wherever it stands in the list: one difference gives kFailed, while
// a golden that is missing, damaged or otherwise not comparable gives kInputError. The maximum
// keeps a later difference from lowering an earlier input error, which needs kSuccess < kFailed <
// kInputError. An empty list, as for traces that were not checked, is a success.
int exit_status(const std::vector<GoldenResult>& results) {
  int status = kSuccess;
  for (const GoldenResult& result : results) {
    if (result.matched) continue;
    if (result.found == GoldenFound::Different) {
      status = std::max(status, kFailed);
    } else {
      status = kInputError;
    }
  }
  return status;
}

// A golden that is missing names the way to write it as the tool spells it, not as the tests'
// variable does.
std::string message_of(const GoldenResult& result) {
  if (result.matched || result.found != GoldenFound::Missing) return result.message;
  constexpr std::string_view kMissing = " does not exist";
  const std::size_t line_end = result.message.find('\n');
  // Searches the first line only, so that the same words further down are not taken for the place
  // to cut.
  const std::size_t cut = result.message.substr(0, line_end).find(kMissing);
  // The advice is attached by finding fixed words in the message. If that wording changes, the
  // message goes out as it came, without the tool's own advice.
  if (cut == std::string::npos) return result.message;
  const std::string rest =
      line_end == std::string::npos ? std::string() : result.message.substr(line_end);
  // Text after the words on the first line is replaced and the following lines are kept. "a.png
  // does not exist, hint" followed by a second line becomes "a.png does not exist: run the check
  // again with --update=missing (or --update) to write it", then that second line.
  return result.message.substr(0, cut + kMissing.size()) +
         ": run the check again with --update=missing (or --update) to write it" + rest;
}

// A message in a line or two: its first line, the files it wrote on one line, and its notes of
// what could not be written; a trace's diff is left to --verbose and the files.
std::string condensed(const std::string& message) {
  // Sorts the lines after the first by how they begin. A first line "differs", then "  wrote
  // a.png", "  wrote b.png" and three lines of a diff come out as "differs (3 lines more:
  // --verbose shows them)" and, below it, "  wrote a.png, b.png".
  std::istringstream lines(message);
  std::string line;
  std::getline(lines, line);
  std::string out = line;
  std::string wrote;
  std::size_t left_out = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("  wrote ")) {
      // The 8 is the length of "  wrote ", so only the file's name is taken over; the prefix is
      // put back once, before the first name.
      wrote += (wrote.empty() ? "  wrote " : ", ") + line.substr(8);
    } else if (line.starts_with("  cannot ") || line.starts_with("  no ")) {
      out += '\n' + line;
    } else {
      ++left_out;
    }
  }
  if (left_out > 0) out += " (" + std::to_string(left_out) + " lines more: --verbose shows them)";
  return wrote.empty() ? out : out + '\n' + wrote;
}

// Matches that carry a message, such as a note on a golden just written, are shown only with
// --verbose. Failures are shown whenever they have something to say.
bool worth_a_line(const GoldenResult& result, bool verbose) {
  return !result.message.empty() && (verbose || !result.matched);
}

void print_message(const std::string& name, const GoldenResult& result, bool verbose) {
  if (!worth_a_line(result, verbose)) return;
  // The advice is put in before shortening, so the first line that condensed keeps already names
  // the tool's own flag.
  const std::string message = message_of(result);
  std::cout << name << ": " << (verbose ? message : condensed(message)) << '\n';
}

void print_messages(const std::vector<CheckItem>& items, const CheckOutcome& outcome,
                    bool verbose) {
  // Goes by item, so a scene's picture and trace messages stand together and in command-line
  // order, however the threads finished.
  for (std::size_t i = 0; i < items.size(); ++i) {
    print_message(items[i].name, outcome.results[i], verbose);
    if (!outcome.traces.empty()) print_message(items[i].name, outcome.traces[i], verbose);
  }
}

// Takes the whole command line, not this shard's items. With scenes a and b in two shards, the
// shard that runs only a would otherwise count b's golden as unused, and --prune would delete it.
std::set<std::string> all_names(const CheckCommand& command) {
  std::set<std::string> names;
  for (const std::string& scene : command.scenes) names.insert(scene_name(scene));
  return names;
}

// Answers before a font is looked for or a scene is run, and prints bare paths, one per line, that
// another program can read. Finding obsolete goldens is not a failure.
int list_obsolete(const CheckCommand& command) {
  for (const fs::path& golden : obsolete_goldens(command.settings.golden_dir, all_names(command))) {
    std::cout << golden.string() << '\n';
  }
  return finish_printing(kSuccess);
}

// After a run: the goldens of the whole command line's scenes (every shard's) that none uses,
// deleted with --prune, else counted.
Status tidy_goldens(const CheckCommand& command) {
  const fs::path& dir = command.settings.golden_dir;
  // Looked up after the run, so it reflects the folder as the run left it.
  const std::vector<fs::path> obsolete = obsolete_goldens(dir, all_names(command));
  if (obsolete.empty()) return {};
  const std::string count = std::to_string(obsolete.size()) +
                            (obsolete.size() == 1 ? " golden" : " goldens");
  // Without --prune the method only tells how many there are and how to deal with them; nothing is
  // deleted and the result is a success.
  if (!command.prune) {
    std::cout << count << " in " << dir.string()
              << " no scene uses: --list-obsolete names them, --update=all --prune deletes them\n";
    return {};
  }
  const Status pruned = prune(obsolete);
  if (command.verbose) {
    for (const fs::path& golden : obsolete) std::cout << "pruned " << golden.string() << '\n';
  }
  if (pruned.ok()) {
    std::cout << "pruned " << count << " no scene uses from " << dir.string() << '\n';
  }
  return pruned;
}

// Joins a scene's picture and trace into one verdict. Failed means that everything that failed was
// a real difference; any other failure makes it an Error. A matching picture with a differing
// trace is Failed, while a differing picture with a missing trace is an Error. A null trace means
// traces were not checked and counts for nothing.
ReportEntry::Verdict verdict_of(const GoldenResult& picture, const GoldenResult* trace) {
  const bool picture_failed = !picture.matched;
  const bool trace_failed = trace != nullptr && !trace->matched;
  if (!picture_failed && !trace_failed) return ReportEntry::Verdict::Passed;
  const bool differs = (!picture_failed || picture.found == GoldenFound::Different) &&
                       (!trace_failed || trace->found == GoldenFound::Different);
  return differs ? ReportEntry::Verdict::Failed : ReportEntry::Verdict::Error;
}

std::vector<fs::path> written_artefacts(const CheckSettings& settings, const std::string& name) {
  std::vector<fs::path> written;
  for (const fs::path& file : artefact_paths(settings, name)) {
    std::error_code error;
    // symlink_status does not follow links, so a link at an artefact's path is not listed, nor is
    // a folder. A file that does not exist has another type too, so error needs no look of its
    // own.
    if (fs::symlink_status(file, error).type() == fs::file_type::regular) written.push_back(file);
  }
  return written;
}

ReportEntry report_entry(const CheckCommand& command, const CheckItem& item,
                         const GoldenResult& picture, const GoldenResult* trace) {
  ReportEntry entry;
  entry.name = item.name;
  entry.scene = item.operand;
  entry.scene_is_file = !builtin_scene(item.operand).has_value();
  entry.outcome = outcome_name(picture);
  if (trace != nullptr) entry.trace_outcome = outcome_name(*trace);
  entry.verdict = verdict_of(picture, trace);
  entry.message = message_of(picture);
  // An empty trace message is passed over, and the line break is put in only when the picture has
  // a message as well, so the joined text has no blank line.
  if (trace != nullptr && !trace->message.empty()) {
    entry.message += (entry.message.empty() ? "" : "\n") + message_of(*trace);
  }
  entry.golden = command.settings.golden_dir / (item.name + command.settings.picture_suffix);
  entry.has_expected = !picture.matched && picture.found == GoldenFound::Different;
  // The files are looked up only for a scene that did not pass, so a passing entry lists none.
  if (entry.verdict != ReportEntry::Verdict::Passed) {
    entry.artefacts = written_artefacts(command.settings, item.name);
  }
  entry.diff = picture.diff;
  return entry;
}

Report build_report(const CheckCommand& command, const std::vector<CheckItem>& items,
                    const CheckOutcome& outcome) {
  Report report;
  if (command.shard.count > 1) {
    report.suite += " (shard " + std::to_string(command.shard.index + 1) + "/" +
                    std::to_string(command.shard.count) + ")";
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A null pointer stands for "traces not checked" through report_entry and verdict_of. The
    // pointer leads into outcome, which outlives the call.
    const GoldenResult* trace = outcome.traces.empty() ? nullptr : &outcome.traces[i];
    report.entries.push_back(report_entry(command, items[i], outcome.results[i], trace));
  }
  return report;
}

// The page's folder is made only here, and taken away again when the page cannot be saved.
Status save_html_report(const Report& report, const fs::path& dir) {
  std::error_code error;
  // Makes only the last folder of the path. It answers false without an error when the folder is
  // already there, and made then keeps the clean-up below from touching a folder this run did not
  // create.
  const bool made = fs::create_directory(dir, error);
  if (error) {
    return Status::failure("cannot create the report folder " + dir.string() + ": " +
                           error.message());
  }
  Status saved = save_report(dir / "index.html", html_report(report, dir));
  // fs::remove deletes a folder only when it is empty, so anything already saved in it stays. Its
  // own error is dropped: the failure to save is the one worth reporting.
  if (!saved.ok() && made) fs::remove(dir, error);
  return saved;
}

Status write_reports(const CheckCommand& command, const std::vector<CheckItem>& items,
                     const CheckOutcome& outcome) {
  if (!command.junit && !command.json && !command.html) return {};
  // Built once and shared, so the formats asked for agree with each other.
  const Report report = build_report(command, items, outcome);
  // The reports are written in the order JUnit, JSON, page, and the first failure ends the work:
  // if the JUnit file cannot be saved, the other two are not tried.
  if (command.junit) {
    if (Status saved = save_report(*command.junit, junit_report(report)); !saved.ok()) return saved;
  }
  if (command.json) {
    if (Status saved = save_report(*command.json, json_report(report)); !saved.ok()) return saved;
  }
  if (command.html) return save_html_report(report, *command.html);
  return {};
}

// The texts are drawn with a font found once, before any scene is read.
Status choose_renderer(const CheckCommand& command, SceneRenderer& renderer) {
  // Without --text the renderer already in the settings is left as it is.
  if (!command.text) return {};
  return text_renderer(renderer);
}

}  // namespace

// Goes from cheap checks to lasting effects: command line, names, golden folder, font and write
// targets are all settled before run_checks starts, so a mistake there costs no rendering. Usage
// errors and input errors are reported by different helpers. After the run, messages, table and
// counts are printed before goldens are tidied and reports written.
int run_check(std::span<const std::string_view> args) {
  CheckCommand command;
  Status usage = read_command_line(args, command);
  if (usage.ok()) usage = check_names(command.scenes);
  if (!usage.ok()) return usage_error("check", usage.error());
  if (const Status dir = check_golden_dir(command.settings.golden_dir, writes_goldens(command));
      !dir.ok()) {
    return input_error("check", dir.error());
  }
  if (command.list_obsolete) return list_obsolete(command);
  if (const Status font = choose_renderer(command, command.settings.renderer); !font.ok()) {
    return input_error("check", font.error());
  }
  const std::vector<CheckItem> items = shard_items(command);
  if (const Status confined = check_confined_writes(items, command.settings); !confined.ok()) {
    return input_error("check", confined.error());
  }
  // The hook holds references to items and command, so both must stay alive and in place until
  // run_checks returns, as these locals do.
  command.settings.before_writing = [&] { return remove_artefacts(items, command.settings); };
  // Progress goes to the error stream, which leaves standard output to the messages and the table.
  Progress progress(std::cerr, items.size(), Progress::stderr_is_terminal());
  const CheckOutcome outcome = run_checks(items, command.settings, progress);
  progress.finish();
  // Input errors end the command here: no shard is confirmed, no table printed, no golden pruned
  // and no report written, since the results would not be complete.
  if (!outcome.input_errors.empty()) {
    for (const std::string& error : outcome.input_errors) std::cerr << error << '\n';
    return kInputError;
  }
  confirm_sharding(command.shard);
  print_messages(items, outcome, command.verbose);
  if (command.verbose) print_table(items, outcome);
  print_counts(command, outcome);
  int status = std::max(exit_status(outcome.results), exit_status(outcome.traces));
  // The braced list runs both calls, the tidying first, before the loop looks at either result. A
  // failed prune therefore does not keep the reports from being written, and both errors can be
  // shown.
  for (const Status& done : {tidy_goldens(command), write_reports(command, items, outcome)}) {
    if (done.ok()) continue;
    std::cerr << "tarnic check: " << done.error() << '\n';
    // Replaces whatever the scenes gave, so a run whose scenes all match still ends as an input
    // error when a report cannot be saved.
    status = kInputError;
  }
  return finish_printing(status);
}

}  // namespace tarnic::tool
