#include "engine/render/WindowStills.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Parallel.h"
#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

// Closer than this (in output pixels, at every corner) is the same place.
constexpr float kSamePlace = 1.0f / 1024.0f;
// Threads that make a kept image: as many as the raster store uses for a scene's rasters.
constexpr unsigned kMakeThreads = 4;

bool samePlace(const Affine2& a, const Affine2& b) {
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    const Vec2 d = a.apply(corner) - b.apply(corner);
    if (std::abs(d.x) > kSamePlace || std::abs(d.y) > kSamePlace) return false;
  }
  return true;
}

// Clear pixels of the box's size, and a surface drawing into them (freed by the caller).
SDL_Surface* clearSurface(PremultipliedImage& pixels, const SDL_Rect& box) {
  pixels.width = box.w;
  pixels.height = box.h;
  pixels.pixels.assign(static_cast<size_t>(box.w) * box.h, 0u);
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), box.w, box.h, 32, box.w * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

// The output pixels the image may touch (a pixel of margin for the filter), within the output.
SDL_Rect boxOnOutput(const Affine2& screenFromUv, int width, int height) {
  float minX = 3e38f, minY = 3e38f, maxX = -3e38f, maxY = -3e38f;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    const Vec2 p = screenFromUv.apply(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const auto at = [](float v, int limit) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit))); };
  const int x0 = at(std::floor(minX) - 1, width), x1 = at(std::ceil(maxX) + 1, width);
  const int y0 = at(std::floor(minY) - 1, height), y1 = at(std::ceil(maxY) + 1, height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An upright opaque image fills the pixels whose centres it holds, as the renderer's own
// unblended copy does.
std::optional<SDL_Rect> centresInside(const Affine2& screenFromUv, int width, int height) {
  constexpr float kTolerance = 1e-4f;
  if (std::abs(screenFromUv.xAxis.y) > kTolerance || std::abs(screenFromUv.yAxis.x) > kTolerance) return std::nullopt;
  const Vec2 a = screenFromUv.apply({0, 0}), b = screenFromUv.apply({1, 1});
  const auto at = [](float v, int limit) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit))); };
  const int x0 = at(std::ceil(std::min(a.x, b.x) - 0.5f), width), x1 = at(std::ceil(std::max(a.x, b.x) - 0.5f), width);
  const int y0 = at(std::ceil(std::min(a.y, b.y) - 0.5f), height), y1 = at(std::ceil(std::max(a.y, b.y) - 0.5f), height);
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Premultiplied pixels made fully opaque, their colour kept.
void makeOpaque(std::span<std::uint32_t> pixels) {
  for (std::uint32_t& p : pixels) {
    const std::uint32_t a = p >> 24;
    if (a == 255) continue;
    if (a == 0) {
      p = 0xff000000u;
      continue;
    }
    const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    p = 0xff000000u | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
  }
}

// A kept mesh goes through its outline when that leaves out at least this share of its box
// (a disc's corners are a fifth of it; a panel's rounded corners not worth the triangles).
constexpr double kOutlineMinSaved = 0.1;
// The outline's sides: a disc's octagon blends about 5 % more than the disc and leaves out a
// sixth of its box; on Mesa's software GL it measured faster than a 16-gon.
constexpr int kOutlineSides = 8;

double polygonArea(const std::vector<SDL_FPoint>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const SDL_FPoint& a = p[i];
    const SDL_FPoint& b = p[(i + 1) % p.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(twice) / 2;
}

}  // namespace

