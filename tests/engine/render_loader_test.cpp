/*
 * Checks the sprite JSON loader from both sides: a bad document must give one exact message and no
 * sprites, a good one the expected geometry, colours and defaults. A table of faulty documents
 * runs through parseSprites, which takes the text and the file name that leads its messages. The
 * later tests read files with loadSpriteFile and use its results as the yardstick for
 * loadSpriteFiles. The two tests on real sprites need RAGBLADE_ASSETS_DIR defined by the build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/SpriteLoader.h"

namespace rb {
namespace {

using ::testing::HasSubstr;

// One sprite around a single shape given as JSON text.
std::string withShape(const std::string& shape) {
  // The text stops inside the open shapes array, and the tail closes shapes, sprite, sprites and
  // document in turn. Name and size are valid, so an error can come only from the shape, at
  // sprites[0].shapes[0].
  return R"({"sprites": [{"name": "a", "size": [1, 1], "shapes": [)" + shape + "]}]}";
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The message is the whole expected error, not a fragment.
struct ErrorCase {
  std::string name;
  std::string json;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failure would dump the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Some cases also fix which error wins. MisspelledKey has no radius, yet the unknown "raduis" is
// what must be reported, and DuplicateName blames the second entry, sprites[1], not the first.
std::vector<ErrorCase> errorCases() {
  // Ends in a dot so that a key can follow directly, as in "fill[0]". An error about the shape as
  // a whole, as in CapsuleBothForms, has no key and spells its path out.
  const std::string at = "test.json: sprites[0].shapes[0].";
  return {
      {"TopLevelNotObject", "[]", R"(test.json: (top level): expected an object {"sprites": [...]}, got an array of 0)"},
      {"NoSprites", R"({"sprites": []})", "test.json: sprites: expected an array of at least 1 sprite, got an array of 0"},
      {"UnknownTopKey", R"({"sprite": []})", "test.json: sprite: unknown key; expected one of: sprites"},
      {"UnknownKind", withShape(R"({"kind": "star", "fill": "#ffffff"})"),
       at + R"(kind: expected one of rect, roundedRect, circle, ellipse, capsule, polygon, polyline, got string "star")"},
      {"MissingKind", withShape(R"({"fill": "#ffffff"})"),
       at + "kind: missing; expected one of rect, roundedRect, circle, ellipse, capsule, polygon, polyline"},
      {"RadiusWrongType", withShape(R"({"kind": "circle", "fill": "#fff000", "center": [0.5, 0.5], "radius": "big"})"),
       at + R"(radius: expected a number > 0, got string "big")"},
      {"RadiusMissing", withShape(R"({"kind": "circle", "fill": "#fff000", "center": [0.5, 0.5]})"),
       at + "radius: missing; expected a number > 0"},
      {"CenterNotPair", withShape(R"({"kind": "circle", "fill": "#fff000", "center": [0.5], "radius": 1})"),
       at + "center: expected [x, y] with each a number, got an array of 1"},
      {"BadHexColour", withShape(R"({"kind": "circle", "fill": "#12345", "center": [0, 0], "radius": 1})"),
       at + R"(fill: expected a colour: "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] from 0 to 1, got string "#12345")"},
      {"ColourComponentOutOfRange", withShape(R"({"kind": "circle", "fill": [1.5, 0, 0], "center": [0, 0], "radius": 1})"),
       at + "fill[0]: expected a number from 0 to 1, got number 1.5"},
      {"OutlineWidthZero",
       withShape(R"({"kind": "circle", "fill": "#ffffff", "outline": {"color": "#000000", "width": 0}, "center": [0, 0], "radius": 1})"),
       at + "outline.width: expected a number > 0, got number 0"},
      {"PolygonTooFewPoints", withShape(R"({"kind": "polygon", "fill": "#ffffff", "points": [[0, 0], [1, 1]]})"),
       at + "points: expected an array of at least 3 [x, y] points, got an array of 2"},
      {"PolylinePointNotPair", withShape(R"({"kind": "polyline", "fill": "#ffffff", "width": 0.1, "points": [[0, 0], [1]]})"),
       at + "points[1]: expected [x, y] with each a number, got an array of 1"},
      {"MisspelledKey", withShape(R"({"kind": "circle", "fill": "#ffffff", "center": [0, 0], "raduis": 1})"),
       at + "raduis: unknown key; expected one of: kind, fill, outline, rotation, center, radius"},
      {"CapsuleBothForms",
       withShape(R"({"kind": "capsule", "fill": "#ffffff", "from": [0, 0], "to": [1, 0], "radius": 0.1, "center": [0, 0], "size": [1, 1]})"),
       "test.json: sprites[0].shapes[0]: expected either from/to/radius or center/size, not both"},
      {"PivotOutOfRange", R"({"sprites": [{"name": "a", "size": [1, 1], "pivot": [1.2, 0.5], "shapes": []}]})",
       "test.json: sprites[0].pivot[0]: expected a number from 0 to 1, got number 1.2"},
      {"SizeNegative", R"({"sprites": [{"name": "a", "size": [1, -1], "shapes": []}]})",
       "test.json: sprites[0].size[1]: expected a number > 0, got number -1"},
      {"NameEmpty", R"({"sprites": [{"name": "", "size": [1, 1], "shapes": []}]})",
       R"(test.json: sprites[0].name: expected a non-empty string, got string "")"},
      {"DuplicateName",
       R"({"sprites": [{"name": "a", "size": [1, 1], "shapes": [{"kind": "circle", "fill": "#ffffff", "center": [0, 0], "radius": 1}]},
                       {"name": "a", "size": [1, 1], "shapes": [{"kind": "circle", "fill": "#ffffff", "center": [0, 0], "radius": 1}]}]})",
       R"(test.json: sprites[1].name: duplicate sprite name "a")"},
  };
}

class SpriteLoaderError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SpriteLoaderError, NamesFilePathAndExpectation) {
  const SpriteLoadResult r = parseSprites(GetParam().json, "test.json");
  EXPECT_FALSE(r.ok());
  // Whole strings are compared, so a new shape kind in the loader's list also changes the
  // UnknownKind and MissingKind rows.
  EXPECT_EQ(r.error, GetParam().message);
  // Nothing partial may come back: in DuplicateName the first sprite is valid, and the list must
  // still be empty.
  EXPECT_TRUE(r.sprites.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteLoaderError, ::testing::ValuesIn(errorCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SpriteLoader, BadJsonGivesLineAndColumn) {
  const SpriteLoadResult r = parseSprites("{\n  \"sprites\": [\n    }\n", "broken.json");
  EXPECT_FALSE(r.ok());
  // Only the start is matched, which leaves the parser's wording after the position free.
  EXPECT_THAT(r.error, HasSubstr("broken.json: invalid JSON: parse error at line 3, column 5"));
}

TEST(SpriteLoader, MissingFileSaysSo) {
  const SpriteLoadResult r = loadSpriteFile("/nonexistent/dir/x.json");
  EXPECT_EQ(r.error, "/nonexistent/dir/x.json: no such file");
}

TEST(SpriteLoader, ReadsEveryFieldAndDefault) {
  const SpriteLoadResult r = parseSprites(R"({"sprites": [
    {"name": "blade", "size": [2, 0.5], "pivot": [0.1, 0.5], "shapes": [
      {"kind": "polygon", "fill": "#ff800080", "points": [[0, 0], [2, 0.25], [0, 0.5]],
       "outline": {"color": [0, 0, 0.5], "width": 0.06}, "rotation": 15},
      {"kind": "capsule", "fill": [0.5, 0.5, 0.5, 0.25], "center": [1, 0.25], "size": [1.5, 0.2]},
      {"kind": "capsule", "fill": "#FFFFFF", "center": [1, 1], "size": [0.2, 1.0]},
      {"kind": "polyline", "fill": "#000000", "points": [[0, 0], [1, 1]], "width": 0.05}
    ]},
    {"name": "dot", "size": [1, 1], "shapes": [{"kind": "ellipse", "fill": "#00ff00", "center": [0.5, 0.5], "radii": [0.4, 0.2]}]}
  ]})",
                                          "good.json");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.sprites.size(), 2u);
  const SpriteDef& blade = r.sprites[0];
  EXPECT_EQ(blade.name, "blade");
  EXPECT_EQ(blade.size, Vec2(2, 0.5f));
  EXPECT_EQ(blade.pivot, Vec2(0.1f, 0.5f));
  ASSERT_EQ(blade.shapes.size(), 4u);

  const Shape& poly = blade.shapes[0];
  EXPECT_EQ(poly.kind, ShapeKind::Polygon);
  // Each hex pair is divided by 255, not 256: ff gives 1 and 80 gives 128 / 255, about 0.502, here
  // for both green and alpha.
  EXPECT_EQ(poly.fill, Color(1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f));
  // Must stop the test on failure, since the next lines dereference the optional.
  ASSERT_TRUE(poly.outline.has_value());
  // The outline colour was given as three numbers, so alpha is filled in as 1.
  EXPECT_EQ(poly.outline->color, Color(0, 0, 0.5f, 1));
  EXPECT_FLOAT_EQ(poly.outline->width, 0.06f);
  EXPECT_FLOAT_EQ(poly.rotation, 15.0f);
  EXPECT_EQ(poly.points.size(), 3u);

  // A capsule given as a box lies along its longer side.
  const Shape& lying = blade.shapes[1];
  EXPECT_EQ(lying.fill, Color(0.5f, 0.5f, 0.5f, 0.25f));
  EXPECT_FALSE(lying.outline.has_value());
  // The radius is half the shorter side, 0.2 / 2. The end points sit one radius inside the box:
  // 1.5 / 2 - 0.1 = 0.65 either side of x = 1, giving 0.35 and 1.65.
  EXPECT_FLOAT_EQ(lying.radius, 0.1f);
  EXPECT_FLOAT_EQ(lying.from.x, 0.35f);
  EXPECT_FLOAT_EQ(lying.to.x, 1.65f);
  EXPECT_FLOAT_EQ(lying.from.y, 0.25f);
  const Shape& standing = blade.shapes[2];
  EXPECT_FLOAT_EQ(standing.radius, 0.1f);
  // Here the height is the longer side: 1.0 / 2 - 0.1 = 0.4 either side of y = 1, while x stays at
  // the centre.
  EXPECT_FLOAT_EQ(standing.from.y, 0.6f);
  EXPECT_FLOAT_EQ(standing.to.y, 1.4f);
  EXPECT_FLOAT_EQ(standing.from.x, 1.0f);

  EXPECT_FLOAT_EQ(blade.shapes[3].width, 0.05f);
  EXPECT_EQ(r.sprites[1].pivot, Vec2(0.5f, 0.5f)) << "default pivot is the centre";
  EXPECT_EQ(r.sprites[1].shapes[0].radii, Vec2(0.4f, 0.2f));
  // The result points into the vector passed in, so it is good only as long as that vector keeps
  // its elements in place.
  EXPECT_EQ(findSprite(r.sprites, "dot"), &r.sprites[1]);
  EXPECT_EQ(findSprite(r.sprites, "nope"), nullptr);
}

TEST(SpriteLoader, SampleSpritesLoad) {
  const std::filesystem::path dir = std::filesystem::path(RAGBLADE_ASSETS_DIR) / "sprites";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const SpriteLoadResult r = loadSpriteFile(entry.path().string());
    // Does not stop the loop, so one broken file cannot hide errors in the others.
    EXPECT_TRUE(r.ok()) << r.error;
    for (const SpriteDef& s : r.sprites) names.push_back(s.name);
  }
  // Directory order is unspecified and new sprites may be added freely, but these four names must
  // remain.
  EXPECT_THAT(names, ::testing::IsSupersetOf({"head", "limb", "torso", "sword"}));
}

// Files read together on threads come back in the order asked, each with its own error.
TEST(SpriteLoader, SeveralFilesAtOnceKeepTheirOrderAndErrors) {
  const std::string dir = std::string(RAGBLADE_ASSETS_DIR) + "/sprites/";
  std::vector<std::string> paths;
  // Three rounds of three names give nine paths, so the same file is requested several times in
  // one call and the missing one falls at indices 1, 4 and 7.
  for (int i = 0; i < 3; ++i)
    for (const char* name : {"fighter.json", "missing.json", "demo_shapes.json"}) paths.push_back(dir + name);
  const std::vector<SpriteLoadResult> all = loadSpriteFiles(paths);
  ASSERT_EQ(all.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const SpriteLoadResult one = loadSpriteFile(paths[i]);
    EXPECT_EQ(all[i].error, one.error) << paths[i];
    // Stops on a mismatch because the next line indexes both lists with the same k.
    ASSERT_EQ(all[i].sprites.size(), one.sprites.size()) << paths[i];
    for (size_t k = 0; k < one.sprites.size(); ++k) EXPECT_EQ(contentHash(all[i].sprites[k]), contentHash(one.sprites[k]));
  }
  // The loop would also pass if both loaders failed alike, so one known failure and one known
  // success are pinned here.
  EXPECT_FALSE(all[1].ok());
  EXPECT_TRUE(all[2].ok());
  EXPECT_TRUE(loadSpriteFiles({}).empty());
}

}  // namespace
}  // namespace rb
