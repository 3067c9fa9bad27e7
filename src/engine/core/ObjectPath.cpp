/*
 * Turns address text into objects and objects back into addresses. parsePath splits the text into
 * steps, and walk matches them level by level against same-named siblings, starting from a scene's
 * roots or from the children of a base object. addressOf climbs the parents instead and adds an
 * index only where a name is shared, using the same sibling order as walk, so its result leads
 * back to the same object while the tree is unchanged.
 */
#include "engine/core/ObjectPath.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace rb {
namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// "name" or "name[3]".
bool parseStep(std::string_view text, PathStep& step, std::string* error) {
  step = {};
  if (text.empty()) {
    setError(error, "empty name in the path");
    return false;
  }
  if (text.back() != ']' && text.find('[') != std::string_view::npos) {
    setError(error, "\"" + std::string(text) + "\": an index is written name[number]");
    return false;
  }
  if (text.back() == ']') {
    // The last bracket counts, so "a[1][2]" is the object named "a[1]" with index 2. A bracket at
    // position 0 would leave no name.
    const size_t open = text.rfind('[');
    if (open == std::string_view::npos || open == 0) {
      setError(error, "\"" + std::string(text) + "\": an index is written name[number]");
      return false;
    }
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    int index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character it cannot use, so "3x" is caught by the end check,
    // "-1" by the sign check and a number too big for int by ec.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || index < 0) {
      setError(error, "\"" + std::string(text) + "\": the index must be a whole number from 0");
      return false;
    }
    step.name = std::string(text.substr(0, open));
    step.index = index;
    return true;
  }
  step.name = std::string(text);
  return true;
}

// The siblings a step chooses among: the children of one parent, or the roots of one scene.
struct Siblings {
  // One of the two must be set; parent wins when both are.
  const GameObject* parent = nullptr;
  const Scene* scene = nullptr;
  size_t count() const { return parent ? parent->childCount() : scene->rootCount(); }
  GameObject* at(size_t i) const { return parent ? parent->child(i) : scene->root(i); }
};

// Depth-first search that backs out of dead ends. With two roots named A where only the second has
// a child B, "A/B" finds that child, while "A[0]/B" finds nothing. steps must not be empty, which
// a successful parsePath ensures.
GameObject* walk(std::span<const PathStep> steps, Siblings among, const ObjectFilter& accept) {
  const PathStep& step = steps.front();
  int seen = 0;
  for (size_t i = 0; i < among.count(); ++i) {
    GameObject* o = among.at(i);
    if (o->name != step.name) continue;
    const int nth = seen++;
    if (step.index >= 0 && nth != step.index) continue;
    GameObject* found = nullptr;
    if (steps.size() == 1) {
      // The filter judges only the final object, not the ones passed on the way.
      if (!accept || accept(*o)) found = o;
    } else {
      found = walk(steps.subspan(1), Siblings{o, nullptr}, accept);
    }
    // An index names a single sibling, so a failure below it is final; without one, the next
    // namesake is tried.
    if (found || step.index >= 0) return found;
  }
  return nullptr;
}

// Which of the same-named candidates o is, and whether it has any namesake.
std::string stepName(const GameObject& o, Siblings among) {
  int before = 0, total = 0;
  for (size_t i = 0; i < among.count(); ++i) {
    const GameObject* s = among.at(i);
    if (s->name != o.name) continue;
    // Counts the namesakes ahead of o: the middle one of three named b becomes "b[1]", and a lone
    // b stays "b".
    if (s == &o) before = total;
    ++total;
  }
  return total > 1 ? o.name + "[" + std::to_string(before) + "]" : o.name;
}

}  // namespace

bool parsePath(std::string_view path, std::vector<PathStep>& out, std::string* error) {
  out.clear();
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) {
    setError(error, "empty path");
    return false;
  }
  while (true) {
    const size_t slash = path.find('/');
    PathStep step;
    // Without a slash, substr takes all the rest. A trailing slash leaves an empty last step,
    // which is refused; out then still holds the steps already read.
    if (!parseStep(path.substr(0, slash), step, error)) return false;
    out.push_back(std::move(step));
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

std::string addressOf(const GameObject& object) {
  std::string address;
  for (const GameObject* o = &object; o; o = o->parent()) {
    std::string step;
    if (const GameObject* p = o->parent())
      step = stepName(*o, Siblings{p, nullptr});
    else if (const Scene* s = o->scene())
      step = stepName(*o, Siblings{nullptr, s});
    else
      step = o->name;
    address = "/" + step + address;
  }
  return address;
}

GameObject* findByPath(std::string_view path, std::span<Scene* const> scenes, const ObjectFilter& accept,
                       std::string* error) {
  std::vector<PathStep> steps;
  if (!parsePath(path, steps, error)) return nullptr;
  for (Scene* s : scenes) {
    if (!s) continue;
    GameObject* o = walk(steps, Siblings{nullptr, s}, accept);
    if (o) return o;
  }
  setError(error, "no object at \"" + std::string(path) + "\"");
  return nullptr;
}

GameObject* findBelow(const GameObject& base, std::string_view path, const ObjectFilter& accept, std::string* error) {
  if (path.empty() || path == ".") {
    if (!accept || accept(base)) return const_cast<GameObject*>(&base);
    setError(error, "no object at \".\"");
    return nullptr;
  }
  std::vector<PathStep> steps;
  if (!parsePath(path, steps, error)) return nullptr;
  // parsePath drops a leading slash, so "/Arm" is also searched below base and not from the
  // scene's roots.
  GameObject* o = walk(steps, Siblings{&base, nullptr}, accept);
  if (!o) setError(error, "no part \"" + std::string(path) + "\"");
  return o;
}

}  // namespace rb