std::vector<SDL_FPoint> outlineAround(const PremultipliedImage& image, int sides) {
  sides = std::max(4, sides / 4 * 4);
  // Each row's first and last pixel that is not clear: the corners of their squares span every
  // such square's.
  struct Point {
    double x, y;
  };
  std::vector<Point> corners;
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
    int x0 = 0, x1 = image.width - 1;
    while (x0 < image.width && row[x0] >> 24 == 0) ++x0;
    if (x0 == image.width) continue;
    while (row[x1] >> 24 == 0) --x1;
    for (const double cy : {y, y + 1})
      for (const double cx : {x0, x1 + 1}) corners.push_back({cx, cy});
  }
  if (corners.empty()) return {};
  struct Line {
    double nx, ny, reach;
  };
  std::vector<Line> lines(static_cast<size_t>(sides));
  constexpr double kPi = 3.14159265358979323846;
  for (int i = 0; i < sides; ++i) {
    Line& l = lines[static_cast<size_t>(i)];
    const double a = 2 * kPi * i / sides;
    l.nx = std::cos(a);
    l.ny = std::sin(a);
    // The four axis ways exactly, so that the polygon keeps to the box.
    if (i % (sides / 4) == 0) {
      l.nx = std::round(l.nx);
      l.ny = std::round(l.ny);
    }
    l.reach = -1e300;
    for (const Point& c : corners) l.reach = std::max(l.reach, l.nx * c.x + l.ny * c.y);
  }
  std::vector<SDL_FPoint> out;
  const auto at = [](double v, int limit) { return static_cast<float>(std::clamp(v, 0.0, static_cast<double>(limit))); };
  for (int i = 0; i < sides; ++i) {
    const Line& a = lines[static_cast<size_t>(i)];
    const Line& b = lines[static_cast<size_t>((i + 1) % sides)];
    const double det = a.nx * b.ny - a.ny * b.nx;
    const SDL_FPoint p{at((a.reach * b.ny - a.ny * b.reach) / det, image.width),
                       at((a.nx * b.reach - a.reach * b.nx) / det, image.height)};
    constexpr float kSame = 1e-3f;
    const auto same = [&](const SDL_FPoint& q) { return std::abs(q.x - p.x) < kSame && std::abs(q.y - p.y) < kSame; };
    if (!out.empty() && same(out.back())) continue;
    if (i == sides - 1 && out.size() > 1 && same(out.front())) continue;
    out.push_back(p);
  }
  return out;
}

bool WindowStills::seen(std::uint64_t key, const Affine2& screenFromUv, Color tint, const SDL_Rect& box,
                        std::uint64_t frame, std::vector<Kept>::iterator& it) {
  // The same image drawn twice in a frame at different places keeps one entry per place.
  const auto same = [&](const Kept& k) {
    return k.key == key && k.tint == tint && k.box.x == box.x && k.box.y == box.y && k.box.w == box.w &&
           k.box.h == box.h && samePlace(k.screenFromUv, screenFromUv);
  };
  it = std::find_if(kept_.begin(), kept_.end(), same);
  if (it != kept_.end() && it->lastFrame + 1 >= frame) {
    it->lastFrame = frame;
    return true;
  }
  // New, or moved: drawn directly this frame. An entry of the image no longer drawn makes way.
  if (it == kept_.end())
    it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key == key && k.lastFrame < frame; });
  if (it == kept_.end()) it = kept_.insert(kept_.end(), Kept{});
  drop(*it);
  *it = Kept{key, screenFromUv, tint, box, nullptr, false, frame, {}, {}, {}};
  return false;
}

