#pragma once
// Which physics layers collide with which. Objects carry a layer 0..31; two colliders touch
// only when their layers' pair is on. All pairs are on until told otherwise.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace rb {

struct PhysicsSettings {
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  std::array<std::string, kLayerCount> layerNames;  // "" for an unnamed layer
  std::array<uint32_t, kLayerCount> collisionRows;  // bit b of row a: layers a and b collide

  PhysicsSettings();

  bool collides(int a, int b) const;
  // Sets the pair both ways. Layers outside 0..31 are ignored with a message.
  void setCollides(int a, int b, bool collide);
  // -1 when no layer has that name.
  int layerIndex(std::string_view name) const;

  // Reads {"names": ["Default", "Fighter", ...], "ignore": [["UI", "Fighter"], ...]}: names by
  // index, and the pairs that never collide (by name or by number). On error out is left as it
  // was and error says why.
  static bool fromJson(const Json& j, PhysicsSettings& out, std::string* error);
};

}  // namespace rb
