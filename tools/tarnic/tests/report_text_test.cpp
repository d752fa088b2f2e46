// The escapes of check's reports: every text a scene name or a message can hold comes out as
// something XML, HTML and JSON readers take, the same way in each format.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report_text.hpp"

namespace tarnic::tool {
namespace {

struct Escape {
  std::string_view text;
  std::string_view markup;
  std::string_view json;
};

constexpr Escape kEscapes[] = {
    {"plain-name_1", "plain-name_1", R"("plain-name_1")"},
    {R"(a<b&"c'd>)", "a&lt;b&amp;&quot;c&#39;d&gt;", R"("a<b&\"c'd>")"},
    {"back\\slash", "back\\slash", R"("back\\slash")"},
    {"tab\tand\nline", "tab\tand\nline", R"("tab\tand\nline")"},
    {std::string_view("nul\0cr\r\x1b\x7f", 9), "nul\\x00cr\\x0d\\x1b\\x7f",
     R"("nul\\x00cr\\x0d\\x1b\\x7f")"},
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
     "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5\""},
    // A lone continuation byte, a cut sequence, an overlong '/', a surrogate, past U+10FFFF.
    {"\x80|\xe2\x82|\xc0\xaf|\xed\xa0\x80|\xf4\x90\x80\x80",
     "\\x80|\\xe2\\x82|\\xc0\\xaf|\\xed\\xa0\\x80|\\xf4\\x90\\x80\\x80",
     R"("\\x80|\\xe2\\x82|\\xc0\\xaf|\\xed\\xa0\\x80|\\xf4\\x90\\x80\\x80")"},
};

TEST(ReportText, EscapesEachTextForMarkupAndJsonAlike) {
  for (const Escape& escape : kEscapes) {
    EXPECT_EQ(markup_text(escape.text), escape.markup) << escape.text;
    EXPECT_EQ(json_string(escape.text), escape.json) << escape.text;
  }
}

TEST(ReportText, UrlPathKeepsSlashesAndEncodesEverythingElseNotUnreserved) {
  EXPECT_EQ(url_path("../g/golden-output/a b.png"), "../g/golden-output/a%20b.png");
  EXPECT_EQ(url_path("a<b&\"c#?%.png"), "a%3Cb%26%22c%23%3F%25.png");
  EXPECT_EQ(url_path("caf\xc3\xa9"), "caf%C3%A9");
}

}  // namespace
}  // namespace tarnic::tool
