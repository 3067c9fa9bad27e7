#pragma once
// The argument of a named message or an operation call: nothing, a bool, a number, a text,
// a vector or an object.
#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace rb {

class GameObject;

class Value {
public:
  enum class Kind { None, Bool, Int, Float, Text, Vector, Object };

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(i) {}
  Value(float f) : v_(f) {}
  Value(double d) : v_(static_cast<float>(d)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Vec2 v) : v_(Vec3(v)) {}
  Value(Vec3 v) : v_(v) {}
  Value(GameObject* o);
  Value(Handle<GameObject> o) : v_(o) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNone() const { return kind() == Kind::None; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

  // Conversions that make sense for an argument; ok is cleared when they do not.
  bool toBool(bool* ok = nullptr) const;
  int toInt(bool* ok = nullptr) const;
  float toFloat(bool* ok = nullptr) const;
  std::string toText(bool* ok = nullptr) const;
  Vec3 toVector(bool* ok = nullptr) const;
  GameObject* toObject(bool* ok = nullptr) const;

  // A short description for messages and the driver ("number 3", "text \"a\"").
  std::string describe() const;
  static const char* kindName(Kind k);

private:
  std::variant<std::monostate, bool, int, float, std::string, Vec3, Handle<GameObject>> v_;
};

}  // namespace rb
