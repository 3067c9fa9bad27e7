#pragma once
// One call a button makes when clicked, written in scene data:
//   {"target": {"ref": "Spinner"}, "component": "Rotator", "op": "SetSpeed", "arg": 270}
// "arg" is optional (no argument); it may be a bool, number, text, [x, y(, z)] or
// {"ref": path} for an object.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Value.h"

namespace rb {

struct BindingArgument {
  Value value;
};

template <>
struct FieldTraits<BindingArgument> {
  static const char* name() { return "argument"; }
  static Json save(const BindingArgument& a, FieldSaver& s);
  static void load(BindingArgument& a, const Json& j, const std::string& path, FieldLoader& l);
  static void remap(BindingArgument& a, const RemapTable& r);
};

struct ButtonBinding {
  RB_STRUCT(ButtonBinding)
  Handle<GameObject> target;
  std::string component;  // a component type name; derived types match too
  std::string op;
  BindingArgument arg;
};

// Runs the binding's operation through the reflection. False, with a message saying what
// is missing, when the target, the component or a fitting form of the operation is not there.
bool invokeBinding(const ButtonBinding& binding, std::string* error);

}  // namespace rb
