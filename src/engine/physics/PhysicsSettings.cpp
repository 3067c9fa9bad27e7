/*
 * Keeps a 32 by 32 collision table as one bit mask per layer, together with optional layer names,
 * and fills both from JSON. Layer numbers are range-checked before they index a row or shift a
 * bit, since a shift by 32 or more is undefined. Loading works on a local object, names before
 * ignored pairs because a pair may refer to a name, and assigns it to the output only once
 * everything has parsed.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Log.h"

namespace rb {
namespace {

bool validLayer(int layer) { return layer >= 0 && layer < PhysicsSettings::kLayerCount; }

// A layer given by name or by number; -1 with a message when it is neither.
int readLayer(const PhysicsSettings& s, const Json& j, const std::string& path, std::string* error) {
  if (j.is_number_integer() && validLayer(j.get<int>())) return j.get<int>();
  if (j.is_string()) {
    const int i = s.layerIndex(j.get<std::string>());
    if (i >= 0) return i;
    if (error) *error = path + ": no layer is named \"" + j.get<std::string>() + "\"";
    return -1;
  }
  if (error) *error = path + ": expected a layer name or a number 0..31, got " + detail::describeJson(j);
  return -1;
}

}  // namespace

// The array has no initialiser of its own, so this fill is what gives the rows a defined value.
PhysicsSettings::PhysicsSettings() { collisionRows.fill(kAllLayers); }

bool PhysicsSettings::collides(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return false;
  return (collisionRows[a] >> b) & 1u;
}

void PhysicsSettings::setCollides(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) {
    logLine("PhysicsSettings: layers are 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // Both rows are written so that collides(a, b) and collides(b, a) agree. For a = 2 and b = 5,
  // bit 5 of row 2 and bit 2 of row 5 change together.
  if (collide) {
    collisionRows[a] |= 1u << b;
    collisionRows[b] |= 1u << a;
  } else {
    collisionRows[a] &= ~(1u << b);
    collisionRows[b] &= ~(1u << a);
  }
}

int PhysicsSettings::layerIndex(std::string_view name) const {
  // Unnamed layers hold an empty string, so an empty query would otherwise match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layerNames[i] == name) return i;
  return -1;
}

bool PhysicsSettings::fromJson(const Json& j, PhysicsSettings& out, std::string* error) {
  if (!j.is_object()) {
    if (error) *error = "physics layers: expected {\"names\": [...], \"ignore\": [[a, b], ...]}, got " +
                        detail::describeJson(j);
    return false;
  }
  PhysicsSettings s;
  for (const auto& [key, value] : j.items()) {
    if (key != "names" && key != "ignore") {
      if (error) *error = "physics layers: unknown key \"" + key + "\"";
      return false;
    }
  }
  if (j.contains("names")) {
    const Json& names = j["names"];
    if (!names.is_array() || names.size() > kLayerCount) {
      if (error) *error = "/names: expected a list of at most 32 layer names";
      return false;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_string()) {
        if (error) *error = "/names/" + std::to_string(i) + ": expected a text, got " + detail::describeJson(names[i]);
        return false;
      }
      const std::string name = names[i].get<std::string>();
      // Layers are filled in index order, so a repeated name is reported at its second use. Empty
      // names may repeat.
      if (!name.empty() && s.layerIndex(name) >= 0) {
        if (error) *error = "/names/" + std::to_string(i) + ": \"" + name + "\" names two layers";
        return false;
      }
      s.layerNames[i] = name;
    }
  }
  if (j.contains("ignore")) {
    const Json& ignore = j["ignore"];
    if (!ignore.is_array()) {
      if (error) *error = "/ignore: expected a list of layer pairs";
      return false;
    }
    for (size_t i = 0; i < ignore.size(); ++i) {
      const std::string path = "/ignore/" + std::to_string(i);
      const Json& pair = ignore[i];
      if (!pair.is_array() || pair.size() != 2) {
        if (error) *error = path + ": expected a pair [a, b], got " + detail::describeJson(pair);
        return false;
      }
      // Both ends are read before the check, so when both are bad the message for the second
      // replaces that of the first.
      const int a = readLayer(s, pair[0], path + "/0", error);
      const int b = readLayer(s, pair[1], path + "/1", error);
      if (a < 0 || b < 0) return false;
      s.setCollides(a, b, false);
    }
  }
  out = s;
  return true;
}

}  // namespace rb
