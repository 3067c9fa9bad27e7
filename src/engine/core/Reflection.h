#pragma once
// Each component (and each plain-data struct used in component fields) declares its fields and
// operations once: RB_COMPONENT in its header (from engine/core/ReflectionFwd.h), RB_REGISTER in
// its .cpp, which includes this header itself. That one declaration serves scene loading,
// copying, named messages, the automation driver and button bindings.
//
//   class Spinner : public rb::Component {
//     RB_COMPONENT(Spinner)
//   public:
//     float speed = 90;
//     void SetSpeed(float s);
//   };
//   RB_REGISTER(Spinner) { t.field("speed", &Spinner::speed).op("SetSpeed", &Spinner::SetSpeed); }
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Value.h"

namespace rb {

using Json = nlohmann::json;
class Component;
class GameObject;

// Maps objects of a copied tree to their copies.
class RemapTable {
public:
  void add(const Object* from, Object* to) { map_[from] = to; }
  Object* find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

private:
  std::unordered_map<const Object*, Object*> map_;
};

// What field loading needs from the loader.
class FieldLoader {
public:
  virtual ~FieldLoader() = default;
  virtual void fail(const std::string& path, const std::string& what) = 0;
  // ref is null, {"ref": "path"} or {"prefab": "name"}; assign runs once the file is built,
  // with the object (or, for component handles, the component of that type on it).
  virtual void resolveLater(const Json& ref, const std::string& path, const TypeInfo* componentType,
                            std::function<void(Object*)> assign) = 0;
};

// What field saving needs: how to name a referenced object.
class FieldSaver {
public:
  virtual ~FieldSaver() = default;
  virtual Json reference(const Object* target) = 0;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<Json(const void* self, FieldSaver&)> save;
  std::function<void(void* self, const Json&, const std::string& path, FieldLoader&)> load;
  std::function<void(void* dst, const void* src)> copy;
  std::function<void(void* self, const RemapTable&)> remap;
  // Run-time state rather than scene data: reported and writable through the driver, but not
  // loaded from scene files, and a copy starts from the field's initial value.
  bool state = false;
  // Called after a run-time write (the driver's set), so the component applies the value at
  // once as its own setter would; null when the field needs nothing more.
  std::function<void(void* self)> applied;
  // Keeps the current value; calling the result puts it back (a write that failed halfway).
  using Snapshot = std::function<void()>;
  std::function<Snapshot(void* self)> snapshot;
};

struct OpInfo {
  std::string name;
  std::vector<std::string> argTypes;
  std::string returnType;  // empty for none
  // Converts args and calls; false with a message when they do not fit.
  std::function<bool(void* self, std::span<const Value> args, Value* result, std::string* error)> invoke;
};

class TypeInfo {
public:
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // own fields only; see forEachField
  std::vector<OpInfo> ops;        // own operations only
  std::function<std::unique_ptr<Component>()> create;  // null for plain structs
  // From a Component* (or a struct's address) to the address the field accessors expect.
  std::function<void*(Component*)> self;

  bool isA(const TypeInfo& other) const;
  const FieldInfo* field(std::string_view fieldName) const;  // searches bases too
  void forEachField(const std::function<void(const FieldInfo&)>& fn) const;  // bases first
  // Every operation with that name (several forms may share a name), bases included.
  std::vector<const OpInfo*> opsNamed(std::string_view opName) const;
};

// Registry of component types by name.
void registerType(const TypeInfo& type);
const TypeInfo* findType(std::string_view name);
std::vector<const TypeInfo*> allTypes();

// The values a number field (or each component of a vector field, or each number in an
// operation's arguments) may take; a value outside is refused, never clamped. Physics fields use
// it so nothing Box2D cannot hold (a size of 1e38, a speed of 3e38) ever reaches it.
struct FieldRange {
  float min = 0;
  float max = 0;
  bool aboveMin = false;  // min itself is refused (a size must be positive)

