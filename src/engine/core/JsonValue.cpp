/*
 * Converts between JSON and the engine's values, object references and component fields. Incoming
 * references are resolved through a look-up passed in by the caller, or through the engine's
 * prefabs; outgoing ones are written as an address or a prefab name. jsonToValue and writeField
 * both rely on resolveReference, so they accept the same reference forms and report the same
 * messages.
 */
#include "engine/core/JsonValue.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/Scene.h"

namespace rb {
namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool isText(const Json& j, const char* key) { return j.contains(key) && j[key].is_string(); }

// Loads a field value with its references resolved against the running scenes at once.
class ImmediateLoader final : public FieldLoader {
public:
  // The look-up is held by reference and must outlive the loader; writeField keeps both within one
  // call.
  explicit ImmediateLoader(const ObjectLookup& lookup) : lookup_(lookup) {}
  void fail(const std::string& path, const std::string& what) override {
    // Only the first failure is kept, so later ones cannot hide where the trouble began.
    if (error.empty()) error = (path.empty() ? "" : path + ": ") + what;
  }
  void resolveLater(const Json& ref, const std::string& path, const TypeInfo* componentType,
                    std::function<void(Object*)> assign) override {
    std::string why;
    Object* o = resolveReference(ref, componentType, lookup_, ReferenceForms{true}, &why);
    if (!o) return fail(path, why);
    assign(o);
  }
  std::string error;

private:
  const ObjectLookup& lookup_;
};

}  // namespace

// Counts brackets in the raw text, so deep nesting can be refused without parsing. With a limit of
// 1, "[[1]]" fails at the second bracket. It does not check that brackets match.
bool jsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inText) {
      // Skips the escaped character, so that \" does not end the text and expose brackets inside
      // it to the count.
      if (ch == '\\') ++i;
      else if (ch == '"') inText = false;
    } else if (ch == '"') {
      inText = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > maxDepth) return false;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return true;
}

bool isReferenceShape(const Json& ref) {
  if (!ref.is_object()) return false;
  // Extra keys spoil the shape: "ref" may be joined only by a textual "component".
  const bool isRef = ref.size() <= 2 && isText(ref, "ref") && (ref.size() == 1 || isText(ref, "component"));
  const bool isPrefab = ref.size() == 1 && isText(ref, "prefab");
  return isRef || isPrefab;
}

Object* resolveReference(const Json& ref, const TypeInfo* componentType, const ObjectLookup& lookup,
                         ReferenceForms forms, std::string* error, bool* badComponent) {
  // Cleared first and set only for an unsuitable "component" type, so the caller can tell that
  // case from a missing object or component.
  if (badComponent) *badComponent = false;
  GameObject* target = nullptr;
  std::string why;
  if (ref.is_string() && forms.plainNames) {
    target = lookup(ref.get<std::string>(), &why);
  } else if (isReferenceShape(ref) && ref.contains("prefab")) {
    target = engine().prefab(ref["prefab"].get<std::string>(), &why);
    if (!target && why.empty()) why = "prefab \"" + ref["prefab"].get<std::string>() + "\" not found";
  } else if (isReferenceShape(ref)) {
    target = lookup(ref["ref"].get<std::string>(), &why);
  } else {
    setError(error, std::string("expected a reference {\"ref\": \"path\"} or {\"prefab\": \"name\"}") +
                        (forms.plainNames ? ", a name" : "") + " or null, got " + detail::describeJson(ref));
    return nullptr;
  }
  // A reason given by the look-up wins; the general message is used only when it left none.
  if (!target) {
    const std::string name = ref.is_string() ? ref.get<std::string>()
                             : ref.contains("ref") ? ref["ref"].get<std::string>()
                                                   : std::string();
    setError(error, !why.empty() ? why : "reference \"" + name + "\" resolves to no object");
    return nullptr;
  }
  // When no component type is asked for, the object itself is the result and a "component" key has
  // no effect.
  if (!componentType) return target;
  const TypeInfo* wanted = componentType;
  if (ref.is_object() && ref.contains("component")) {
    const TypeInfo* named = findType(ref["component"].get<std::string>());
    // The named type may narrow the wanted one but not leave it, so the component found still fits
    // the place it is assigned to.
    if (!named || !named->isA(*componentType)) {
      setError(error, "expected a component type that is a " + componentType->name);
      if (badComponent) *badComponent = true;
      return nullptr;
    }
    wanted = named;
  }
  Component* c = target->getComponent(*wanted);
  if (!c) setError(error, "object \"" + target->name + "\" has no " + wanted->name + " component");
  return c;
}

