#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, a 3D transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace rb {

class Scene;

enum class Space { Self, World };

class GameObject final : public Object {
public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0..31, for the physics layer matrix

  Scene* scene() const { return scene_; }

  // ---- Activity ----
  bool activeSelf() const { return activeSelf_; }
  // Active only when it and every ancestor are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // Marked for removal at the end of the frame (still usable until then).
  bool destroyPending() const { return destroyPending_; }

  // ---- Hierarchy ----
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  // A direct child by name, inactive children included; a path "a/b" walks down.
  GameObject* findChild(std::string_view nameOrPath) const;
  GameObject* root();
  bool isChildOf(const GameObject* ancestor) const;
  // Null parent moves the object to the scene's roots. worldPositionStays keeps the world pose.
  void setParent(GameObject* parent, bool worldPositionStays = true);
  size_t siblingIndex() const;
  std::string path() const;  // "/root/child/..."

  // ---- Transform ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  Vec3 lossyScale() const;

  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

  // Turns so that the forward axis points at the point.
  void lookAt(Vec3 point, Vec3 worldUp = {0, 1, 0});
  // Rotates about an axis given in the object's own frame (Self) or in world space.
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  // Moves by a delta given along the object's own axes (Self) or in world space.
  void translate(Vec3 delta, Space space = Space::Self);

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // Rises whenever this object or an ancestor is moved, turned, scaled or re-parented.
  uint64_t transformStamp() const;

  // ---- Components ----
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
  }
  Component* addComponent(std::unique_ptr<Component> c);

  // ---- Named messages ----
  // Runs the named operation on every component that has a form taking this argument
  // (none, or exactly one). Nobody answering is fine. Returns how many ran.
  int sendMessage(std::string_view op, const Value& arg = Value());

private:
  friend class Scene;
  friend class Engine;
  friend class SceneBuilder;
  GameObject();

  void updateActiveInHierarchy(bool parentActive);
  void touchTransform();

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  uint64_t stamp_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only once attached to a running scene and active
  bool destroyPending_ = false;
  bool removalRequested_ = false;  // removed at the end of this frame
  bool keepAcrossLoads_ = false;
};

}  // namespace rb
