/*
 * Finds the type by name, then the component on the object, then tries the operation's forms until
 * one runs; both ways to fail end in a log line and false.
 */
#include "match/NamedCall.h"

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

bool callNamed(GameObject* object, std::string_view type, std::string_view op, std::initializer_list<Value> args,
               std::string_view caller) {
  const std::string what = std::string(caller) + ": " + std::string(type) + "." + std::string(op);
  const TypeInfo* info = findType(type);
  Component* c = object && info ? object->getComponent(*info) : nullptr;
  if (!c) {
    logLine(what + " skipped: no " + std::string(type) + (object ? " on \"" + object->name + "\"" : " object"));
    return false;
  }
  const std::vector<Value> values(args);
  std::string error;
  // Forms are alternatives under one name: the first whose invoke succeeds ends the search. The
  // error text is still empty here when no form has that name.
  for (const OpInfo* form : c->typeInfo().opsNamed(op))
    if (form->invoke(c->typeInfo().self(c), values, nullptr, &error)) return true;
  logLine(what + " could not run" + (error.empty() ? std::string() : ": " + error));
  return false;
}

}  // namespace rb
