/*
 * Keeps the scene tree and works out world poses from it on demand: an object stores its local
 * position, rotation and scale, and the world getters walk up through the parents. World setters
 * convert back through the parent before storing. Ownership runs downward, in the parent's child
 * list or the scene's root list, so re-parenting moves the owning pointer between lists. Changes
 * of activity, parent or components are reported to the engine only while the scene is live.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace rb {
namespace {
// One counter serves all objects, so stamps from different objects can be compared and the latest
// change has the largest.
uint64_t g_transformStamp = 0;

// An axis with a divisor near zero gives 0 instead of infinity: {4, 6, 1} by {2, 0, 1} is {2, 0,
// 1}.
Vec3 safeDivide(Vec3 a, Vec3 b) {
  auto d = [](float x, float y) { return std::fabs(y) > 1e-9f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

GameObject::GameObject() { touchTransform(); }
GameObject::~GameObject() = default;

void GameObject::touchTransform() { stamp_ = ++g_transformStamp; }

// Taking the largest stamp on the way up means a moved parent need not visit its descendants: own
// 5 and parent 9 give 9.
uint64_t GameObject::transformStamp() const {
  uint64_t s = stamp_;
  for (const GameObject* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
  return s;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_ && scene_->live()) scene_->engine().refreshActive(this);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
}

GameObject* GameObject::findChild(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  const std::string_view head = nameOrPath.substr(0, slash);
  for (const auto& c : children_) {
    if (c->name != head) continue;
    if (slash == std::string_view::npos) return c.get();
    // Siblings may share a name, so when "a/b" finds no b under the first a, the loop goes on to
    // the next a.
    if (GameObject* deeper = c->findChild(nameOrPath.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

std::string GameObject::path() const {
  std::string p = "/" + name;
  for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // isChildOf counts the object itself, so this also refuses making it its own parent; a cycle
  // would make the walks up the parents endless.
  if (newParent && newParent->isChildOf(this)) {
    logLine("setParent: \"" + name + "\" cannot become a child of its own descendant \"" + newParent->name + "\"");
    return;
  }
  // Read before the links change, because these values are computed through the old parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // Taken out of the list before the erase, which would otherwise destroy this object in the
  // middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);

  Scene* newScene = newParent ? newParent->scene_ : scene_;
  parent_ = newParent;
  (newParent ? newParent->children_ : newScene->roots_).push_back(std::move(self));
  if (newScene != scene_) {
    // Each object holds its own scene pointer, so the whole subtree has to be updated.
    std::function<void(GameObject*)> move = [&](GameObject* o) {
      o->scene_ = newScene;
      for (auto& c : o->children_) move(c.get());
    };
    move(this);
  }

  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    // World scale 6 under a parent of world scale 2 gives local scale 3.
    localScale_ = parent_ ? safeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Needed even when the local values stay the same: the new ancestors may carry older stamps, and
  // transformStamp() must still rise.
  touchTransform();
  if (scene_->live()) scene_->engine().refreshActive(this);
}

void GameObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  touchTransform();
}
void GameObject::setLocalRotation(Quat q) {
  // Unit length is what lets the conjugate serve as the inverse in inverseTransformPoint and
  // setRotation.
  localRotation_ = q.normalized();
  touchTransform();
}
void GameObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  touchTransform();
}

Vec3 GameObject::transformPoint(Vec3 local) const {
  // The order is scale, rotate, then move. With position 1, scale 2 and no rotation, 3 on the x
  // axis becomes 7.
  const Vec3 p = localPosition_ + localRotation_ * scale(localScale_, local);
  return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  // Undoes transformPoint from the outermost parent inward, with the steps reversed: (7 - 1) / 2
  // is 3 again. An axis scaled to zero comes back as 0.
  const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  return safeDivide(localRotation_.conjugate() * (inParent - localPosition_), localScale_);
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void GameObject::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touchTransform();
}

Quat GameObject::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void GameObject::setRotation(Quat q) {
  localRotation_ = (parent_ ? parent_->rotation().conjugate() * q : q).normalized();
  touchTransform();
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a turned child sits
// under an unevenly scaled parent.
Vec3 GameObject::lossyScale() const {
  return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

void GameObject::lookAt(Vec3 point, Vec3 worldUp) {
  const Vec3 dir = point - position();
  // A point closer than about 1e-6 units gives no usable direction, so the rotation is kept.
  if (dir.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

void GameObject::rotate(Vec3 axis, float degrees, Space space) {
  const Quat r = Quat::angleAxis(degrees, axis);
  if (space == Space::Self) setLocalRotation(localRotation_ * r);
  else setRotation(r * rotation());
}

void GameObject::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->typeInfo().isA(type)) return c.get();
  return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (scene_ && scene_->live()) scene_->engine().attachComponent(raw);
  return raw;
}

int GameObject::sendMessage(std::string_view op, const Value& arg) {
  int answered = 0;
  // Goes by index and reads the size anew each round, because an operation may add components to
  // this object and reallocate the list.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    const OpInfo* zeroArg = nullptr;
    bool ran = false;
    for (const OpInfo* form : c->typeInfo().opsNamed(op)) {
      if (form->argTypes.empty()) {
        zeroArg = form;
        if (arg.isNone()) break;
        continue;
      }
      if (form->argTypes.size() != 1 || arg.isNone()) continue;
      const Value args[1] = {arg};
      // A form that turns the argument down returns false and the next form is tried; the form
      // without arguments is the fallback after the loop.
      if (form->invoke(c->typeInfo().self(c), args, nullptr, nullptr)) {
        ran = true;
        break;
      }
    }
    if (!ran && zeroArg) ran = zeroArg->invoke(c->typeInfo().self(c), {}, nullptr, nullptr);
    if (ran) ++answered;
  }
  return answered;
}

}  // namespace rb
