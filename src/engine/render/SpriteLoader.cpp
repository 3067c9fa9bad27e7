/*
 * Turns JSON text into sprite definitions, checking each value as it is read. Control runs down
 * the document's nesting, from the top level to sprites, shapes and then the geometry of each
 * kind, with one Reader passed along that holds the path-building helpers and the error. A step
 * that fails records its message there and returns false, and its callers return at once, so
 * reading ends at the first problem. A failed document yields an error and no sprites. Several
 * files can be loaded in parallel because each parse has its own Reader and result.
 */
#include "engine/render/SpriteLoader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/render/Color.h"

namespace rb {
namespace {

using Json = nlohmann::json;

// The limits a number can be held to; Unit includes both 0 and 1.
enum class Range { Any, Positive, NonNegative, Unit };

const char* rangeText(Range range) {
  switch (range) {
    case Range::Any: return "a number";
    case Range::Positive: return "a number > 0";
    case Range::NonNegative: return "a number >= 0";
    case Range::Unit: return "a number from 0 to 1";
  }
  return "a number";
}

// The size test comes before any narrowing: 1e39 is a fine double but lies beyond the largest
// float, about 3.4e38, and converting it would be undefined.
bool inRange(double v, Range range) {
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
  switch (range) {
    case Range::Any: return true;
    case Range::Positive: return v > 0.0;
    case Range::NonNegative: return v >= 0.0;
    case Range::Unit: return v >= 0.0 && v <= 1.0;
  }
  return false;
}

// Objects and arrays are only summarised, so a large one is never written out into a message.
// Other values are shown with their type, such as "number 5", and cut to 37 characters plus "..."
// when longer than 40.
std::string describe(const Json& j) {
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array of " + std::to_string(j.size());
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(j.type_name()) + " " + text;
}

// The library's messages open with a bracketed exception id, which ends at the first "] "; text
// without one is returned whole.
std::string stripJsonPrefix(const std::string& what) {
  const size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

// Checks and converts single values, building the JSON path for messages as it goes. The error
// doubles as the failure flag that parseDocument tests at the end, so a check that returns false
// must have gone through fail.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}

  const std::string& error() const { return error_; }

  // Only the first message is kept. Returning false lets callers write "return r.fail(...)".
  bool fail(const std::string& path, const std::string& message) {
    if (error_.empty()) error_ = source_ + ": " + path + ": " + message;
    return false;
  }
  bool expected(const std::string& path, const std::string& what, const Json& got) {
    return fail(path, "expected " + what + ", got " + describe(got));
  }

  // Rejecting unknown keys turns a misspelt optional key, such as "rotaton", into an error rather
  // than a silently used default.
  bool checkKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (const auto& item : obj.items()) {
      bool known = false;
      for (const char* k : allowed) known = known || item.key() == k;
      if (known) continue;
      std::string list;
      for (const char* k : allowed) list += std::string(list.empty() ? "" : ", ") + k;
      return fail(join(path, item.key()), "unknown key; expected one of: " + list);
    }
    return true;
  }

