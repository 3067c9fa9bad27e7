#pragma once
// Between JSON and the engine's values: operation arguments and results, references to objects
// and components, and field writes at run time. The scene loader, the engine and the driver
// share these, so a value means the same wherever it is written.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace rb {

class Component;
class GameObject;

// Deeper JSON than this is refused before it is parsed (a thousand nested lists must not
// overflow the stack of whatever walks them).
constexpr int kMaxJsonDepth = 64;
// Whether no list or object in the text nests deeper than maxDepth (texts are skipped).
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// How a reference's path text becomes an object (the loader: from the file's roots or the
// prefab's root; the driver: the running scenes). Null with a message when there is none.
using ObjectLookup = std::function<GameObject*(const std::string& path, std::string* error)>;

struct ReferenceForms {
  bool plainNames = false;  // a bare text is a name or path (driver arguments)
};

// Resolves {"ref": path}, {"ref": path, "component": "Type"}, {"prefab": "Name"} (and, when
// allowed, a bare text) to an object, or to the component of componentType on it. Null with a
// message when the reference is malformed or finds nothing (badComponent is set when the fault is
// its "component" entry); null JSON is not a reference.
Object* resolveReference(const Json& ref, const TypeInfo* componentType, const ObjectLookup& lookup,
                         ReferenceForms forms, std::string* error, bool* badComponent = nullptr);
// Whether the JSON has the shape of a reference (for error messages before resolving).
bool isReferenceShape(const Json& ref);

// How an object or component is named in JSON: {"ref": address} (with "component" for a
// component), {"prefab": name} for a prefab asset; null for nothing.
Json referenceToJson(const Object* target);

// An operation result or message argument as JSON: objects by address, vectors as [x, y, z].
Json valueToJson(const Value& v);
// A command argument as a Value. expectedKind is an argument type name from OpInfo::argTypes
// ("object" takes a name or path as well as {"ref": ...}); "" accepts any plain value.
bool jsonToValue(const Json& j, std::string_view expectedKind, const ObjectLookup& lookup, Value& out,
                 std::string& error);

// Writes one field of a running component from JSON as the driver's set does: references
// resolve at once, and the field's applied hook runs so the value takes effect now.
bool writeField(Component& component, const FieldInfo& field, const Json& value, const ObjectLookup& lookup,
                std::string* error);

}  // namespace rb
