/*
 * Keeps unmoving layers as 256-pixel tiles of composed pixels and copies them to the target each
 * frame, shifted to where the camera is. The caller asks stale, calls reset if so, then draw;
 * dropStale belongs after the frame's draws, since it removes what has not been used recently.
 * Reset only places the members, and tiles are composed when draw first needs them, from
 * premultiplied rasters that layers share. Frame numbers must rise from 1, because a last frame of
 * 0 marks a tile not yet made.
 */
#include "engine/render/OffscreenLayers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

// The side of a tile in pixels, the frames an unseen tile or layer is kept.
constexpr int kTileSide = 256;
constexpr std::uint64_t kTileKeepFrames = 120;
constexpr std::uint64_t kLayerKeepFrames = 2;
// Frames the camera must stay put before a layer between pixels is made again where it is.
constexpr int kRestFrames = 3;

// Forces alpha to 255 whatever the colour's own alpha is. No colour stays distinct from black,
// which packs to 0xff000000.
std::optional<std::uint32_t> packedFill(std::optional<Color> under) {
  if (!under) return std::nullopt;
  return 0xff000000u | (std::uint32_t{toByte(under->r)} << 16) | (std::uint32_t{toByte(under->g)} << 8) |
         toByte(under->b);
}

// Rounds down for negatives too: -2.25 gives 0.75.
float fraction(float v) { return v - std::floor(v); }

// A shift in whole pixels and 256ths of one (0..255).
struct Shift {
  // May be negative, while part counts rightwards or downwards from it.
  int whole;
  int part;
};

// For example, -1.25 becomes whole -2 and part 192.
Shift split(float v) {
  int whole = static_cast<int>(std::floor(v));
  int part = static_cast<int>(std::lround((v - static_cast<float>(whole)) * 256.0f));
  // Rounding can reach a full pixel: 2.999 gives part 256, carried over to whole 3 and part 0.
  if (part >= 256) {
    ++whole;
    part = 0;
  }
  return {whole, part};
}

