/*
 * Value types whose operators return new values, so expressions chain without shared state.
 * Rotations are built from degree angles or from directions, combined with the quaternion product
 * and applied to vectors through rotate. That path assumes unit length and does not check it, so
 * values built by hand or multiplied many times go through normalized first. Comparisons are
 * exact, component by component, with no tolerance.
 */
#pragma once
// Small vector, quaternion and colour types. Angles are in degrees at every interface.
#include <algorithm>
#include <cmath>

namespace rb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrLength() const { return x * x + y * y; }
  // Zero stays zero rather than becoming NaN.
  Vec2 normalized() const {
    const float l = length();
    // {3, 4} has length 5 and gives {0.6, 0.8}; a length of 1e-6 or less gives {0, 0}, so callers
    // can test for a missing direction.
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
inline constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vec2 can be passed wherever a Vec3 is taken, with z 0; xy() goes the other way
  // and drops z.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  Vec3 normalized() const {
    const float l = length();
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y is {0, 0, 1}, and swapping the operands flips the sign. lookRotation
// relies on this to get its right and up axes.
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Unit quaternion. Euler angles follow the z, then x, then y convention
// (a 2D rotation is a pure z angle).
struct Quat {
  // The default is the identity, which turns nothing; normalized() also returns it for a
  // quaternion of almost no length.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static Quat angleAxis(float degrees, Vec3 axis);
  static Quat euler(Vec3 degrees);
  static Quat euler(float xDeg, float yDeg, float zDeg) { return euler({xDeg, yDeg, zDeg}); }
  // Rotation whose forward (+z) axis points along forward, with up as close to up as it can be.
  static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

  // With x near 90 or 270, y and z turn about the same axis, so z comes back as 0 and y carries
  // both. The angles can therefore differ from those given to euler() for the same rotation.
  Vec3 eulerAngles() const;  // each in [0, 360)
  // The inverse rotation, but only at unit length, since nothing is divided by the length.
  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  // a * b applies b first and then a, which is why euler() writes its z factor last. The result is
  // not renormalized, so rounding errors build up over long chains.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Turning {1, 0, 0} by 90 degrees about z gives {0, 1, 0}. A quaternion that is not of unit
  // length distorts the result.
  Vec3 rotate(Vec3 v) const;
  // q and its negation are the same rotation yet compare unequal; angleBetween gives 0 for them
  // because it takes the absolute value of w.
  constexpr bool operator==(const Quat&) const = default;
};
inline Vec3 operator*(const Quat& q, Vec3 v) { return q.rotate(v); }
float angleBetween(const Quat& a, const Quat& b);  // degrees

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is not clamped, so values outside 0 to 1 extrapolate: lerp(2, 6, 1.5) is 8.
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline constexpr Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
// Wraps an angle in degrees to [0, 360).
inline float wrapDegrees(float deg) {
  // fmod keeps the sign of its input: 725 gives 5, but -90 stays -90 and needs the added turn to
  // become 270.
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative such as -1e-6 rounds to exactly 360 when the turn is added, which would break
  // the open upper end.
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace rb
