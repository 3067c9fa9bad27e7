#pragma once
// Parses the JSON of a data file (scenes, prefabs, settings, sprites) strictly: a syntax error
// names its line and column, a key given twice in one object is an error (the later value
// would silently win), and nesting deeper than any real file is refused before it can
// exhaust the stack of the code that walks the result.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rb {

inline constexpr int kMaxDataJsonDepth = 256;

// False with why set ("line 3, column 7: ...").
bool parseDataJson(std::string_view text, nlohmann::json& out, std::string* why, int maxDepth = kMaxDataJsonDepth);

}  // namespace rb
