#pragma once
// Reads sprites from JSON (the format is described in docs/SPRITES.md).
// Errors name the source, the JSON path and what was expected; nothing throws.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SpriteDef.h"

namespace rb {

struct SpriteLoadResult {
  std::vector<SpriteDef> sprites;
  // Empty on success; otherwise "source: path: expected ..., got ...".
  std::string error;

  bool ok() const { return error.empty(); }
};

// `sourceName` is only used in error messages (usually the file path).
SpriteLoadResult parseSprites(std::string_view jsonText, std::string_view sourceName);
SpriteLoadResult loadSpriteFile(const std::string& path);
// Several files read and parsed at once on a few threads; the results in the order of `paths`.
// Nothing is logged from the threads: each result carries its own error.
inline constexpr unsigned kMaxSpriteFileThreads = 4;
std::vector<SpriteLoadResult> loadSpriteFiles(const std::vector<std::string>& paths);

// The sprite with that name, or nullptr.
const SpriteDef* findSprite(const std::vector<SpriteDef>& sprites, std::string_view name);

}  // namespace rb