std::vector<FlatFill> flatAreas(const PremultipliedImage& image, long minArea, size_t most) {
  constexpr int kMinRun = 64, kColumn = 32;
  struct Area {
    SDL_Rect rect;
    std::uint32_t argb;
  };
  std::vector<Area> areas;
  // The areas that reach the row above, open to be extended down.
  std::vector<size_t> open, next;
  const int w = image.width;
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * w;
    next.clear();
    for (int x = 0; x < w;) {
      const std::uint32_t c = row[x];
      int end = x + 1;
      while (end < w && row[end] == c) ++end;
      const int x0 = x == 0 ? 0 : (x + kColumn - 1) / kColumn * kColumn;
      const int x1 = end == w ? w : end / kColumn * kColumn;
      x = end;
      if (c >> 24 != 255 || x1 - x0 < kMinRun) continue;
      const auto same = std::find_if(open.begin(), open.end(), [&](size_t k) {
        return areas[k].argb == c && areas[k].rect.x == x0 && areas[k].rect.w == x1 - x0;
      });
      if (same != open.end()) {
        ++areas[*same].rect.h;
        next.push_back(*same);
      } else {
        next.push_back(areas.size());
        areas.push_back({{x0, y, x1 - x0, 1}, c});
      }
    }
    open.swap(next);
  }
  std::erase_if(areas, [minArea](const Area& a) { return static_cast<long>(a.rect.w) * a.rect.h < minArea; });
  std::stable_sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) {
    return static_cast<long>(a.rect.w) * a.rect.h > static_cast<long>(b.rect.w) * b.rect.h;
  });
  if (areas.size() > most) areas.resize(most);
  std::vector<FlatFill> out;
  out.reserve(areas.size());
  for (const Area& a : areas)
    out.push_back({a.rect, {static_cast<Uint8>(a.argb >> 16), static_cast<Uint8>(a.argb >> 8), static_cast<Uint8>(a.argb), 255}});
  return out;
}

bool WindowStills::make(Kept& k, PremultipliedImage& pixels) {
  k.opaque = std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [](std::uint32_t p) { return p >> 24 == 255; });
  // Areas of a few screen rows or more; past a few dozen each fill saves less than its call costs.
  constexpr long kMinFlatArea = 128 * 128;
  constexpr size_t kMostFlats = 32;
  if (k.opaque) k.flats = flatAreas(pixels, kMinFlatArea, kMostFlats);
  k.texture = upload_(pixels, k.opaque);
  return k.texture != nullptr;
}

std::optional<WindowStills::Shown> WindowStills::find(std::uint64_t key, const Affine2& screenFromUv, Color tint,
                                                      bool opaqueArt, int width, int height, std::uint64_t frame,
                                                      const Raster& raster) {
  const std::optional<SDL_Rect> filled = opaqueArt ? centresInside(screenFromUv, width, height) : std::nullopt;
  const SDL_Rect box = filled ? *filled : boxOnOutput(screenFromUv, width, height);
  if (4ll * box.w * box.h < static_cast<long long>(width) * height) return std::nullopt;
  std::vector<Kept>::iterator it;
  if (!seen(key, screenFromUv, tint, box, frame, it)) return std::nullopt;
  if (!it->texture) {
    const std::shared_ptr<const Image> image = raster ? raster() : nullptr;
    if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
    // A screen's worth of pixels made on the frame that first keeps it: shared out in bands of
    // rows so that the frame does not stall for it.
    const PremultipliedImage source = PremultipliedImage::from(*image, kMakeThreads);
    PremultipliedImage pixels;
    pixels.width = box.w;
    pixels.height = box.h;
    pixels.pixels.resize(static_cast<size_t>(box.w) * box.h);  // cleared band by band below
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), box.w, box.h, 32, box.w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return std::nullopt;
    const Affine2 boxFromScreen{{1.0f, 0.0f}, {0.0f, 1.0f}, {-static_cast<float>(box.x), -static_cast<float>(box.y)}};
    const Affine2 uvFromTexel{{1.0f / static_cast<float>(source.width), 0.0f},
                              {0.0f, 1.0f / static_cast<float>(source.height)}, {}};
    const Affine2 boxFromTexel = boxFromScreen * screenFromUv * uvFromTexel;
    const int bands = std::min(box.h, static_cast<int>(4 * kMakeThreads));
    runInParallel(static_cast<size_t>(bands), kMakeThreads, [&](size_t band) {
      const int b = static_cast<int>(band), from = box.h * b / bands, to = box.h * (b + 1) / bands;
      const std::span<std::uint32_t> rows(pixels.pixels.data() + static_cast<size_t>(from) * box.w,
                                          static_cast<size_t>(to - from) * box.w);
      std::fill(rows.begin(), rows.end(), 0u);
      drawImageAffine(surface, source, boxFromTexel, tint, {from, to});
      if (filled) makeOpaque(rows);
    });
    SDL_FreeSurface(surface);
    if (!make(*it, pixels)) return std::nullopt;
  }
  Shown shown{it->texture, it->box, it->opaque, it->flats, {}, {}};
  for (FlatFill& f : shown.flats) {
    f.rect.x += it->box.x;
    f.rect.y += it->box.y;
  }
  return shown;
}

