/*
 * Keeps the table of registered types and does the work on their fields that needs no templates.
 * Saving, loading and remapping a struct go through its TypeInfo, whose field functions call back
 * here for nested structs. Loading reports faults through the FieldLoader with a path that grows
 * by one key per level, so a message can point at the exact entry.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace rb {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
  // A static inside the function is built on first use, so registrations that run during static
  // initialization in other .cpp files find it ready. std::less<> lets findType search by
  // string_view without making a string.
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#ff8000" gives 1, about 0.502 and 0, with alpha 1 as no fourth pair is present. c is written
// only once every digit has been read.
bool parseHexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  c = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}
}  // namespace

bool TypeInfo::isA(const TypeInfo& other) const {
  // Types are compared by address, so each must have a single TypeInfo.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  // Starts at the most derived type, so its field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
  // Bases come first, so when a name repeats, saveStruct ends up with the derived type's value.
  if (base) base->forEachField(fn);
  for (const FieldInfo& f : fields) fn(f);
}

std::vector<const OpInfo*> TypeInfo::opsNamed(std::string_view opName) const {
  std::vector<const OpInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == opName) out.push_back(&o);
  return out;
}

// Only the pointer is kept, so the TypeInfo must outlive the registry's use; a repeated name
// replaces the earlier entry.
void registerType(const TypeInfo& type) { registry()[type.name] = &type; }

const TypeInfo* findType(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> allTypes() {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, t] : registry()) out.push_back(t);
  return out;
}

void FieldTraits<Color>::load(Color& c, const Json& j, const std::string& p, FieldLoader& l) {
  float f[4] = {1, 1, 1, 1};
  if (j.is_string() && parseHexColor(j.get<std::string>(), c)) return;
  // A malformed hex text also gets here; it is not a list, so it falls through to the failure.
  // Three numbers leave alpha at 1.
  if (detail::readFloats(j, f, 3, 4)) {
    c = {f[0], f[1], f[2], f[3]};
    return;
  }
  l.fail(p, "expected a colour [r, g, b, a] or \"#rrggbb\", got " + detail::describeJson(j));
}

namespace detail {

// Arguments that are neither numbers nor vectors pass unchecked, as the range says nothing about
// them.
bool argsInRange(std::span<const Value> args, const FieldRange& r) {
  for (const Value& a : args) {
    if (a.isNumber() && !r.holds(a.toFloat())) return false;
    if (a.kind() == Value::Kind::Vector && !inRange(a.toVector(), r)) return false;
  }
  return true;
}

std::string describeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::string: return "a text";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

// out may be partly filled on failure, so callers read into a temporary. Entries past the list's
// length keep the caller's defaults.
bool readFloats(const Json& j, float* out, int minCount, int maxCount) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number() || !finiteFloat(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool finiteFloat(const Json& j) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

void saveStruct(const TypeInfo& t, const void* self, FieldSaver& s, Json& out) {
  t.forEachField([&](const FieldInfo& f) { out[f.name] = f.save(self, s); });
}

void loadStruct(const TypeInfo& t, void* self, const Json& j, const std::string& path, FieldLoader& l) {
  if (!j.is_object()) {
    l.fail(path, "expected an object of " + t.name + " fields, got " + describeJson(j));
    return;
  }
  // Only the keys present are loaded, so fields left out keep their current values.
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = t.field(key);
    if (!f) {
      l.fail(path + "/" + key, "unknown field \"" + key + "\" of " + t.name);
      continue;
    }
    f->load(self, value, path + "/" + key, l);
  }
}

void remapStruct(const TypeInfo& t, void* self, const RemapTable& r) {
  t.forEachField([&](const FieldInfo& f) { f.remap(self, r); });
}

}  // namespace detail
std::string FieldRange::describe() const {
  auto num = [](float v) {
    char buf[32];
    // Nine significant digits tell any two floats apart, so a limit is never shown as its
    // neighbour.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return std::string(buf);
  };
  return std::string("within ") + (aboveMin ? "(" : "[") + num(min) + ", " + num(max) + "]";
}

}  // namespace rb
