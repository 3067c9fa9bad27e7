#pragma once
// Calls an operation by its declared name on the first component of a named type on an
// object, for callers in folders that must not include the callee (the menu sits above the
// match). Named messages carry one argument at most; this carries any number.
#include <initializer_list>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Value.h"

namespace rb {

// False, with a log line naming the caller, when the object, the component or a fitting form
// of the operation is missing.
bool callNamed(GameObject* object, std::string_view type, std::string_view op, std::initializer_list<Value> args,
               std::string_view caller);

}  // namespace rb
