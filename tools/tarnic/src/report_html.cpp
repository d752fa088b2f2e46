// check's HTML report: one static page that works offline, its styles and its script inline, its
// pictures the files the run wrote, linked relative to the page's folder.

#include <string>
#include <string_view>

#include "report.hpp"
#include "report_text.hpp"

namespace tarnic::tool {
namespace {

namespace fs = std::filesystem;
using Verdict = ReportEntry::Verdict;

// Ends inside the open title element: html_report appends the escaped suite name next, and kStyle
// begins by closing the title. The pieces only form a valid page in that order.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";

// The actual picture is positioned over the expected one, which stays in the flow and gives the
// container its size. The inline-block and the zero line height keep the container as tight as
// that picture, so that the percentages the script sets for the box are shares of the picture and
// not of a larger area.
constexpr std::string_view kStyle = R"(</title>
<style>
body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #111827; background: #f9fafb; }
section { background: #fff; border: 1px solid #d1d5db; border-radius: 6px; padding: 1em;
          margin: 1em 0; }
h2 { font-size: 1.1em; margin: 0 0 0.5em; }
.verdict { font-weight: normal; color: #b91c1c; }
pre { white-space: pre-wrap; background: #f3f4f6; padding: 0.5em; overflow-x: auto; }
.compare { position: relative; display: inline-block; max-width: 100%; line-height: 0; }
.compare img { max-width: 100%; image-rendering: pixelated; }
.compare img.actual { position: absolute; left: 0; top: 0; }
.box { position: absolute; outline: 2px solid #f59e0b; outline-offset: 2px;
       pointer-events: none; }
figure { display: inline-block; margin: 0.5em 1em 0.5em 0; vertical-align: top; max-width: 100%; }
figure img { max-width: 100%; image-rendering: pixelated; }
.controls { margin: 0.5em 0; }
</style>
</head>
<body>
)";

// The slider uncovers the actual picture over the expected one from the left; the box is placed
// in shares of the picture's own size, so that it stays on the change at any zoom.
constexpr std::string_view kScript = R"(<script>
for (const compare of document.querySelectorAll('.compare')) {
  const actual = compare.querySelector('img.actual');
  const slider = compare.parentElement.querySelector('input[type=range]');
  const toggle = compare.parentElement.querySelector('button');
  const show = () => { actual.style.clipPath = 'inset(0 ' + (100 - slider.value) + '% 0 0)'; };
  slider.addEventListener('input', show);
  toggle.addEventListener('click', () => {
    slider.value = slider.value > 50 ? 0 : 100;
    show();
  });
  show();
  const box = compare.querySelector('.box');
  const place = () => {
    const [left, top, right, bottom] = compare.dataset.box.split(' ').map(Number);
    const width = actual.naturalWidth;
    const height = actual.naturalHeight;
    if (!width || !height) return;
    box.style.left = (100 * left / width) + '%';
    box.style.top = (100 * top / height) + '%';
    box.style.width = (100 * (right - left) / width) + '%';
    box.style.height = (100 * (bottom - top) / height) + '%';
  };
  if (box) {
    if (actual.complete) place(); else actual.addEventListener('load', place);
  }
}
</script>
)";

// The link from the page's folder to `file`, or a file URL where no relative one exists.
std::string link_to(const fs::path& file, const fs::path& dir) {
  // Both paths are made absolute from the current folder and normalised first, because
  // lexically_relative compares them element by element without asking the file system. With dir
  // "out/report" and file "out/pics/a.png" the link is "../pics/a.png".
  const fs::path from = fs::absolute(dir).lexically_normal();
  const fs::path to = fs::absolute(file).lexically_normal();
  // Empty when the two paths share no root, as with two different drives on Windows.
  const fs::path relative = to.lexically_relative(from);
  if (relative.empty()) return "file://" + url_path(to.generic_string());
  // generic_string gives '/' as separator, the one separator url_path leaves unencoded.
  return url_path(relative.generic_string());
}

// Gives the first artefact whose file name ends with the suffix, or nullptr when the run wrote
// none. The pointer leads into the entry's own list, so it is valid only as long as that list is
// neither changed nor destroyed.
const fs::path* artefact(const ReportEntry& entry, std::string_view suffix) {
  for (const fs::path& file : entry.artefacts) {
    if (file.filename().string().ends_with(suffix)) return &file;
  }
  return nullptr;
}

std::string picture(std::string_view css_class, const fs::path& file, const fs::path& dir,
                    std::string_view alt) {
  // The link is percent-encoded first and then escaped for the attribute. The alt text is escaped
  // here, so callers pass it raw; the class is written as it is.
  return "<img class=\"" + std::string(css_class) + "\" src=\"" +
         markup_text(link_to(file, dir)) + "\" alt=\"" + markup_text(alt) + "\">";
}

std::string figure(std::string_view caption, const fs::path& file, const fs::path& dir) {
  // The empty class keeps these pictures out of the rules and script queries meant for the stacked
  // pair. The caption serves as both alt text and link text.
  return "<figure>" + picture("", file, dir, caption) + "<figcaption><a href=\"" +
         markup_text(link_to(file, dir)) + "\">" + markup_text(caption) +
         "</a></figcaption></figure>\n";
}

// Expected and actual stacked under a slider, with the box outlined where pixels were compared.
std::string comparison(const ReportEntry& entry, const fs::path& actual, const fs::path& dir) {
  const testing::ImageDiff& diff = entry.diff;
  // The script splits this text at spaces into left, top, right and bottom, so the order and the
  // single spaces must stay in step with it.
  const std::string box = std::to_string(diff.left) + " " + std::to_string(diff.top) + " " +
                          std::to_string(diff.right) + " " + std::to_string(diff.bottom);
  // The script finds the slider and the button as the first ones inside the parent of the compare
  // element. The controls must therefore be its sibling, and a section can hold only one
  // comparison: a second would be tied to the first one's slider.
  std::string out = "<div class=\"controls\"><label>expected <input type=\"range\" min=\"0\" "
                    "max=\"100\" value=\"50\" aria-label=\"expected or actual\"> actual</label> "
                    "<button type=\"button\">expected / actual</button></div>\n";
  // The expected picture comes first and sets the size; the actual one lies over it and is clipped
  // from the right. At the starting value of 50 its left half shows.
  out += "<div class=\"compare\" data-box=\"" + box + "\">" +
         picture("expected", entry.golden, dir, "expected: " + entry.name) +
         picture("actual", actual, dir, "actual: " + entry.name);
  // The script places a box only where this element exists, so a comparison without differing
  // pixels needs nothing more.
  if (diff.differing > 0) out += "<div class=\"box\"></div>";
  return out + "</div>\n";
}

std::string pictures(const ReportEntry& entry, const fs::path& dir) {
  const fs::path* actual = artefact(entry, ".actual.png");
  std::string out;
  // The slider needs both pictures. The figures below depend on one file each, so a scene with a
  // missing golden still shows what it drew.
  if (actual != nullptr && entry.has_expected) out += comparison(entry, *actual, dir);
  if (entry.has_expected) out += figure("expected", entry.golden, dir);
  if (actual != nullptr) out += figure("actual", *actual, dir);
  if (const fs::path* diff = artefact(entry, ".diff.png")) out += figure("diff", *diff, dir);
  if (const fs::path* both = artefact(entry, ".side-by-side.png")) {
    out += figure("side by side", *both, dir);
  }
  // The trace is text, so it is linked and not embedded.
  if (const fs::path* text = artefact(entry, ".actual.txt")) {
    out += "<p><a href=\"" + markup_text(link_to(*text, dir)) + "\">actual trace</a></p>\n";
  }
  return out;
}

// The result is already markup and must not be escaped a second time.
std::string verdict_text(const ReportEntry& entry) {
  if (entry.trace_outcome.empty()) return markup_text(entry.outcome);
  return markup_text(entry.outcome) + ", trace " + markup_text(entry.trace_outcome);
}

std::string section(const ReportEntry& entry, std::size_t index, const fs::path& dir) {
  // The number comes from the entry's place in the whole report, not among the failures: the entry
  // at index 4 is scene-5 even if the four before it passed. The ids can therefore have gaps.
  std::string out = "<section id=\"scene-" + std::to_string(index + 1) + "\">\n<h2>" +
                    markup_text(entry.name) + " <span class=\"verdict\">" +
                    verdict_text(entry) + "</span></h2>\n<p>Scene ";
  if (entry.scene_is_file) {
    // A scene's path is taken from the current folder, and link_to turns it into one that works
    // from the page's folder.
    out += "<a href=\"" + markup_text(link_to(entry.scene, dir)) + "\">" +
           markup_text(entry.scene) + "</a>";
  } else {
    out += "<code>" + markup_text(entry.scene) + "</code> (built in)";
  }
  out += ", golden <code>" + markup_text(entry.golden.generic_string()) + "</code></p>\n";
  // The pre element keeps the line breaks of a message that has several lines.
  out += "<pre>" + markup_text(entry.message) + "</pre>\n";
  return out + pictures(entry, dir) + "</section>\n";
}

}  // namespace

std::string html_report(const Report& report, const fs::path& dir) {
  std::size_t failing = 0;
  // The comparison adds 1 for Failed and Error alike, so the page's "did not" covers both.
  for (const ReportEntry& entry : report.entries) failing += entry.verdict != Verdict::Passed;
  // Escaped once here and used twice, in the title element and in the heading.
  const std::string title = markup_text(report.suite);
  std::string out = std::string(kHead) + title + std::string(kStyle);
  out += "<h1>" + title + "</h1>\n<p>" + std::to_string(report.entries.size()) +
         (report.entries.size() == 1 ? " scene" : " scenes") + " checked, " +
         std::to_string(report.entries.size() - failing) + " passed, " +
         std::to_string(failing) + " did not.</p>\n";
  for (std::size_t i = 0; i < report.entries.size(); ++i) {
    if (report.entries[i].verdict != Verdict::Passed) out += section(report.entries[i], i, dir);
  }
  // The script runs as soon as it is parsed and looks up the comparisons at once, so it must
  // follow the sections; placed before them it would find none.
  return out + std::string(kScript) + "</body>\n</html>\n";
}

}  // namespace tarnic::tool