// Takes all four corners because a rotated or flipped sprite can have its extremes at any of them.
ScreenRect boundsOf(const Affine2& layerFromUv) {
  const Vec2 corners[4] = {layerFromUv.apply({0, 0}), layerFromUv.apply({1, 0}), layerFromUv.apply({1, 1}),
                           layerFromUv.apply({0, 1})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  // A pixel of margin for the bilinear filter's reach.
  return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

// Areas that merely share an edge do not overlap.
bool overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

bool OffscreenLayers::stale(std::uint64_t id, std::uint64_t signature, float ppu, std::optional<Color> under,
                            Vec2 offset) const {
  const auto it = layers_.find(id);
  if (it == layers_.end()) return true;
  const Layer& layer = it->second;
  // The fill is compared as packed bytes, so a background change too small to alter a byte does
  // not remake the layer.
  if (layer.signature != signature || layer.ppu != ppu || layer.fill != packedFill(under)) return true;
  const bool resting = layer.restingFrames >= kRestFrames && offset == layer.lastOffset;
  // After a reset at this offset the origin holds its fraction, the difference is whole and both
  // parts are 0, so a resting camera does not cause one rebuild after another.
  return resting && (split(offset.x - layer.origin.x).part != 0 || split(offset.y - layer.origin.y).part != 0);
}

void OffscreenLayers::reset(std::uint64_t id, std::uint64_t signature, float ppu, Vec2 offset,
                            std::optional<Color> under, std::vector<Member> members) {
  Layer& layer = layers_[id];
  // Discards all tiles and the resting count; rasters_ is left alone, so the new tiles can reuse
  // its pixels.
  layer = Layer{};
  layer.signature = signature;
  layer.ppu = ppu;
  layer.fill = packedFill(under);
  layer.origin = {fraction(offset.x), fraction(offset.y)};
  // World y points up and layer y down, hence the minus. At 32 pixels per unit with origin (0.5,
  // 0.25), world (2, 1) lands on (64.5, -31.75).
  const Affine2 layerFromWorld{{ppu, 0.0f}, {0.0f, -ppu}, layer.origin};
  for (Member& m : members) {
    m.worldFromUv = layerFromWorld * m.worldFromUv;
    // Bounds share the members' order, as tile looks both up with one index.
    layer.bounds.push_back(boundsOf(m.worldFromUv));
  }
  layer.members = std::move(members);
}

void OffscreenLayers::draw(SDL_Surface* target, std::uint64_t id, Vec2 offset, std::uint64_t frame) {
  const auto it = layers_.find(id);
  if (it == layers_.end() || !target) return;
  Layer& layer = it->second;
  layer.lastFrame = frame;
  // The first draw at a new offset counts 0, so stale sees a rest of 3 after four draws in the
  // same place.
  layer.restingFrames = offset == layer.lastOffset ? layer.restingFrames + 1 : 0;
  layer.lastOffset = offset;
  // Screen pixels = layer pixels + (offset - origin).
  const Shift sx = split(offset.x - layer.origin.x), sy = split(offset.y - layer.origin.y);
  // Tile (tx, ty) shows on screen pixels tx * side + sx.whole .. + side - 1 (and so in y).
  const auto firstTile = [](int from) { return static_cast<int>(std::floor(static_cast<float>(from) / kTileSide)); };
  // Floors rather than dividing ints, which would put pixel -1 in tile 0. With a shift of 300 and
  // a target 800 wide, the tiles run from -2 to 1.
  const int tx0 = firstTile(-sx.whole), tx1 = firstTile(target->w - 1 - sx.whole);
  const int ty0 = firstTile(-sy.whole), ty1 = firstTile(target->h - 1 - sy.whole);
  for (int ty = ty0; ty <= ty1; ++ty) {
    for (int tx = tx0; tx <= tx1; ++tx) {
      const Tile& t = tile(layer, tx, ty, frame);
      if (t.empty) continue;
      // The pixels begin with the neighbours' column and row, so they are placed one pixel further
      // left and up.
      blitShifted(target, t.pixels, tx * kTileSide - 1 + sx.whole, ty * kTileSide - 1 + sy.whole, sx.part, sy.part,
                  t.opaque, t.covers);
    }
  }
}

OffscreenLayers::Tile& OffscreenLayers::tile(Layer& layer, int tx, int ty, std::uint64_t frame) {
  Tile& t = layer.tiles[{tx, ty}];
  // The lookup above adds an entry if there is none, with lastFrame 0. An empty tile keeps its
  // entry too, so its area is not examined again on each frame.
  const bool made = t.lastFrame != 0;
  t.lastFrame = frame;
  if (made) return t;
  ++tilesBuilt_;
  constexpr int side = kTileSide + 1;
  const float left = static_cast<float>(tx * kTileSide - 1), top = static_cast<float>(ty * kTileSide - 1);
  const ScreenRect area{left, top, static_cast<float>(side), static_cast<float>(side)};
  std::vector<size_t> onTile;
  std::vector<RasterRequest> missing;
  for (size_t i = 0; i < layer.members.size(); ++i) {
    if (!overlaps(layer.bounds[i], area)) continue;
    onTile.push_back(i);
    const RasterRequest& r = layer.members[i].request;
    // Collects just the rasters not held yet, so the store can prepare them together before raster
    // fetches them one by one.
    if (!rasters_.count({r.hash, r.bucket})) missing.push_back(r);
  }
  if (onTile.empty() && !layer.fill) return t;
  PremultipliedImage pixels;
  pixels.width = pixels.height = side;
  pixels.pixels.assign(static_cast<size_t>(side) * side, layer.fill.value_or(0u));
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    logLine(std::string("render: a layer tile is left out (cannot wrap its pixels: ") + SDL_GetError() + ")");
    return t;
  }
  RasterStore::shared().prepare(missing);
  const Affine2 tileFromLayer{{1.0f, 0.0f}, {0.0f, 1.0f}, {-left, -top}};
  // Members are drawn in list order, later ones over earlier ones.
  for (const size_t i : onTile) {
    const Member& m = layer.members[i];
    const PremultipliedImage& image = raster(m.request, frame);
    if (image.width <= 0 || image.height <= 0) continue;
    // The product below reads from right to left: texel to the sprite's unit box, to layer pixels,
    // to tile pixels. Texel 32 of a 64-pixel image is at 0.5.
    const Affine2 uvFromTexel{{1.0f / static_cast<float>(image.width), 0.0f},
                              {0.0f, 1.0f / static_cast<float>(image.height)}, {}};
    drawImageAffine(surface, image, tileFromLayer * m.worldFromUv * uvFromTexel, m.tint);
  }
  // The surface only borrows the pixel buffer, so it is released before the buffer moves into the
  // tile.
  SDL_FreeSurface(surface);
  // Sprite boxes reach past their art: a tile can be touched and show nothing, or be covered
  // all over, which copies it without blending.
  const auto alphaIs = [&pixels](std::uint32_t a) {
    return std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [a](std::uint32_t p) { return p >> 24 == a; });
  };
  // A filled tile needs no scan: it began opaque, and drawing over opaque pixels leaves them so.
  t.opaque = layer.fill.has_value() || alphaIs(255);
  t.empty = !t.opaque && alphaIs(0);
  if (t.empty) return t;
  if (!t.opaque) t.covers = rowCovers(pixels);
  t.pixels = std::move(pixels);
  return t;
}

// The reference outlasts later insertions, since map entries do not move, but not a dropStale that
// removes the raster.
const PremultipliedImage& OffscreenLayers::raster(const RasterRequest& request, std::uint64_t frame) {
  auto it = rasters_.find({request.hash, request.bucket});
  if (it == rasters_.end()) {
    Raster made{PremultipliedImage::from(*RasterStore::shared().get(request)), frame};
    it = rasters_.emplace(RasterKey{request.hash, request.bucket}, std::move(made)).first;
  }
  it->second.lastFrame = frame;
  return it->second.image;
}

// The order matters: dead layers go first so they cannot keep rasters alive, the remaining ones
// mark theirs with this frame, and rasters without that mark go last.
void OffscreenLayers::dropStale(std::uint64_t frame) {
  // A layer last drawn in frame 10 survives frame 12 and goes in frame 13; by the same sum below,
  // a tile goes in frame 131.
  std::erase_if(layers_, [frame](const auto& entry) { return entry.second.lastFrame + kLayerKeepFrames < frame; });
  // A raster stays while a live layer lists its sprite, so a layer made again (a member
  // changed) composes from the same premultiplied pixels.
  for (auto& [id, layer] : layers_) {
    std::erase_if(layer.tiles, [frame](const auto& entry) { return entry.second.lastFrame + kTileKeepFrames < frame; });
    for (const Member& m : layer.members) {
      const auto it = rasters_.find({m.request.hash, m.request.bucket});
      if (it != rasters_.end()) it->second.lastFrame = frame;
    }
  }
  std::erase_if(rasters_, [frame](const auto& entry) { return entry.second.lastFrame != frame; });
}

// Counts empty tiles as well, since they keep their entries.
size_t OffscreenLayers::tiles() const {
  size_t n = 0;
  for (const auto& [id, layer] : layers_) n += layer.tiles.size();
  return n;
}

}  // namespace rb