  bool holds(float v) const { return std::isfinite(v) && (aboveMin ? v > min : v >= min) && v <= max; }
  // "within (0, 1000]" for messages.
  std::string describe() const;
};

// ---- Field traits: how one field type loads, saves, copies and remaps ----

template <class T, class = void>
struct FieldTraits;  // unsupported field types fail to compile here

template <class T>
concept ReflectedStruct = requires { { T::staticStruct() } -> std::same_as<const TypeInfo&>; };

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

namespace detail {
std::string describeJson(const Json& j);
void saveStruct(const TypeInfo& t, const void* self, FieldSaver& s, Json& out);
void loadStruct(const TypeInfo& t, void* self, const Json& j, const std::string& path, FieldLoader& l);
void remapStruct(const TypeInfo& t, void* self, const RemapTable& r);
bool readFloats(const Json& j, float* out, int minCount, int maxCount);
// A JSON number that is finite and, for floats, within the float range (1e39 would overflow).
bool finiteFloat(const Json& j);
// Every number of v (a float, or each component of a vector) is in r.
inline bool inRange(float v, const FieldRange& r) { return r.holds(v); }
inline bool inRange(const Vec2& v, const FieldRange& r) { return r.holds(v.x) && r.holds(v.y); }
inline bool inRange(const Vec3& v, const FieldRange& r) { return r.holds(v.x) && r.holds(v.y) && r.holds(v.z); }
template <class T>
bool inRange(const std::vector<T>& v, const FieldRange& r) {
  for (const T& e : v)
    if (!inRange(e, r)) return false;
  return true;
}
bool argsInRange(std::span<const Value> args, const FieldRange& r);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static const char* name() { return "bool"; }
  static Json save(const bool& v, FieldSaver&) { return v; }
  static void load(bool& v, const Json& j, const std::string& p, FieldLoader& l) {
    if (j.is_boolean()) v = j.get<bool>();
    else l.fail(p, "expected a bool, got " + detail::describeJson(j));
  }
  static void remap(bool&, const RemapTable&) {}
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* name() { return "integer"; }
  static Json save(const T& v, FieldSaver&) { return v; }
  static void load(T& v, const Json& j, const std::string& p, FieldLoader& l) {
    // In range first: converting an out-of-range number to an integer is undefined.
    const bool inRange = j.is_number() && j.get<double>() >= static_cast<double>(std::numeric_limits<T>::min()) &&
                         j.get<double>() <= static_cast<double>(std::numeric_limits<T>::max());
    if (j.is_number_integer() && inRange) v = j.get<T>();
    else if (j.is_number_float() && inRange && j.get<double>() == std::trunc(j.get<double>()))
      v = static_cast<T>(j.get<double>());
    else if (j.is_number()) l.fail(p, "expected an integer that fits, got " + j.dump());
    else l.fail(p, "expected an integer, got " + detail::describeJson(j));
  }
  static void remap(T&, const RemapTable&) {}
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* name() { return "number"; }
  static Json save(const T& v, FieldSaver&) { return v; }
  static void load(T& v, const Json& j, const std::string& p, FieldLoader& l) {
    if (j.is_number() && detail::finiteFloat(j)) v = j.get<T>();
    else if (j.is_number()) l.fail(p, "expected a finite number, got " + j.dump());
    else l.fail(p, "expected a number, got " + detail::describeJson(j));
  }
  static void remap(T&, const RemapTable&) {}
};

// enumCount (see ReflectionFwd.h) is found by argument-dependent lookup, so neither scene data
// nor the driver can store a number the code's switches do not know.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* name() { return "integer"; }
  static Json save(const T& v, FieldSaver&) { return static_cast<int>(v); }
  static void load(T& v, const Json& j, const std::string& p, FieldLoader& l) {
    constexpr int count = enumCount(T{});
    const double d = j.is_number() ? j.get<double>() : 0;
    const bool whole = j.is_number() && d == std::trunc(d);
    const bool known = count == kAnyEnumValue
                           ? whole && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()
                           : whole && d >= 0 && d < count;
    if (known) v = static_cast<T>(static_cast<int>(d));
    else if (j.is_number() && count == kAnyEnumValue) l.fail(p, "expected an integer that fits, got " + j.dump());
    else if (j.is_number()) l.fail(p, "expected an integer 0.." + std::to_string(count - 1) + ", got " + j.dump());
    else l.fail(p, "expected an integer, got " + detail::describeJson(j));
  }
  static void remap(T&, const RemapTable&) {}
};

