#include "engine/core/JsonText.h"

#include <string>
#include <utility>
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

// Builds the document as nlohmann's own DOM parser does, and checks each object's keys and the
// nesting as it goes (a callback parser made a JSON value of every key and event, and a set of
// every object's keys, which was most of the time of loading a scene). After a problem the rest
// is only parsed, so a later syntax error is the one reported, as the parser would have thrown it.
class StrictDom {
public:
  using Json = nlohmann::json;
  StrictDom(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(Json::number_integer_t v) { return value(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
  bool string(Json::string_t& v) { return value(std::move(v)); }
  bool binary(Json::binary_t& v) { return value(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& k) {
    if (!problem.empty()) return true;
    auto& members = *stack_.back()->get_ptr<Json::object_t*>();
    const auto [it, added] = members.try_emplace(std::move(k));
    if (!added) problem = "the key \"" + it->first + "\" is given twice in one object";
    member_ = &it->second;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (const auto* e = dynamic_cast<const Json::parse_error*>(&ex)) byte = e->byte;
    else outOfRange = true;  // a number too large for a double ("1e99999")
    error = plainMessage(ex.what());
    failed = true;
    return false;
  }

  std::string problem;
  bool failed = false;
  bool outOfRange = false;
  size_t byte = 0;
  std::string error;

private:
  // Where the next value goes: the root, the open list's end or the object's last key.
  template <class V>
  Json* place(V&& v) {
    if (stack_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      auto& items = *top.get_ptr<Json::array_t*>();
      items.emplace_back(std::forward<V>(v));
      return &items.back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  template <class V>
  bool value(V&& v) {
    if (problem.empty()) place(std::forward<V>(v));
    return true;
  }
  bool open(Json::value_t type) {
    if (!problem.empty()) return true;
    if (static_cast<int>(stack_.size()) >= maxDepth_) {
      problem = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return true;
    }
    stack_.push_back(place(Json(type)));
    return true;
  }
  bool close() {
    if (problem.empty()) stack_.pop_back();
    return true;
  }

  Json& root_;
  int maxDepth_;
  std::vector<Json*> stack_;
  Json* member_ = nullptr;
};

}  // namespace

bool parseDataJson(std::string_view text, nlohmann::json& out, std::string* why, int maxDepth) {
  using Json = nlohmann::json;
  Json doc;
  StrictDom dom(doc, maxDepth);
  Json::sax_parse(text.begin(), text.end(), &dom, nlohmann::detail::input_format_t::json, true, false);
  if (dom.failed) {
    if (why) *why = dom.outOfRange ? dom.error : where(text, dom.byte == 0 ? 0 : dom.byte - 1) + ": " + dom.error;
    return false;
  }
  if (!dom.problem.empty()) {
    if (why) *why = dom.problem;
    return false;
  }
  out = std::move(doc);
  return true;
}

}  // namespace rb