  // The pointer leads into `obj` and lasts as long as the document does. A key present with the
  // value null counts as found, and is left for the caller's type check to reject.
  const Json* field(const Json& obj, const std::string& path, const char* key, const std::string& what) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      fail(join(path, key), "missing; expected " + what);
      return nullptr;
    }
    return &*it;
  }

  // The type is tested first because get<double> throws on a value that isn't numeric. `out` is
  // written only on success, so a default in it survives a failure.
  bool number(const Json& j, const std::string& path, Range range, float& out) {
    if (!j.is_number() || !inRange(j.get<double>(), range)) return expected(path, rangeText(range), j);
    out = static_cast<float>(j.get<double>());
    return true;
  }

  bool numberField(const Json& obj, const std::string& path, const char* key, Range range, float& out) {
    const Json* j = field(obj, path, key, rangeText(range));
    return j && number(*j, join(path, key), range, out);
  }

  // Both elements are checked before either is stored, so `out` never ends up half written. A bad
  // element is reported under its own index, as in "size[1]".
  bool vec2(const Json& j, const std::string& path, Range range, Vec2& out) {
    const std::string what = std::string("[x, y] with each ") + rangeText(range);
    if (!j.is_array() || j.size() != 2) return expected(path, what, j);
    for (size_t i = 0; i < 2; ++i) {
      if (!j[i].is_number() || !inRange(j[i].get<double>(), range)) return expected(index(path, i), rangeText(range), j[i]);
    }
    out = {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>())};
    return true;
  }

  bool vec2Field(const Json& obj, const std::string& path, const char* key, Range range, Vec2& out) {
    const Json* j = field(obj, path, key, std::string("[x, y] with each ") + rangeText(range));
    return j && vec2(*j, join(path, key), range, out);
  }

  // `minCount` depends on the kind: 3 for a polygon, 2 for a polyline. After a failure part-way,
  // `out` holds the points read so far.
  bool points(const Json& obj, const std::string& path, size_t minCount, std::vector<Vec2>& out) {
    const std::string what = "an array of at least " + std::to_string(minCount) + " [x, y] points";
    const Json* j = field(obj, path, "points", what);
    if (!j) return false;
    const std::string at = join(path, "points");
    if (!j->is_array() || j->size() < minCount) return expected(at, what, *j);
    out.clear();
    for (size_t i = 0; i < j->size(); ++i) {
      Vec2 p;
      if (!vec2((*j)[i], index(at, i), Range::Any, p)) return false;
      out.push_back(p);
    }
    return true;
  }

  bool color(const Json& j, const std::string& path, Color& out) {
    static const std::string what = "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b] / [r, g, b, a] from 0 to 1";
    if (j.is_string()) {
      const auto parsed = colorFromHex(j.get<std::string>());
      if (!parsed) return expected(path, what, j);
      out = *parsed;
      return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return expected(path, what, j);
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red while a fourth element overrides it.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!number(j[i], index(path, i), Range::Unit, channels[i])) return false;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

  // An empty path stands for the top level, which gives "sprites" rather than ".sprites".
  static std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

 private:
  std::string source_;
  std::string error_;
};

// A kind left out of this list can't be read from a file and isn't named in the error message
// either.
constexpr ShapeKind kAllKinds[] = {ShapeKind::Rect,    ShapeKind::RoundedRect, ShapeKind::Circle,
                                   ShapeKind::Ellipse, ShapeKind::Capsule,     ShapeKind::Polygon,
                                   ShapeKind::Polyline};

// A value that isn't a string and a string that matches no kind both fall through to the same
// error, which lists the accepted names.
bool readKind(Reader& r, const Json& obj, const std::string& path, ShapeKind& out) {
  std::string names;
  for (const ShapeKind k : kAllKinds) names += std::string(names.empty() ? "" : ", ") + shapeKindName(k);
  const std::string what = "one of " + names;
  const Json* j = r.field(obj, path, "kind", what);
  if (!j) return false;
  if (j->is_string()) {
    for (const ShapeKind k : kAllKinds) {
      if (j->get<std::string>() == shapeKindName(k)) {
        out = k;
        return true;
      }
    }
  }
  return r.expected(Reader::join(path, "kind"), what, *j);
}

bool readOutline(Reader& r, const Json& j, const std::string& path, Outline& out) {
  if (!j.is_object()) return r.expected(path, "an object {\"color\": ..., \"width\": ...}", j);
  if (!r.checkKeys(j, path, {"color", "width"})) return false;
  const Json* c = r.field(j, path, "color", "a colour");
  return c && r.color(*c, Reader::join(path, "color"), out.color) &&
         r.numberField(j, path, "width", Range::Positive, out.width);
}

// A capsule given as a box lies along the box's longer side.
void capsuleFromBox(Vec2 center, Vec2 size, Shape& s) {
  // The round ends add the radius at either end, so it is taken off the half length. A box of size
  // (4, 2) centred at (5, 5) gives radius 1, from (4, 5) and to (6, 5), and so spans x from 3 to
  // 7. A square box gives from equal to to, which is a circle.
  const float radius = std::min(size.x, size.y) * 0.5f;
  const Vec2 half = size.x >= size.y ? Vec2{size.x * 0.5f - radius, 0.0f} : Vec2{0.0f, size.y * 0.5f - radius};
  s.from = center - half;
  s.to = center + half;
  s.radius = radius;
}