Json referenceToJson(const Object* target) {
  if (!target) return nullptr;
  if (auto* o = dynamic_cast<const GameObject*>(target)) {
    // A root in a scene that is not live is written by prefab name; other objects are written by
    // their address.
    if (o->scene() && !o->scene()->live() && !o->parent()) return Json{{"prefab", o->name}};
    return Json{{"ref", addressOf(*o)}};
  }
  if (auto* c = dynamic_cast<const Component*>(target)) {
    Json j = referenceToJson(c->gameObject());
    j["component"] = c->typeInfo().name;
    return j;
  }
  return nullptr;
}

Json valueToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.toBool();
    case Value::Kind::Int: return v.toInt();
    case Value::Kind::Float: return v.toFloat();
    case Value::Kind::Text: return v.toText();
    case Value::Kind::Vector: {
      const Vec3 x = v.toVector();
      return Json::array({x.x, x.y, x.z});
    }
    case Value::Kind::Object: {
      GameObject* o = v.toObject();
      // Written as a plain string, so jsonToValue turns it back into an object only when the
      // expected kind is "object"; otherwise it is read as text.
      return o ? Json(addressOf(*o)) : Json(nullptr);
    }
  }
  return nullptr;
}

bool jsonToValue(const Json& j, std::string_view expectedKind, const ObjectLookup& lookup, Value& out,
                 std::string& error) {
  if (expectedKind == "object" || (j.is_object() && j.contains("ref"))) {
    if (j.is_null()) {
      // Null here becomes an object value holding no object, unlike the empty Value that null
      // gives for other kinds.
      out = Value(static_cast<GameObject*>(nullptr));
      return true;
    }
    Object* o = resolveReference(j, nullptr, lookup, ReferenceForms{true}, &error);
    if (!o) return false;
    // The cast holds because resolveReference returns the GameObject itself when the component
    // type is null.
    out = Value(static_cast<GameObject*>(o));
    return true;
  }
  if (j.is_number() && !detail::finiteFloat(j)) {
    error = "expected a finite number, got " + j.dump();
    return false;
  }
  // Integers become int only within 32 bits: 7 stays an int, while 3000000000 falls through to the
  // float branch and may be rounded.
  if (j.is_null()) out = Value();
  else if (j.is_boolean()) out = Value(j.get<bool>());
  else if (j.is_number_integer() && j.get<double>() >= INT32_MIN && j.get<double>() <= INT32_MAX)
    out = Value(j.get<int>());
  else if (j.is_number()) out = Value(j.get<float>());
  else if (j.is_string()) out = Value(j.get<std::string>());
  else if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    // The zeros supply a missing z, so [1, 2] becomes (1, 2, 0).
    float f[3] = {0, 0, 0};
    if (!detail::readFloats(j, f, 2, 3)) {
      error = "expected a vector [x, y] or [x, y, z] of finite numbers";
      return false;
    }
    out = Value(Vec3{f[0], f[1], f[2]});
  } else {
    error = "cannot pass " + detail::describeJson(j) + " as an argument";
    return false;
  }
  return true;
}

bool writeField(Component& component, const FieldInfo& field, const Json& value, const ObjectLookup& lookup,
                std::string* error) {
  const TypeInfo& type = component.typeInfo();
  void* self = type.self(&component);
  ImmediateLoader loader(lookup);
  // A failed write leaves the field as it was.
  FieldInfo::Snapshot before = field.snapshot ? field.snapshot(self) : FieldInfo::Snapshot();
  // Loading writes straight into the field and may fail partway, which is why the snapshot is
  // taken first. The empty path leaves messages about the field itself without a prefix.
  field.load(self, value, "", loader);
  if (!loader.error.empty()) {
    if (before) before();
    setError(error, loader.error);
    return false;
  }
  // Runs only after a successful load, so the component does not react to a value that was
  // refused.
  if (field.applied) field.applied(self);
  return true;
}

}  // namespace rb
