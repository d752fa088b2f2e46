#pragma once

// The escapes of check's reports and the gallery's pages. Scene names and messages come from the
// user's files and command line, so every text is escaped for its place, and a byte no report can
// hold as it is (a control byte other than tab and newline, or one that is not part of valid
// UTF-8) is written as the four characters \xNN in every format alike.

#include <string>
#include <string_view>

namespace tarnic::tool {

/// `text` as XML or HTML text or attribute value: &, <, >, " and ' as references.
std::string markup_text(std::string_view text);

/// `text` as a JSON string, quotes included.
std::string json_string(std::string_view text);

/// `path` ('/'-separated) as a relative URL: each byte but the unreserved ones and '/'
/// percent-encoded.
std::string url_path(std::string_view path);

}  // namespace tarnic::tool
