/*
 * Keeps sprites by name and fills itself on the first find or add: the built-in dot first, then
 * the JSON files of the sprite folder. Each definition sits in its own heap object, so a pointer
 * from find or add survives later insertions and replacements. SpriteHandle stores such a pointer
 * with the name it belongs to, which spares a map lookup on repeated calls.
 */
#include "engine/graphics/SpriteLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLoader.h"

namespace rb {

SpriteLibrary& SpriteLibrary::shared() {
  static SpriteLibrary library;
  return library;
}

SpriteDef SpriteLibrary::makeSoftDot() {
  SpriteDef s;
  s.name = "softDot";
  s.size = {1, 1};
  // Stacked translucent discs: nearly opaque in the middle, faint at the rim.
  const float radii[] = {0.5f, 0.42f, 0.34f, 0.26f, 0.18f};
  const float alphas[] = {0.16f, 0.24f, 0.34f, 0.5f, 0.8f};
  for (int i = 0; i < 5; ++i) s.shapes.push_back(makeCircle({0.5f, 0.5f}, radii[i], {1, 1, 1, alphas[i]}));
  return s;
}

void SpriteLibrary::ensureLoaded() {
  if (loaded_) return;
  // Set before loading because add() calls ensureLoaded() again; otherwise the two would recurse
  // without end.
  loaded_ = true;
  add(makeSoftDot());
  loadFolder(hasEngine() ? engine().assetPath("sprites") : std::string(RAGBLADE_ASSETS_DIR) + "/sprites");
}

void SpriteLibrary::loadFolder(const std::string& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    logLine("sprites: cannot read " + folder + ": " + ec.message());
    return;
  }
  // Directory order is unspecified. Sorting fixes which duplicate wins: if a.json and b.json
  // define the same name, b.json's art stays.
  std::sort(files.begin(), files.end());
  std::vector<std::string> paths(files.begin(), files.end());
  std::vector<SpriteLoadResult> loaded = loadSpriteFiles(paths);
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& file = files[i];
    SpriteLoadResult& r = loaded[i];
    if (!r.ok()) {
      logLine("sprites: " + r.error);
      continue;
    }
    for (SpriteDef& s : r.sprites) {
      if (sprites_.count(s.name)) logLine("sprites: " + file.string() + " redefines \"" + s.name + "\"");
      add(std::move(s));
    }
  }
}

const SpriteDef* SpriteLibrary::find(std::string_view name) {
  ensureLoaded();
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
  if (reported_.insert(std::string(name)).second) logLine("sprites: no sprite named \"" + std::string(name) + "\"");
  return nullptr;
}

const SpriteDef* SpriteLibrary::add(SpriteDef sprite) {
  ensureLoaded();  // so a file read later never overwrites art added from code
  // Assigning into the existing object lets holders of the old pointer see the new art.
  if (auto it = sprites_.find(sprite.name); it != sprites_.end()) {
    *it->second = std::move(sprite);
    return it->second.get();
  }
  // Copied first, since the same call below moves the sprite away.
  const std::string name = sprite.name;
  return sprites_.emplace(name, std::make_unique<SpriteDef>(std::move(sprite))).first->second.get();
}

const SpriteDef* SpriteHandle::resolve(const std::string& name) {
  // A null result is cached too, so an unknown name is not searched for on each call.
  if (!resolved_ || name != name_) {
    def_ = name.empty() ? nullptr : SpriteLibrary::shared().find(name);
    name_ = name;
    resolved_ = true;
  }
  return def_;
}

void SpriteHandle::assign(const SpriteDef* def) {
  def_ = def;
  name_ = def ? def->name : std::string();
  resolved_ = true;
}

}  // namespace rb
