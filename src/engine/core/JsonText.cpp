#include "engine/core/JsonText.h"

#include <set>
#include <vector>

namespace rb {
namespace {

// Line and column (both from 1) of a byte offset.
std::string where(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's own message without its "[json.exception.parse_error.101] parse error at line
// 1, column 2: " lead, which where() gives in our words.
std::string plainMessage(const std::string& what) {
  const size_t colon = what.find(": ", what.find("parse error"));
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

bool parseDataJson(std::string_view text, nlohmann::json& out, std::string* why, int maxDepth) {
  using Json = nlohmann::json;
  std::vector<std::set<std::string>> keysSeen;
  std::string problem;
  auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (!problem.empty()) return false;
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (depth >= maxDepth) problem = "nested deeper than " + std::to_string(maxDepth) + " levels";
        if (event == Json::parse_event_t::object_start) keysSeen.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keysSeen.empty()) keysSeen.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keysSeen.empty() && !keysSeen.back().insert(parsed.get<std::string>()).second)
          problem = "the key \"" + parsed.get<std::string>() + "\" is given twice in one object";
        break;
      default:
        break;
    }
    return problem.empty();
  };
  try {
    out = Json::parse(text.begin(), text.end(), check);
  } catch (const Json::parse_error& e) {
    if (why) *why = where(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + plainMessage(e.what());
    return false;
  } catch (const Json::out_of_range& e) {
    // A number too large for a double ("1e99999") is refused by the parser this way.
    if (why) *why = plainMessage(e.what());
    return false;
  }
  if (!problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  return true;
}

}  // namespace rb
