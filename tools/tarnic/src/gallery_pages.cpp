// The gallery's index pages. Every text that reaches a page goes through one escape for its
// place (HTML text, HTML attribute, Markdown text, Markdown code span, URL), so that no field
// value or caption can turn into markup.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gallery.hpp"
#include "report_text.hpp"

namespace tarnic::tool {
namespace {

// The heading of both pages. The title element in kHtmlHead spells the same words out again, so a
// new title has to be changed in both places.
constexpr std::string_view kTitle = "Widget gallery";

// The size, margin and colour named here are plain prose that nothing in these functions computes,
// so they must be kept in step by hand with what the pictures show. The closing space separates
// this part from the one introduction() appends.
constexpr std::string_view kIntroduction =
    "Every widget type of tarnic-widgets, painted alone at the size it has in the built-in "
    "scenes, 16 pixels from each edge of a 0x111827 background: in its default state, focused, "
    "pressed, at both ends and in the middle of its main value, and with each flag it shows "
    "turned. ";
constexpr std::string_view kWithText =
    "Labels and readouts are drawn by tarnic-text, in DejaVu Sans at 10 pixels, each fitted "
    "into its widget. ";
constexpr std::string_view kWithoutText =
    "The canvas draws no text, so labels and readouts are absent from the pictures. ";
constexpr std::string_view kFields =
    "Each type lists its fields with their default values as a scene file writes them.";

// Exactly one of the two sentences about text goes in the middle, chosen by whether the gallery
// draws text. The result is raw text: each page escapes it for its own format.
std::string introduction() {
  return std::string(kIntroduction) +
         std::string(gallery_draws_text() ? kWithText : kWithoutText) + std::string(kFields);
}

// The command that writes the gallery, shown as code after the introduction.
constexpr std::string_view kCommand = "tarnic gallery -o DIR";

// Pictures per row of the Markdown picture tables, which cannot wrap as the HTML figures do.
constexpr std::size_t kMarkdownPicturesPerRow = 4;

// Line breaks would end a table row; in a page they read as spaces.
char flattened(char c) { return c == '\n' || c == '\r' ? ' ' : c; }

// Puts a backslash before each character that could start markup and turns line breaks into
// spaces, so that the result fits on one line and in one table cell: "a|b" becomes "a\|b".
std::string markdown_text(std::string_view text) {
  // The backslash belongs to the set too; otherwise one already in the text would combine with the
  // character after it.
  static constexpr std::string_view kMarkup = "\\`*_[]<>|~&#!";
  std::string out;
  for (const char c : text) {
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += flattened(c);
  }
  return out;
}

// A code span fenced by more backticks than the text holds in a row; `|` stays escaped, as a
// table cell needs even inside code.
std::string markdown_code(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    // Any other character resets the run, so only neighbouring backticks add up.
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // One backtick more than the longest run, so nothing inside can close the span: "a``b" has a run
  // of 2 and gets a fence of 3, and a text without backticks gets 1.
  const std::string fence(longest + 1, '`');
  // A backtick at either end would merge with the fence, and renderers strip one space from each
  // end of a span that has both. The added spaces take that stripping instead of the text's own.
  // An empty text needs them as well, since two fences side by side make no span.
  const bool pad = text.empty() || text.front() == '`' || text.back() == '`' ||
                   text.front() == ' ' || text.back() == ' ';
  std::string out = fence + (pad ? " " : "");
  for (const char c : text) {
    if (c == '|') out += '\\';
    out += flattened(c);
  }
  return out + (pad ? " " : "") + fence;
}

// The anchor a Markdown renderer gives a heading: lower case, spaces as dashes, other
// punctuation dropped.
std::string markdown_anchor(std::string_view heading) {
  // Expects the raw heading, not the escaped one, because a renderer builds its anchor from the
  // text it shows. "List Row 2" gives "list-row-2". Bytes outside ASCII match no branch and are
  // dropped, and repeated headings get no number.
  std::string out;
  for (const char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') {
      out += static_cast<char>(byte - 'A' + 'a');
    } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
               c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '-';
    }
  }
  return out;
}

// Gives for example "Slider, focused", still unescaped; the callers escape it for an HTML
// attribute or for Markdown text.
std::string alt_text(const GallerySection& section, const GalleryPicture& picture) {
  return section.type + ", " + picture.caption;
}

// ---------------------------------------------------------------------------------------------
// HTML

constexpr std::string_view kHtmlHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>Widget gallery</title>\n"
    "<style>\n"
    "body { font-family: sans-serif; margin: 2em; color: #111827; background: #f8fafc; }\n"
    "figure { display: inline-block; margin: 0 1em 1em 0; vertical-align: top; }\n"
    "figcaption { font-size: 0.9em; max-width: 20em; }\n"
    "table { border-collapse: collapse; margin-bottom: 2em; }\n"
    "th, td { border: 1px solid #cbd5e1; padding: 0.2em 0.6em; text-align: left; "
    "vertical-align: top; }\n"
    "td code { white-space: pre-wrap; word-break: break-all; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// Each link targets the id that html_section writes. Both sides pass the type through the same
// escape, so they stay equal; two sections of one type would share a target.
void html_contents(std::span<const GallerySection> sections, std::string& out) {
  out += "<ul>\n";
  for (const GallerySection& section : sections) {
    out += "<li><a href=\"#" + markup_text(section.type) + "\">" + markup_text(section.type) +
           "</a></li>\n";
  }
  out += "</ul>\n";
}

