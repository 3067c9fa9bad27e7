// Textured quads cut into pieces for SDL's software renderer: every piece small enough for its
// 32-bit sums, none off screen, and together they cover every pixel of the quad on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/Mesh2D.h"

namespace rb {
namespace {

const ScreenRect kScreen{0, 0, 2340, 1080};
constexpr SDL_Color kWhite{255, 255, 255, 255};

struct PieceCase {
  std::string name;
  Affine2 screenFromUv;
  int texW, texH;
  bool anyVisible;
  // Texels enough for piece edges on whole texels.
  bool onWholeTexels;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

// A texW x texH texture shown w x h pixels, turned by `degrees` about its centre at `centre`.
Affine2 quadAt(Vec2 centre, float w, float h, float degrees) {
  const Affine2 turn = Affine2::fromTrs(centre, degrees);
  return turn * Affine2{{w, 0}, {0, h}, {-w / 2, -h / 2}};
}

float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool inTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, Vec2 p) {
  const Vec2 pa{a.position.x, a.position.y}, pb{b.position.x, b.position.y}, pc{c.position.x, c.position.y};
  const float d0 = cross(pa, pb, p), d1 = cross(pb, pc, p), d2 = cross(pc, pa, p);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

class TexturedPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(TexturedPieces, EachFitsTheSoftwareRendererAndTogetherTheyCoverTheVisibleQuad) {
  const PieceCase& c = GetParam();
  Mesh2D mesh;
  ASSERT_TRUE(appendTexturedPieces(mesh, c.screenFromUv, c.texW, c.texH, kWhite, kScreen));
  ASSERT_EQ(mesh.indices.size() % 6, 0u);
  EXPECT_EQ(!mesh.indices.empty(), c.anyVisible);
  const double maxTexel = std::max(c.texW, c.texH);
  for (size_t t = 0; t < mesh.indices.size(); t += 6) {
    // SDL works in half pixels: its twice-area of a triangle is eight times its area in pixels.
    for (size_t k = t; k < t + 6; k += 3) {
      const SDL_Vertex& a = mesh.vertices[mesh.indices[k]];
      const SDL_Vertex& b = mesh.vertices[mesh.indices[k + 1]];
      const SDL_Vertex& d = mesh.vertices[mesh.indices[k + 2]];
      const double twiceArea = std::abs(double{cross({a.position.x, a.position.y}, {b.position.x, b.position.y},
                                                     {d.position.x, d.position.y})});
      ASSERT_LE(4.0 * twiceArea * maxTexel, kSoftwareTriangleLimit / 4) << "triangle " << k / 3;
    }
    float x0 = mesh.vertices[mesh.indices[t]].position.x, x1 = x0;
    float y0 = mesh.vertices[mesh.indices[t]].position.y, y1 = y0;
    for (size_t k = t; k < t + 6; ++k) {
      const SDL_Vertex& v = mesh.vertices[mesh.indices[k]];
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
      ASSERT_GE(v.tex_coord.x, 0.0f);
      ASSERT_LE(v.tex_coord.x, 1.0f);
      ASSERT_GE(v.tex_coord.y, 0.0f);
      ASSERT_LE(v.tex_coord.y, 1.0f);
      // Edges on whole texels, so pieces SDL copies as rectangles meet exactly.
      if (c.onWholeTexels) {
        ASSERT_NEAR(v.tex_coord.x * c.texW, std::round(v.tex_coord.x * c.texW), 1e-2);
        ASSERT_NEAR(v.tex_coord.y * c.texH, std::round(v.tex_coord.y * c.texH), 1e-2);
      }
    }
    // Sides of at most 1024 pixels keep SDL's edge sums small too.
    ASSERT_LE(x1 - x0, 2048.0f);
    ASSERT_LE(y1 - y0, 2048.0f);
    ASSERT_TRUE(x1 >= 0 && y1 >= 0 && x0 <= kScreen.width && y0 <= kScreen.height) << "piece " << t / 6 << " off screen";
  }
  if (!c.anyVisible) return;
  // Every sampled screen pixel inside the quad lies in some piece.
  const Affine2 uvFromScreen = c.screenFromUv.inverse();
  int inside = 0;
  for (float y = 0.5f; y < kScreen.height; y += 37.0f) {
    for (float x = 0.5f; x < kScreen.width; x += 41.0f) {
      const Vec2 uv = uvFromScreen.apply({x, y});
      if (uv.x <= 0.001f || uv.y <= 0.001f || uv.x >= 0.999f || uv.y >= 0.999f) continue;
      ++inside;
      bool covered = false;
      for (size_t t = 0; t < mesh.indices.size() && !covered; t += 3)
        covered = inTriangle(mesh.vertices[mesh.indices[t]], mesh.vertices[mesh.indices[t + 1]],
                             mesh.vertices[mesh.indices[t + 2]], {x, y});
      ASSERT_TRUE(covered) << "pixel " << x << ", " << y << " left uncovered";
    }
  }
  EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, TexturedPieces,
    ::testing::Values(
        PieceCase{"SmallSprite", quadAt({500, 400}, 120, 80, 30), 128, 86, true, true},
        PieceCase{"TurnedBackdropPastTheScreen", quadAt({1170, 540}, 2600, 1300, 3), 4096, 2048, true, true},
        PieceCase{"MirroredBackdrop", Affine2{{-2500, 0.0001f}, {0, 1200}, {2400, -60}}, 3000, 1440, true, true},
        PieceCase{"ZoomedFarIn", quadAt({1170, 540}, 900000, 600000, 10), 4096, 2730, true, false},
        PieceCase{"TinyTextureZoomedFarIn", quadAt({1000, 500}, 400000, 400000, 45), 4, 4, true, false},
        PieceCase{"LongThinStripe", quadAt({1170, 540}, 40000, 3, 1), 4096, 2, true, true},
        PieceCase{"FarOffScreen", quadAt({771000, 540}, 2000, 1000, 5), 2048, 1024, false, true},
        PieceCase{"NoArea", Affine2{{100, 0}, {200, 0}, {50, 50}}, 64, 64, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(TexturedPiecesLimits, AQuadTooLargeToSplitIsRefusedWithNothingAdded) {
  Mesh2D mesh;
  EXPECT_FALSE(appendTexturedPieces(mesh, quadAt({0, 0}, 1e12f, 1e12f, 20), 4096, 4096, kWhite, kScreen));
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
}

}  // namespace
}  // namespace rb
