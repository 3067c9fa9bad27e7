/*
 * Saves, loads and runs the call a button makes. The FieldTraits functions turn the argument to
 * and from plain JSON and remap object references, while invokeBinding finds the component type
 * and operation by name and tries the call. Component and operation stay text until that moment,
 * so a wrong name is reported by invokeBinding, through its error message.
 */
#include "engine/ui/ButtonBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER_STRUCT(ButtonBinding) {
  t.field("target", &ButtonBinding::target)
      .field("component", &ButtonBinding::component)
      .field("op", &ButtonBinding::op)
      .field("arg", &ButtonBinding::arg);
}

Json FieldTraits<BindingArgument>::save(const BindingArgument& a, FieldSaver& s) {
  const Value& v = a.value;
  switch (v.kind()) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.toBool();
    case Value::Kind::Int: return v.toInt();
    case Value::Kind::Float: return v.toFloat();
    case Value::Kind::Text: return v.toText();
    // Written with all three numbers, even if the scene data gave two.
    case Value::Kind::Vector: {
      const Vec3 p = v.toVector();
      return Json::array({p.x, p.y, p.z});
    }
    case Value::Kind::Object: return s.reference(v.toObject());
  }
  return nullptr;
}

void FieldTraits<BindingArgument>::load(BindingArgument& a, const Json& j, const std::string& path, FieldLoader& l) {
  float f[3] = {0, 0, 0};
  // Integers are tested before numbers in general, as is_number accepts both: 270 loads as an Int,
  // 270.5 as a Float.
  if (j.is_null()) a.value = Value();
  else if (j.is_boolean()) a.value = Value(j.get<bool>());
  else if (j.is_number_integer()) a.value = Value(j.get<int>());
  else if (j.is_number()) a.value = Value(j.get<float>());
  else if (j.is_string()) a.value = Value(j.get<std::string>());
  else if (detail::readFloats(j, f, 2, 3)) a.value = Value(Vec3{f[0], f[1], f[2]});
  else if (j.is_object() && j.contains("ref")) {
    // A null object stands in until the reference is resolved, so the value is already of kind
    // Object and not None, which would mean no argument.
    a.value = Value(static_cast<GameObject*>(nullptr));
    // The callback keeps this address, so the argument must neither move nor be destroyed before
    // references are resolved.
    BindingArgument* target = &a;
    l.resolveLater(j, path, nullptr, [target](Object* o) { target->value = Value(static_cast<GameObject*>(o)); });
  } else {
    l.fail(path, "expected a bool, number, text, [x, y(, z)] or {\"ref\": path}, got " + detail::describeJson(j));
  }
}

void FieldTraits<BindingArgument>::remap(BindingArgument& a, const RemapTable& r) {
  // Other kinds hold no reference. An object the table does not know stays as it is.
  if (a.value.kind() != Value::Kind::Object) return;
  if (Object* to = r.find(a.value.toObject())) a.value = Value(static_cast<GameObject*>(to));
}

bool invokeBinding(const ButtonBinding& b, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  GameObject* target = b.target.get();
  if (!target) return fail("its target object is gone or was never set");
  const TypeInfo* type = findType(b.component);
  if (!type) return fail("there is no component type \"" + b.component + "\"");
  Component* c = target->getComponent(*type);
  if (!c) return fail("\"" + target->name + "\" has no " + b.component);
  // A value of None means calling with no argument; the span below then covers none of the array.
  const size_t argCount = b.arg.value.isNone() ? 0 : 1;
  const Value args[1] = {b.arg.value};
  // Reported when no form takes this many arguments; a form that is tried and fails can replace it
  // with its own message.
  std::string last = b.component + " has no operation \"" + b.op + "\" taking " + std::to_string(argCount) +
                     " argument(s)";
  // Searches the component's own type, not the one named in the binding, and stops at the first
  // form that accepts the argument.
  for (const OpInfo* form : c->typeInfo().opsNamed(b.op)) {
    if (form->argTypes.size() != argCount) continue;
    if (form->invoke(c->typeInfo().self(c), std::span<const Value>(args, argCount), nullptr, &last)) return true;
  }
  return fail(last);
}

}  // namespace rb