// Needs s.kind to be set already. The lists of allowed keys repeat the ones readShape handles,
// since all of them sit in the same JSON object; a new key common to all shapes must be added to
// each list.
bool readGeometry(Reader& r, const Json& j, const std::string& path, Shape& s) {
  switch (s.kind) {
    case ShapeKind::Rect:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "center", "size"}) &&
             r.vec2Field(j, path, "center", Range::Any, s.center) &&
             r.vec2Field(j, path, "size", Range::Positive, s.size);
    case ShapeKind::RoundedRect:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "center", "size", "radius"}) &&
             r.vec2Field(j, path, "center", Range::Any, s.center) &&
             r.vec2Field(j, path, "size", Range::Positive, s.size) &&
             r.numberField(j, path, "radius", Range::NonNegative, s.radius);
    case ShapeKind::Circle:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "center", "radius"}) &&
             r.vec2Field(j, path, "center", Range::Any, s.center) &&
             r.numberField(j, path, "radius", Range::Positive, s.radius);
    case ShapeKind::Ellipse:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "center", "radii"}) &&
             r.vec2Field(j, path, "center", Range::Any, s.center) &&
             r.vec2Field(j, path, "radii", Range::Positive, s.radii);
    case ShapeKind::Capsule: {
      if (!r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "from", "to", "radius", "center", "size"})) {
        return false;
      }
      // Either box key selects the box form, so giving "center" alone is reported as a missing
      // "size" and not as a missing "from".
      if (j.contains("center") || j.contains("size")) {
        if (j.contains("from") || j.contains("to") || j.contains("radius")) {
          return r.fail(path, "expected either from/to/radius or center/size, not both");
        }
        // The box is read into locals, so the shape's own center and size stay at zero and
        // contentHash sees only the from, to and radius worked out from it.
        Vec2 center, size;
        if (!r.vec2Field(j, path, "center", Range::Any, center) ||
            !r.vec2Field(j, path, "size", Range::Positive, size)) {
          return false;
        }
        capsuleFromBox(center, size, s);
        return true;
      }
      return r.vec2Field(j, path, "from", Range::Any, s.from) && r.vec2Field(j, path, "to", Range::Any, s.to) &&
             r.numberField(j, path, "radius", Range::Positive, s.radius);
    }
    case ShapeKind::Polygon:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "points"}) && r.points(j, path, 3, s.points);
    case ShapeKind::Polyline:
      return r.checkKeys(j, path, {"kind", "fill", "outline", "rotation", "points", "width"}) &&
             r.points(j, path, 2, s.points) && r.numberField(j, path, "width", Range::Positive, s.width);
  }
  return false;
}

// The kind is read first because readGeometry branches on it. Unknown keys are looked for last, as
// the allowed set depends on the kind, so a misspelt "fill" is reported as a missing one.
bool readShape(Reader& r, const Json& j, const std::string& path, Shape& s) {
  if (!j.is_object()) return r.expected(path, "a shape object", j);
  if (!readKind(r, j, path, s.kind)) return false;
  const Json* fill = r.field(j, path, "fill", "a colour");
  if (!fill || !r.color(*fill, Reader::join(path, "fill"), s.fill)) return false;
  // An absent outline leaves the optional empty, but an explicit null is found here and fails as
  // not being an object.
  if (const auto it = j.find("outline"); it != j.end()) {
    Outline outline;
    if (!readOutline(r, *it, Reader::join(path, "outline"), outline)) return false;
    s.outline = outline;
  }
  if (j.contains("rotation") && !r.numberField(j, path, "rotation", Range::Any, s.rotation)) return false;
  return readGeometry(r, j, path, s);
}

// Shapes are appended to `out`, which must therefore be a fresh definition. An omitted pivot keeps
// the default middle of the box.
bool readSprite(Reader& r, const Json& j, const std::string& path, SpriteDef& out) {
  if (!j.is_object()) return r.expected(path, "a sprite object", j);
  if (!r.checkKeys(j, path, {"name", "size", "pivot", "shapes"})) return false;
  const Json* name = r.field(j, path, "name", "a non-empty string");
  if (!name) return false;
  if (!name->is_string() || name->get<std::string>().empty()) {
    return r.expected(Reader::join(path, "name"), "a non-empty string", *name);
  }
  out.name = name->get<std::string>();
  if (!r.vec2Field(j, path, "size", Range::Positive, out.size)) return false;
  if (j.contains("pivot") && !r.vec2Field(j, path, "pivot", Range::Unit, out.pivot)) return false;
  const Json* shapes = r.field(j, path, "shapes", "an array of at least 1 shape");
  if (!shapes) return false;
  const std::string at = Reader::join(path, "shapes");
  if (!shapes->is_array() || shapes->empty()) return r.expected(at, "an array of at least 1 shape", *shapes);
  for (size_t i = 0; i < shapes->size(); ++i) {
    Shape s;
    if (!readShape(r, (*shapes)[i], Reader::index(at, i), s)) return false;
    out.shapes.push_back(std::move(s));
  }
  return true;
}