std::optional<WindowStills::Shown> WindowStills::findMesh(const Mesh2D& mesh, int width, int height,
                                                          std::uint64_t frame) {
  if (mesh.indices.empty()) return std::nullopt;
  const std::optional<MeshBox> spans = meshBox(mesh);
  if (!spans) return std::nullopt;
  const Affine2 placed{{spans->maxX - spans->minX, 0.0f}, {0.0f, spans->maxY - spans->minY}, {spans->minX, spans->minY}};
  const SDL_Rect box = boxOnOutput(placed, width, height);
  constexpr int kMinSide = 64;
  if (box.w < kMinSide || box.h < kMinSide) return std::nullopt;
  // The very same triangles: their bytes, hashed.
  std::uint64_t key = 1469598103934665603ull;
  const auto mix = [&key](const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) key = (key ^ p[i]) * 1099511628211ull;
  };
  mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(SDL_Vertex));
  mix(mesh.indices.data(), mesh.indices.size() * sizeof(int));
  std::vector<Kept>::iterator it;
  if (!seen(key, placed, Color::white(), box, frame, it)) return std::nullopt;
  if (!it->texture) {
    PremultipliedImage pixels;
    SDL_Surface* surface = clearSurface(pixels, box);
    if (!surface) return std::nullopt;
    Mesh2D moved = mesh;
    for (SDL_Vertex& v : moved.vertices) {
      v.position.x -= static_cast<float>(box.x);
      v.position.y -= static_cast<float>(box.y);
    }
    fillMesh(surface, moved);
    SDL_FreeSurface(surface);
    if (!make(*it, pixels)) return std::nullopt;
    if (!it->opaque) outlineTheBox(*it, pixels);
  }
  return Shown{it->texture, it->box, it->opaque, {}, it->outline, it->outlineIndices};
}

void WindowStills::outlineTheBox(Kept& k, const PremultipliedImage& pixels) {
  const std::vector<SDL_FPoint> outline = outlineAround(pixels, kOutlineSides);
  const double boxArea = static_cast<double>(k.box.w) * k.box.h;
  if (outline.size() < 3 || polygonArea(outline) > boxArea * (1 - kOutlineMinSaved)) return;
  const SDL_Color white{255, 255, 255, 255};
  for (const SDL_FPoint& p : outline)
    k.outline.push_back({{p.x + static_cast<float>(k.box.x), p.y + static_cast<float>(k.box.y)},
                         white,
                         {p.x / static_cast<float>(k.box.w), p.y / static_cast<float>(k.box.h)}});
  for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i) k.outlineIndices.insert(k.outlineIndices.end(), {0, i, i + 1});
}

void WindowStills::endFrame(std::uint64_t frame) {
  for (SDL_Texture* t : dropped_) SDL_DestroyTexture(t);
  dropped_.clear();
  for (Kept& k : kept_)
    if (k.lastFrame != frame) drop(k);
  std::erase_if(kept_, [frame](const Kept& k) { return k.lastFrame != frame; });
  for (SDL_Texture* t : dropped_) SDL_DestroyTexture(t);
  dropped_.clear();
}

void WindowStills::clear() {
  for (Kept& k : kept_) drop(k);
  kept_.clear();
  for (SDL_Texture* t : dropped_) SDL_DestroyTexture(t);
  dropped_.clear();
}

void WindowStills::drop(Kept& k) {
  if (k.texture) dropped_.push_back(k.texture);
  k.texture = nullptr;
}

}  // namespace rb
