#pragma once

// What nlohmann_json says of a text when it parses it itself, worded as the scene reader words
// its errors: the reader shows the parser long tokens short, and must still give the parser's own
// words at their place. Shared by the reader's tests and the scene fuzzer.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarnic::test {

/// "FILE:LINE:COLUMN: not JSON: REASON" for the first thing nlohmann_json refuses in `json`,
/// "refused" for one it reports without a place (a number beyond a double), or empty when it
/// accepts the text.
inline std::string parser_words(std::string_view json, std::string_view file) {
  try {
    const nlohmann::json parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& error) {
    std::string_view what = error.what();
    what.remove_prefix(what.find(": ", what.find("column ")) + 2);
    const std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
    const std::string_view before = json.substr(0, offset);
    const std::size_t newline = before.rfind('\n');
    const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    return std::string(file) + ":" + std::to_string(line) + ":" +
           std::to_string(offset - line_start + 1) + ": not JSON: " + std::string(what);
  } catch (const nlohmann::json::exception&) {
    return "refused";
  }
  return {};
}

}  // namespace tarnic::test