SpriteLoadResult parseDocument(const Json& doc, Reader& r) {
  SpriteLoadResult result;
  if (!doc.is_object()) {
    r.expected("(top level)", "an object {\"sprites\": [...]}", doc);
  } else if (r.checkKeys(doc, "", {"sprites"})) {
    const Json* list = r.field(doc, "", "sprites", "an array of at least 1 sprite");
    if (list && (!list->is_array() || list->empty())) {
      r.expected("sprites", "an array of at least 1 sprite", *list);
    } else if (list) {
      for (size_t i = 0; i < list->size(); ++i) {
        SpriteDef sprite;
        const std::string path = Reader::index("sprites", i);
        if (!readSprite(r, (*list)[i], path, sprite)) break;
        // Names are compared with the sprites already accepted, so the later of two equal names is
        // the one reported. Names must be unique within a document for findSprite to be
        // unambiguous.
        if (findSprite(result.sprites, sprite.name)) {
          r.fail(path + ".name", "duplicate sprite name \"" + sprite.name + "\"");
          break;
        }
        result.sprites.push_back(std::move(sprite));
      }
    }
  }
  // Sprites read before the failure are dropped too, so a caller never gets part of a document.
  if (!r.error().empty()) {
    result.sprites.clear();
    result.error = r.error();
  }
  return result;
}

}  // namespace

// Exceptions from the JSON library become error results here. The parse_error handler has to stand
// first, because that type derives from std::exception and the general handler would otherwise
// take it.
SpriteLoadResult parseSprites(std::string_view jsonText, std::string_view sourceName) {
  Reader reader(sourceName);
  try {
    const Json doc = Json::parse(jsonText);
    return parseDocument(doc, reader);
  } catch (const Json::parse_error& e) {
    return {{}, std::string(sourceName) + ": invalid JSON: " + stripJsonPrefix(e.what())};
  } catch (const std::exception& e) {
    return {{}, std::string(sourceName) + ": could not read sprites: " + e.what()};
  }
}

// A read failure is reported in the same form as a parse failure, with the path in front.
SpriteLoadResult loadSpriteFile(const std::string& path) {
  std::string text;
  std::string why;
  if (!readDataFile(path, text, &why)) return {{}, path + ": " + why};
  return parseSprites(text, path);
}

// The results are sized up front, so threads write to separate elements of a vector that never
// reallocates and need no lock.
std::vector<SpriteLoadResult> loadSpriteFiles(const std::vector<std::string>& paths) {
  std::vector<SpriteLoadResult> results(paths.size());
  std::atomic<size_t> next{0};
  // The atomic counter hands each index to exactly one thread, and a thread stops once its index
  // is past the end. A slow file thus holds up only the thread reading it.
  const auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) results[i] = loadSpriteFile(paths[i]);
  };
  // hardware_concurrency may return 0 when the count is unknown, which is raised to 1 so that
  // subtracting 1 below can't wrap round.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The calling thread works too, hence the 1 taken from each limit: 10 files on 8 cores give
  // min(9, 3, 7) = 3 helpers, and a single file gives none. Empty `paths` is handled apart because
  // its size minus 1 would wrap to a huge number.
  const size_t helpers = paths.empty() ? 0 : std::min<size_t>({paths.size() - 1, kMaxSpriteFileThreads - 1, cores - 1});
  std::vector<std::thread> pool;
  for (size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
  work();
  // The threads use this function's locals by reference, so all must finish before it returns.
  for (std::thread& t : pool) t.join();
  return results;
}

// Searches in order and returns the first match. The pointer leads into `sprites` and is no longer
// valid once that vector reallocates or is destroyed.
const SpriteDef* findSprite(const std::vector<SpriteDef>& sprites, std::string_view name) {
  for (const SpriteDef& s : sprites) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace rb
