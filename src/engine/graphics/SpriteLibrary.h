#pragma once
// The game's sprites by name: every file in assets/sprites, read once on first use, the
// built-in ones ("softDot", the particles' default) and any a catalogue adds from code.
// Pointers it hands out stay valid for the life of the program.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/render/SpriteDef.h"

namespace rb {

class SpriteLibrary {
public:
  static SpriteLibrary& shared();

  // nullptr for an unknown name, logged once per name.
  const SpriteDef* find(std::string_view name);
  // Adds a sprite, or replaces the art of one with that name (its pointer stays valid).
  const SpriteDef* add(SpriteDef sprite);

  // A white disc fading towards its rim, one unit across.
  static SpriteDef makeSoftDot();

private:
  void ensureLoaded();
  void loadFolder(const std::string& folder);

  bool loaded_ = false;
  std::map<std::string, std::unique_ptr<SpriteDef>, std::less<>> sprites_;
  std::set<std::string, std::less<>> reported_;
};

// A component's link to its art by name: looked up again only when the name changes.
class SpriteHandle {
public:
  const SpriteDef* resolve(const std::string& name);
  // Art given directly; it stays until the name differs from the art's own.
  void assign(const SpriteDef* def);

private:
  const SpriteDef* def_ = nullptr;
  std::string name_;
  bool resolved_ = false;
};

}  // namespace rb
