#pragma once
// Object addresses: "/Root/child/grandchild" from a scene's roots, or "HAND/ArmL" below a given
// object. "[i]" after a name picks the i-th (counting from 0) of the siblings sharing that name,
// so twelve "b_achi" entries are "/Menu/Achievements/b_achi[0]" to "b_achi[11]". A name without
// an index is the first of its siblings under which the rest of the path is found.
// The scene loader, Engine::find and the driver all resolve addresses here.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class GameObject;
class Scene;

struct PathStep {
  std::string name;
  int index = -1;  // -1: any sibling of that name
};

// Splits a path (one leading '/' is optional). False with a message for an empty name, an
// unclosed or non-numeric index.
bool parsePath(std::string_view path, std::vector<PathStep>& out, std::string* error = nullptr);

// The address that names exactly this object: siblings that share its name get an index.
std::string addressOf(const GameObject& object);

// Further conditions on the object found (for example: active in the hierarchy).
using ObjectFilter = std::function<bool(const GameObject&)>;

// The first object at that address among the roots of the scenes, in order, that the filter
// accepts (null filter: any).
GameObject* findByPath(std::string_view path, std::span<Scene* const> scenes, const ObjectFilter& accept = nullptr,
                       std::string* error = nullptr);
// The same below base: "." or "" is base itself.
GameObject* findBelow(const GameObject& base, std::string_view path, const ObjectFilter& accept = nullptr,
                      std::string* error = nullptr);

}  // namespace rb