template <>
struct FieldTraits<std::string> {
  static const char* name() { return "text"; }
  static Json save(const std::string& v, FieldSaver&) { return v; }
  static void load(std::string& v, const Json& j, const std::string& p, FieldLoader& l) {
    if (j.is_string()) v = j.get<std::string>();
    else l.fail(p, "expected a text, got " + detail::describeJson(j));
  }
  static void remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vec2> {
  static const char* name() { return "vector2"; }
  static Json save(const Vec2& v, FieldSaver&) { return Json::array({v.x, v.y}); }
  static void load(Vec2& v, const Json& j, const std::string& p, FieldLoader& l) {
    float f[2];
    if (detail::readFloats(j, f, 2, 2)) v = {f[0], f[1]};
    else l.fail(p, "expected [x, y], got " + detail::describeJson(j));
  }
  static void remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vec3> {
  static const char* name() { return "vector3"; }
  static Json save(const Vec3& v, FieldSaver&) { return Json::array({v.x, v.y, v.z}); }
  static void load(Vec3& v, const Json& j, const std::string& p, FieldLoader& l) {
    float f[3] = {0, 0, 0};
    if (detail::readFloats(j, f, 2, 3)) v = {f[0], f[1], f[2]};
    else l.fail(p, "expected [x, y] or [x, y, z], got " + detail::describeJson(j));
  }
  static void remap(Vec3&, const RemapTable&) {}
};

template <>
struct FieldTraits<Quat> {
  static const char* name() { return "rotation"; }
  static Json save(const Quat& q, FieldSaver&) {
    const Vec3 e = q.eulerAngles();
    return Json::array({e.x, e.y, e.z});
  }
  static void load(Quat& q, const Json& j, const std::string& p, FieldLoader& l) {
    float f[3] = {0, 0, 0};
    if (j.is_number() && detail::finiteFloat(j)) q = Quat::euler(0, 0, j.get<float>());
    else if (detail::readFloats(j, f, 3, 3)) q = Quat::euler(f[0], f[1], f[2]);
    else l.fail(p, "expected a z angle or [x, y, z] in degrees, got " + detail::describeJson(j));
  }
  static void remap(Quat&, const RemapTable&) {}
};

template <>
struct FieldTraits<Color> {
  static const char* name() { return "colour"; }
  static Json save(const Color& c, FieldSaver&) { return Json::array({c.r, c.g, c.b, c.a}); }
  static void load(Color& c, const Json& j, const std::string& p, FieldLoader& l);
  static void remap(Color&, const RemapTable&) {}
};

template <class T>
struct FieldTraits<Handle<T>> {
  static std::string name() { return std::string("reference"); }
  static const TypeInfo* componentType() {
    if constexpr (std::is_same_v<T, GameObject>) return nullptr;
    else return &T::staticType();
  }
  static Json save(const Handle<T>& h, FieldSaver& s) { return s.reference(h.get()); }
  static void load(Handle<T>& h, const Json& j, const std::string& p, FieldLoader& l) {
    h.reset();
    if (j.is_null()) return;
    Handle<T>* target = &h;
    l.resolveLater(j, p, componentType(), [target](Object* o) { *target = static_cast<T*>(o); });
  }
  static void remap(Handle<T>& h, const RemapTable& r) {
    if (Object* to = r.find(h.get())) h = static_cast<T*>(to);
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string name() { return std::string("list of ") + FieldTraits<T>::name(); }
  static Json save(const std::vector<T>& v, FieldSaver& s) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(FieldTraits<T>::save(e, s));
    return out;
  }
  static void load(std::vector<T>& v, const Json& j, const std::string& p, FieldLoader& l) {
    if (!j.is_array()) {
      l.fail(p, "expected a list, got " + detail::describeJson(j));
      return;
    }
    // Sized first: deferred references keep the addresses of the elements.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::load(v[i], j[i], p + "/" + std::to_string(i), l);
  }
  static void remap(std::vector<T>& v, const RemapTable& r) {
    for (T& e : v) FieldTraits<T>::remap(e, r);
  }
};

template <ReflectedStruct T>
struct FieldTraits<T> {
  static std::string name() { return T::staticStruct().name; }
  static Json save(const T& v, FieldSaver& s) {
    Json out = Json::object();
    detail::saveStruct(T::staticStruct(), &v, s, out);
    return out;
  }
  static void load(T& v, const Json& j, const std::string& p, FieldLoader& l) {
    detail::loadStruct(T::staticStruct(), &v, j, p, l);
  }
  static void remap(T& v, const RemapTable& r) { detail::remapStruct(T::staticStruct(), &v, r); }
};

// ---- Operation argument and result conversion ----

template <class A>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
  static const char* name() { return "bool"; }
  static bool from(const Value& v, bool* ok) { return v.toBool(ok); }
};
template <>
struct ArgTraits<int> {
  static const char* name() { return "integer"; }
  static int from(const Value& v, bool* ok) { return v.toInt(ok); }
};
template <>
struct ArgTraits<float> {
  static const char* name() { return "number"; }
  static float from(const Value& v, bool* ok) { return v.toFloat(ok); }
};
template <>
struct ArgTraits<std::string> {
  static const char* name() { return "text"; }
  static std::string from(const Value& v, bool* ok) { return v.toText(ok); }
};
template <>
struct ArgTraits<Vec3> {
  static const char* name() { return "vector"; }
  static Vec3 from(const Value& v, bool* ok) { return v.toVector(ok); }
};
template <>
struct ArgTraits<Vec2> {
  static const char* name() { return "vector"; }
  static Vec2 from(const Value& v, bool* ok) { return v.toVector(ok).xy(); }
};
template <>
struct ArgTraits<GameObject*> {
  static const char* name() { return "object"; }
  static GameObject* from(const Value& v, bool* ok) { return v.toObject(ok); }
};

template <class R>
Value toValue(R&& r) {
  if constexpr (std::is_same_v<std::decay_t<R>, Vec2>) return Value(Vec2(r));
  else return Value(std::forward<R>(r));
}

template <class C>
class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class F>
  TypeBuilder& field(const char* fieldName, F C::*member) {
    t_.fields.push_back(makeField(fieldName, member));
    return *this;
  }
  // A field that mirrors something outside the component (a physics body): after a run-time
  // write, apply() makes the value take effect at once.
  template <class F>
  TypeBuilder& field(const char* fieldName, F C::*member, void (C::*apply)()) {
    FieldInfo f = makeField(fieldName, member);
    f.applied = [apply](void* self) { (static_cast<C*>(self)->*apply)(); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  // A number or vector field whose every number must lie in range; a value outside fails the
  // load (scene data: with the file and path; the driver's set: the old value is kept).
  template <class F>
  TypeBuilder& field(const char* fieldName, F C::*member, void (C::*apply)(), FieldRange range) {
    FieldInfo f = makeField(fieldName, member);
    f.load = [member, range](void* self, const Json& j, const std::string& p,
                                                             FieldLoader& l) {
      F value = static_cast<C*>(self)->*member;
      struct Failed : FieldLoader {
        FieldLoader& next;
        bool failed = false;
        explicit Failed(FieldLoader& n) : next(n) {}
        void fail(const std::string& at, const std::string& what) override {
          failed = true;
          next.fail(at, what);
        }
        void resolveLater(const Json& ref, const std::string& at, const TypeInfo* t,
                          std::function<void(Object*)> assign) override {
          next.resolveLater(ref, at, t, std::move(assign));
        }
      } watch(l);
      FieldTraits<F>::load(value, j, p, watch);
      if (watch.failed) return;
      if (!detail::inRange(value, range)) {
        l.fail(p, "must be " + range.describe() + ", got " + j.dump());
        return;
      }
      static_cast<C*>(self)->*member = value;
    };
    f.applied = [apply](void* self) { (static_cast<C*>(self)->*apply)(); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  // Run-time state (see FieldInfo::state).
  template <class F>
  TypeBuilder& state(const char* fieldName, F C::*member) {
    FieldInfo f = makeField(fieldName, member);
    f.state = true;
    t_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R, class... A>
  TypeBuilder& op(const char* opName, R (C::*fn)(A...)) {
    addOp<R, A...>(opName, [fn](void* self, auto&&... a) -> R {
      return (static_cast<C*>(self)->*fn)(std::forward<decltype(a)>(a)...);
    });
    return *this;
  }
  template <class R, class... A>
  TypeBuilder& op(const char* opName, R (C::*fn)(A...) const) {
    addOp<R, A...>(opName, [fn](void* self, auto&&... a) -> R {
      return (static_cast<const C*>(self)->*fn)(std::forward<decltype(a)>(a)...);
    });
    return *this;
  }
  // An operation whose every number argument must lie in range (a force, a speed).
  template <class R, class... A>
  TypeBuilder& op(const char* opName, R (C::*fn)(A...), FieldRange range) {
    op(opName, fn);
    OpInfo& o = t_.ops.back();
    o.invoke = [inner = std::move(o.invoke), range, name = std::string(opName)](
                   void* self, std::span<const Value> args, Value* result, std::string* error) -> bool {
      if (!detail::argsInRange(args, range)) {
        if (error) *error = name + " takes numbers " + range.describe();
        return false;
      }
      return inner(self, args, result, error);
    };
    return *this;
  }

private:
  template <class F>
  static FieldInfo makeField(const char* fieldName, F C::*member) {
    FieldInfo f;
    f.name = fieldName;
    f.typeName = FieldTraits<F>::name();
    f.save = [member](const void* self, FieldSaver& s) {
      return FieldTraits<F>::save(static_cast<const C*>(self)->*member, s);
    };
    f.load = [member](void* self, const Json& j, const std::string& p, FieldLoader& l) {
      FieldTraits<F>::load(static_cast<C*>(self)->*member, j, p, l);
    };
    f.copy = [member](void* dst, const void* src) {
      static_cast<C*>(dst)->*member = static_cast<const C*>(src)->*member;
    };
    f.remap = [member](void* self, const RemapTable& r) {
      FieldTraits<F>::remap(static_cast<C*>(self)->*member, r);
    };
    f.snapshot = [member](void* self) -> FieldInfo::Snapshot {
      C* obj = static_cast<C*>(self);
      return [obj, member, saved = obj->*member] { obj->*member = saved; };
    };
    return f;
  }

  template <class R, class... A, class Call>
  void addOp(const char* opName, Call call) {
    OpInfo o;
    o.name = opName;
    o.argTypes = {ArgTraits<std::decay_t<A>>::name()...};
    if constexpr (!std::is_void_v<R>) o.returnType = "value";
    o.invoke = [call, opName = std::string(opName)](void* self, std::span<const Value> args, Value* result,
                                                   std::string* error) -> bool {
      if (args.size() != sizeof...(A)) {
        if (error) *error = opName + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                            std::to_string(args.size());
        return false;
      }
      return invokeWith<R, A...>(call, self, args, result, error, opName,
                                 std::index_sequence_for<A...>{});
    };
    t_.ops.push_back(std::move(o));
  }

  template <class R, class... A, class Call, size_t... I>
  static bool invokeWith(const Call& call, void* self, [[maybe_unused]] std::span<const Value> args, Value* result,
                         std::string* error, const std::string& opName, std::index_sequence<I...>) {
    bool ok = true;
    std::tuple<std::decay_t<A>...> converted{ArgTraits<std::decay_t<A>>::from(args[I], &ok)...};
    if (!ok) {
      if (error) {
        *error = opName + " expects (";
        const char* names[] = {ArgTraits<std::decay_t<A>>::name()..., ""};
        for (size_t i = 0; i < sizeof...(A); ++i) *error += (i ? ", " : "") + std::string(names[i]);
        *error += ")";
      }
      return false;
    }
    if constexpr (std::is_void_v<R>) {
      call(self, std::get<I>(converted)...);
      if (result) *result = Value();
    } else {
      R r = call(self, std::get<I>(converted)...);
      if (result) *result = toValue(std::move(r));
    }
    return true;
  }

  TypeInfo& t_;
};

template <class C>
TypeInfo buildType(const char* typeName, const TypeInfo* base, void (*describe)(TypeBuilder<C>&)) {
  TypeInfo t;
  t.name = typeName;
  t.base = base;
  if constexpr (std::is_base_of_v<Component, C>) {
    if constexpr (!std::is_abstract_v<C>) t.create = [] { return std::unique_ptr<Component>(new C()); };
    t.self = [](Component* c) -> void* { return static_cast<C*>(c); };
  }
  TypeBuilder<C> b(t);
  describe(b);
  return t;
}

}  // namespace rb

// In one .cpp: the body describes fields and operations through the builder `t`.
#define RB_REGISTER(T)                                                                  \
  const ::rb::TypeInfo& T::staticType() {                                               \
    static const ::rb::TypeInfo info = ::rb::buildType<T>(#T, T::staticBase(), &T::rbDescribe); \
    return info;                                                                        \
  }                                                                                     \
  static const bool rbRegistered_##T = (::rb::registerType(T::staticType()), true);     \
  void T::rbDescribe([[maybe_unused]] ::rb::TypeBuilder<T>& t)

#define RB_REGISTER_STRUCT(T)                                                            \
  static void rbDescribe_##T(::rb::TypeBuilder<T>& t);                                   \
  const ::rb::TypeInfo& T::staticStruct() {                                              \
    static const ::rb::TypeInfo info = [] {                                              \
      ::rb::TypeInfo i = ::rb::buildType<T>(#T, nullptr, &rbDescribe_##T);              \
      return i;                                                                          \
    }();                                                                                 \
    return info;                                                                         \
  }                                                                                      \
  static void rbDescribe_##T([[maybe_unused]] ::rb::TypeBuilder<T>& t)