void html_figure(const GallerySection& section, const GalleryPicture& picture,
                 std::string& out) {
  // The file name is escaped twice, in this order: first as a URL, then as the attribute that
  // holds the URL. The width and height let a browser reserve the space before the picture loads.
  out += "<figure><img src=\"" + markup_text(url_path(picture.file)) + "\" width=\"" +
         std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) +
         "\" alt=\"" + markup_text(alt_text(section, picture)) + "\"><figcaption>" +
         markup_text(picture.caption) + "</figcaption></figure>\n";
}

// A section without fields still gets the table with its header row.
void html_fields(const GallerySection& section, std::string& out) {
  out += "<table>\n<thead><tr><th>Field</th><th>Default</th></tr></thead>\n<tbody>\n";
  for (const auto& [name, value] : section.fields) {
    out += "<tr><td><code>" + markup_text(name) + "</code></td><td><code>" + markup_text(value) +
           "</code></td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void html_section(const GallerySection& section, std::string& out) {
  // This id is the target of the link in html_contents, so the two must be changed together.
  out += "<section id=\"" + markup_text(section.type) + "\">\n";
  out += "<h2>" + markup_text(section.type) + "</h2>\n";
  out += "<p>Role <code>" + markup_text(section.role) + "</code>. " + markup_text(section.summary) +
         "</p>\n";
  for (const GalleryPicture& picture : section.pictures) html_figure(section, picture, out);
  html_fields(section, out);
  out += "</section>\n";
}

// ---------------------------------------------------------------------------------------------
// Markdown

void markdown_contents(std::span<const GallerySection> sections, std::string& out) {
  for (const GallerySection& section : sections) {
    // The label is escaped, but the anchor is made from the raw type, to meet the one the renderer
    // derives from the heading in markdown_section.
    out += "- [" + markdown_text(section.type) + "](#" + markdown_anchor(section.type) + ")\n";
  }
  out += "\n";
}

// The pictures as tables of a few columns, the captions as the header row above them.
void markdown_pictures(const GallerySection& section, std::string& out) {
  const std::span<const GalleryPicture> pictures = section.pictures;
  // Nine pictures give tables of 4, 4 and 1; a section without pictures gives none.
  for (std::size_t first = 0; first < pictures.size(); first += kMarkdownPicturesPerRow) {
    // The last group may be short: with 9 pictures and first at 8, min(4, 1) keeps the view inside
    // the list.
    const auto group = pictures.subspan(
        first, std::min(kMarkdownPicturesPerRow, pictures.size() - first));
    // The three rows grow together, one cell per picture, because a Markdown table needs as many
    // cells in its rule as in its header.
    std::string captions = "|";
    std::string rule = "|";
    std::string images = "|";
    for (const GalleryPicture& picture : group) {
      captions += " " + markdown_text(picture.caption) + " |";
      rule += "---|";
      images += " ![" + markdown_text(alt_text(section, picture)) + "](" +
                url_path(picture.file) + ") |";
    }
    out += captions + "\n" + rule + "\n" + images + "\n\n";
  }
}

void markdown_fields(const GallerySection& section, std::string& out) {
  // The rule row must follow the header at once, or renderers do not see a table.
  out += "| Field | Default |\n|---|---|\n";
  for (const auto& [name, value] : section.fields) {
    out += "| " + markdown_code(name) + " | " + markdown_code(value) + " |\n";
  }
  out += "\n";
}

void markdown_section(const GallerySection& section, std::string& out) {
  // The blank line after each block matters: without it the next paragraph or table could be read
  // as part of the one before.
  out += "## " + markdown_text(section.type) + "\n\n";
  out += "Role " + markdown_code(section.role) + ". " + markdown_text(section.summary) + "\n\n";
  markdown_pictures(section, out);
  markdown_fields(section, out);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new role is missing here.
std::string role_name(WidgetRole role) {
  switch (role) {
    case WidgetRole::Button: return "Button";
    case WidgetRole::Slider: return "Slider";
    case WidgetRole::ListRow: return "ListRow";
    case WidgetRole::Plot: return "Plot";
    case WidgetRole::Gauge: return "Gauge";
    case WidgetRole::Tile: return "Tile";
  }
  // Reached for a value that no case names; 42 would read "role 42".
  return "role " + std::to_string(static_cast<std::uint32_t>(role));
}

// Builds the whole page in one string: the helpers only append to it, so the order of the calls is
// the order on the page and the closing tags come last.
std::string gallery_index_html(std::span<const GallerySection> sections) {
  std::string out(kHtmlHead);
  out += "<h1>" + markup_text(kTitle) + "</h1>\n";
  out += "<p>" + markup_text(introduction()) + "</p>\n";
  out += "<p>Written by <code>" + markup_text(kCommand) + "</code>.</p>\n";
  html_contents(sections, out);
  for (const GallerySection& section : sections) html_section(section, out);
  out += "</body>\n</html>\n";
  return out;
}

// Has the same parts in the same order as the HTML page, so a part added to one belongs in the
// other too.
std::string gallery_index_markdown(std::span<const GallerySection> sections) {
  std::string out = "# " + markdown_text(kTitle) + "\n\n";
  out += markdown_text(introduction()) + "\n\n";
  out += "Written by " + markdown_code(kCommand) + ".\n\n";
  markdown_contents(sections, out);
  for (const GallerySection& section : sections) markdown_section(section, out);
  return out;
}

}  // namespace tarnic::tool
