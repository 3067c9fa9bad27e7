#pragma once
// Static layers on the offscreen target. A layer is composed once in layer pixels (the world at
// the view's scale, with an origin fixed when the layer is made) into tiles, and each frame put
// on the screen where the camera now puts it: the whole pixels by where the tiles land, the
// fraction by a bilinear shift. A moving camera keeps the tiles; a new scale, background or
// member (the signature) makes the layer again. Member rasters, premultiplied, outlive layers.
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/RasterStore.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SoftwareCanvas.h"

namespace rb {

class OffscreenLayers {
 public:
  struct Member {
    // The sprite's box (0, 0)..(1, 1), y down, in the world, flips included.
    Affine2 worldFromUv;
    RasterRequest request;
    Color tint = Color::white();
  };

  // Whether layer `id` must be made (again) before it is drawn with the world's origin at
  // `offset` on the screen: a new signature, scale or background, or a camera come to rest
  // between pixels (the shift blurs hard edges a little; a still picture is made exact).
  bool stale(std::uint64_t id, std::uint64_t signature, float ppu, std::optional<Color> under, Vec2 offset) const;
  // Makes layer `id` anew at `ppu` pixels per unit; `offset` is where the world's origin falls
  // on the screen now, so this frame's tiles sit on the screen's pixels exactly. `under`: the
  // opaque colour the layer lies on when it is the first thing drawn.
  void reset(std::uint64_t id, std::uint64_t signature, float ppu, Vec2 offset, std::optional<Color> under,
             std::vector<Member> members);
  // Draws layer `id` (made by reset) with the world's origin at `offset` on the screen.
  void draw(SDL_Surface* target, std::uint64_t id, Vec2 offset, std::uint64_t frame);
  // Drops layers not drawn in the last frames, tiles not seen for a while and rasters no live
  // layer lists.
  void dropStale(std::uint64_t frame);

  int tilesBuilt() const { return tilesBuilt_; }
  size_t tiles() const;
  size_t rasters() const { return rasters_.size(); }

 private:
  struct Tile {
    // kTileSide + 1 pixels square: the tile and, at its left and top, one pixel of its
    // neighbours' for the shift's filter. Empty when the layer shows nothing there.
    PremultipliedImage pixels;
    std::vector<RowCover> covers;  // per row of pixels
    bool empty = true;
    bool opaque = false;
    std::uint64_t lastFrame = 0;
  };
  struct Layer {
    std::uint64_t signature = 0;
    float ppu = 0;
    std::optional<std::uint32_t> fill;  // the colour under the layer, packed opaque
    Vec2 origin;                        // layer pixels = world * (ppu, -ppu) + origin
    std::vector<Member> members;        // worldFromUv turned into layer pixels
    std::vector<ScreenRect> bounds;     // per member, in layer pixels
    std::map<std::pair<int, int>, Tile> tiles;
    std::uint64_t lastFrame = 0;
    Vec2 lastOffset;
    int restingFrames = 0;  // frames drawn at lastOffset
  };
  using RasterKey = std::pair<std::uint64_t, int>;
  struct Raster {
    PremultipliedImage image;
    std::uint64_t lastFrame = 0;
  };

  Tile& tile(Layer& layer, int tx, int ty, std::uint64_t frame);
  const PremultipliedImage& raster(const RasterRequest& request, std::uint64_t frame);

  std::map<std::uint64_t, Layer> layers_;
  std::map<RasterKey, Raster> rasters_;
  int tilesBuilt_ = 0;
};

}  // namespace rb
