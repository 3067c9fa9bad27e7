/*
 * Reads the contents of a Value back as a requested type or as display text. Each conversion tests
 * kind(), returns the stored data where the change makes sense, and otherwise returns a zero,
 * empty or null result and reports through fail(). The flag is only ever cleared, so a caller sets
 * it to true first and can then run several conversions against one flag.
 */
#include "engine/core/Value.h"

#include <cstdio>

#include "engine/core/GameObject.h"

namespace rb {
namespace {
void fail(bool* ok) {
  if (ok) *ok = false;
}
}  // namespace

// A null pointer still gives kind Object, not None, because the handle alternative is chosen
// regardless.
Value::Value(GameObject* o) : v_(Handle<GameObject>(o)) {}

bool Value::toBool(bool* ok) const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Int: return std::get<int>(v_) != 0;
    default: fail(ok); return false;
  }
}

int Value::toInt(bool* ok) const {
  switch (kind()) {
    case Kind::Int: return std::get<int>(v_);
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    case Kind::Float: return static_cast<int>(std::get<float>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    default: fail(ok); return 0;
  }
}

float Value::toFloat(bool* ok) const {
  switch (kind()) {
    case Kind::Int: return static_cast<float>(std::get<int>(v_));
    case Kind::Float: return std::get<float>(v_);
    default: fail(ok); return 0;
  }
}

std::string Value::toText(bool* ok) const {
  if (kind() == Kind::Text) return std::get<std::string>(v_);
  fail(ok);
  return {};
}

Vec3 Value::toVector(bool* ok) const {
  if (kind() == Kind::Vector) return std::get<Vec3>(v_);
  fail(ok);
  return {};
}

GameObject* Value::toObject(bool* ok) const {
  // This can be null for a destroyed object while ok stays untouched, so a null result alone does
  // not mean a wrong kind.
  if (kind() == Kind::Object) return std::get<Handle<GameObject>>(v_).get();
  if (kind() == Kind::None) return nullptr;
  fail(ok);
  return nullptr;
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::None: return "nothing";
    case Kind::Bool: return "bool";
    case Kind::Int: return "integer";
    case Kind::Float: return "number";
    case Kind::Text: return "text";
    case Kind::Vector: return "vector";
    case Kind::Object: return "object";
  }
  return "?";
}

std::string Value::describe() const {
  char buf[96];
  switch (kind()) {
    case Kind::None: return "nothing";
    case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Kind::Int: return std::to_string(std::get<int>(v_));
    case Kind::Float: std::snprintf(buf, sizeof buf, "%g", std::get<float>(v_)); return buf;
    case Kind::Text: return "\"" + std::get<std::string>(v_) + "\"";
    case Kind::Vector: {
      const Vec3 v = std::get<Vec3>(v_);
      std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
      return buf;
    }
    case Kind::Object: {
      const GameObject* o = std::get<Handle<GameObject>>(v_).get();
      return o ? "object \"" + o->name + "\"" : "object (destroyed)";
    }
  }
  return "?";
}

}  // namespace rb
