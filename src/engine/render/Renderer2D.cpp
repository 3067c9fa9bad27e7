#include "engine/render/Renderer2D.h"

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/HashMix.h"
#include "engine/core/Log.h"
#include "engine/core/Parallel.h"
#include "engine/render/PngWrite.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

// Sprite rasters come in steps of 2^(1/4) in resolution, so a zoom re-rasterises
// once it has grown about 19% past the cached one.
constexpr float kBucketsPerOctave = 4.0f;
constexpr int kMaxTextPx = 512;
constexpr int kMaxTextOutlinePx = 64;
constexpr int kMaxOffscreenSide = 16384;
// Static layers: the side of a tile in pixels, the frames the scale must hold before tiles are
// built, and the frames an unseen tile or layer is kept.
constexpr int kTileSide = 256;
constexpr int kLayerSteadyFrames = 3;
constexpr std::uint64_t kTileKeepFrames = 120;
constexpr std::uint64_t kLayerKeepFrames = 2;
// An atlas page holds this many tiles each way.
constexpr int kAtlasTiles = 8;
// Threads that compose a frame's new layer tiles: as many as the raster store uses.
constexpr unsigned kTileThreads = 4;
// A band of a tile's rows needs this many to be worth a call of its own.
constexpr int kMinBandRows = 8;
// A sprite raster of fewer texels is always uploaded whole.
constexpr long long kPartMinTexels = 512 * 512;

SDL_Color sdlColor(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// Looks at the alpha byte of each pixel. An opaque image can be copied without blending; an empty
// one counts as not opaque.
bool isOpaque(const Image& image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255) return false;
  return !image.rgba.empty();
}

// An accelerated renderer that keeps textures as bytes r, g, b, a (SDL's RGBA32) takes a raster
// as it is. SDL's own software renderer blends only ARGB8888 quickly, so it gets those.
bool takesRgbaBytes(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) return true;
  return false;
}

// SDL's software renderer blends only ARGB8888 quickly: a raster goes to it converted.
SDL_Texture* uploadArgb(SDL_Renderer* renderer, const Image& image) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) return nullptr;
  // Every pixel is written: the buffer is not zero-filled first.
  const size_t count = static_cast<size_t>(image.width) * image.height;
  const std::unique_ptr<std::uint32_t[]> argb(new std::uint32_t[count]);
  for (size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  SDL_UpdateTexture(texture, nullptr, argb.get(), image.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Mesa's software GL (llvmpipe) compiles a pipeline for each kind of texture it samples, and a
// side that is a power of two makes another kind: a scene's first frame paid a compile for
// one 32-texel-wide sprite and another for a 512-texel-high floor. Such a side gets a texel
// more, repeating the last row or column (what clamping at the edge samples anyway), and the
// draws take the raster's own texels only. Past `most`, the side stays as it is.
int paddedSide(int side, int most) {
  if ((side & (side - 1)) != 0) return side;
  const int padded = side == 1 ? 3 : side + 1;
  return padded <= most ? padded : side;
}

// The texels `part` of the raster, as they are (r, g, b, a bytes), into a texture whose sides
// paddedSide picks; rows are taken from the raster in place.
SDL_Texture* uploadRgba(SDL_Renderer* renderer, const Image& image, const SDL_Rect& part, int most) {
  const int tw = paddedSide(part.w, most), th = paddedSide(part.h, most);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
  if (!texture) return nullptr;
  const int pitch = image.width * 4;
  const std::uint8_t* first = image.rgba.data() + (static_cast<size_t>(part.y) * image.width + part.x) * 4;
  const SDL_Rect body{0, 0, part.w, part.h};
  SDL_UpdateTexture(texture, &body, first, pitch);
  const std::uint8_t* lastRow = first + static_cast<size_t>(part.h - 1) * pitch;
  for (int y = part.h; y < th; ++y) {
    const SDL_Rect row{0, y, part.w, 1};
    SDL_UpdateTexture(texture, &row, lastRow, pitch);
  }
  if (const int extra = tw - part.w; extra > 0) {
    std::vector<std::uint32_t> columns(static_cast<size_t>(extra) * th);
    for (int y = 0; y < th; ++y) {
      std::uint32_t edge = 0;
      std::memcpy(&edge, first + static_cast<size_t>(std::min(y, part.h - 1)) * pitch + (part.w - 1) * 4, 4);
      std::fill_n(columns.begin() + static_cast<std::ptrdiff_t>(y) * extra, extra, edge);
    }
    const SDL_Rect right{part.w, 0, extra, th};
    SDL_UpdateTexture(texture, &right, columns.data(), extra * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Premultiplied pixels back to the straight alpha SDL's textures blend with.
std::vector<std::uint32_t> straightArgb(const PremultipliedImage& image) {
  std::vector<std::uint32_t> argb(image.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i) {
    const std::uint32_t p = image.pixels[i], a = p >> 24;
    if (a == 255 || a == 0) {
      argb[i] = p;
      continue;
    }
    const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    argb[i] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
  }
  return argb;
}

SDL_Texture* uploadPremultiplied(SDL_Renderer* renderer, const PremultipliedImage& image, bool opaque) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) return nullptr;
  // Opaque pixels are the same premultiplied or not.
  if (opaque) {
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
  } else {
    const std::vector<std::uint32_t> argb = straightArgb(image);
    SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
  }
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Tiles are shown at their own size on whole pixels.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

// An axis-aligned mapping that shows a w x h image at exactly its size: a plain copy.
bool atRasterSize(const Affine2& screenFromUv, int w, int h) {
  // The tolerance is in pixels. Rotation shows up in the cross terms, and a mirrored image fails
  // too, because its axis is -w or -h rather than w or h.
  constexpr float kTolerance = 0.01f;
  return std::abs(screenFromUv.xAxis.y) < kTolerance && std::abs(screenFromUv.yAxis.x) < kTolerance &&
         std::abs(screenFromUv.xAxis.x - static_cast<float>(w)) < kTolerance &&
         std::abs(screenFromUv.yAxis.y - static_cast<float>(h)) < kTolerance;
}

// The pixels an axis-aligned quad fills all over (their centres and edges inside it); none
// for a turned quad.
std::optional<SDL_Rect> pixelsWhollyInside(const Affine2& screenFromUv) {
  constexpr float kTolerance = 1e-4f;
  if (std::abs(screenFromUv.xAxis.y) > kTolerance || std::abs(screenFromUv.yAxis.x) > kTolerance) return std::nullopt;
  const Vec2 a = screenFromUv.apply({0, 0}), b = screenFromUv.apply({1, 1});
  constexpr float kLimit = 1 << 20;
  const float x0 = std::clamp(std::ceil(std::min(a.x, b.x)), -kLimit, kLimit);
  const float y0 = std::clamp(std::ceil(std::min(a.y, b.y)), -kLimit, kLimit);
  const float x1 = std::clamp(std::floor(std::max(a.x, b.x)), -kLimit, kLimit);
  const float y1 = std::clamp(std::floor(std::max(a.y, b.y)), -kLimit, kLimit);
  if (!(x1 > x0 && y1 > y0)) return std::nullopt;
  return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// Composing opaque art with bilinear weights leaves its pixels an alpha step or two short of
// full (253 or 254), which would make every tile of a solid ground count as see-through. Those
// pixels are taken as opaque (their colour unpremultiplied): a change of at most 2/255 of what
// lies under them, too small to see.
constexpr std::uint32_t kNearlyOpaque = 253;
void snapNearlyOpaque(PremultipliedImage& image) {
  for (std::uint32_t& p : image.pixels) {
    const std::uint32_t a = p >> 24;
    if (a < kNearlyOpaque || a == 255) continue;
    const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    p = 0xff000000u | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
  }
}

// The cells of a tile its art covers all over, as runs along each row of cells merged with
// the same run in the row above.
constexpr int kSolidCell = 32;
std::vector<SDL_Rect> solidCells(const PremultipliedImage& image) {
  const auto solid = [&image](int cx, int cy) {
    for (int y = cy * kSolidCell; y < std::min((cy + 1) * kSolidCell, image.height); ++y)
      for (int x = cx * kSolidCell; x < std::min((cx + 1) * kSolidCell, image.width); ++x)
        if (image.pixels[static_cast<size_t>(y) * image.width + x] >> 24 != 255) return false;
    return true;
  };
  std::vector<SDL_Rect> runs;
  const int cols = (image.width + kSolidCell - 1) / kSolidCell, rows = (image.height + kSolidCell - 1) / kSolidCell;
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols;) {
      if (!solid(cx, cy)) {
        ++cx;
        continue;
      }
      int end = cx + 1;
      while (end < cols && solid(end, cy)) ++end;
      const SDL_Rect run{cx * kSolidCell, cy * kSolidCell, std::min(end * kSolidCell, image.width) - cx * kSolidCell,
                         std::min((cy + 1) * kSolidCell, image.height) - cy * kSolidCell};
      auto above = std::find_if(runs.begin(), runs.end(), [&run](const SDL_Rect& r) {
        return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
      });
      if (above != runs.end())
        above->h += run.h;
      else
        runs.push_back(run);
      cx = end;
    }
  }
  return runs;
}

// An unturned quad as the whole-pixel rectangle a triangle fill would cover (pixel centres
// inside), with its mirroring; none when turned or absurdly large for SDL's blitter.
std::optional<SDL_Rect> uprightRect(const Affine2& screenFromUv, int width, int height, SDL_RendererFlip& flip) {
  constexpr float kTolerance = 1e-4f;
  if (std::abs(screenFromUv.xAxis.y) > kTolerance || std::abs(screenFromUv.yAxis.x) > kTolerance) return std::nullopt;
  const Vec2 a = screenFromUv.apply({0, 0}), b = screenFromUv.apply({1, 1});
  const float limit = 16.0f * static_cast<float>(std::max(width, height));
  const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
  const float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
  if (!(x1 > x0 && y1 > y0) || std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > limit)
    return std::nullopt;
  flip = static_cast<SDL_RendererFlip>((a.x > b.x ? SDL_FLIP_HORIZONTAL : 0) | (a.y > b.y ? SDL_FLIP_VERTICAL : 0));
  return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool onWholePixels(Vec2 p) {
  constexpr float kTolerance = 0.01f;
  return std::abs(p.x - std::round(p.x)) < kTolerance && std::abs(p.y - std::round(p.y)) < kTolerance;
}

std::uint64_t layerImageKey(const RasterRequest& r) { return r.hash * 31 + static_cast<std::uint64_t>(r.bucket); }

// Everything about a layer's sprite that shows in its tiles: raster, place on the layer, tint.
std::uint64_t spriteLook(const RasterRequest& r, const LayerSprite& placed) {
  std::uint64_t h = hashMix(r.hash, static_cast<std::uint64_t>(r.bucket));
  const Affine2& m = placed.world;
  for (const float f : {m.xAxis.x, m.xAxis.y, m.yAxis.x, m.yAxis.y, m.translation.x, m.translation.y, placed.tint.r,
                        placed.tint.g, placed.tint.b, placed.tint.a})
    h = hashMix(h, floatBits(f));
  return h;
}

// The raw bytes of both values make a key of fixed length, so the two parts cannot run into each
// other. The byte order is the machine's own, which is enough for a key that stays in memory.
std::string spriteKey(std::uint64_t hash, int bucket) {
  std::string key(sizeof hash + sizeof bucket, '\0');
  std::memcpy(key.data(), &hash, sizeof hash);
  std::memcpy(key.data() + sizeof hash, &bucket, sizeof bucket);
  return key;
}

// Uses the colour as rounded to bytes, so colours that would draw the same pixels share one cached
// texture.
void appendColorKey(std::string& key, const Color& c) {
  const SDL_Color s = sdlColor(c);
  key.append({static_cast<char>(s.r), static_cast<char>(s.g), static_cast<char>(s.b), static_cast<char>(s.a)});
}

// The share of the width or height by which a text is moved back from its anchor: 0 starts at the
// anchor, 0.5 centres on it and 1 ends there.
float alignFactor(HAlign h) { return h == HAlign::Left ? 0.0f : h == HAlign::Center ? 0.5f : 1.0f; }
float alignFactor(VAlign v) { return v == VAlign::Top ? 0.0f : v == VAlign::Middle ? 0.5f : 1.0f; }

// The sprite's box (0, 0)..(1, 1) onto sprite units about its pivot.
Affine2 boxOf(const SpriteDef& sprite) {
  return {{sprite.size.x, 0.0f}, {0.0f, sprite.size.y},
          {-sprite.pivot.x * sprite.size.x, -sprite.pivot.y * sprite.size.y}};
}

}  // namespace

std::unique_ptr<Renderer2D> Renderer2D::createForWindow(SDL_Window* window, const RendererOptions& options) {
  if (!window) {
    logLine("render: createForWindow needs a window");
    return nullptr;
  }
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer) {
    logLine(std::string("render: no accelerated renderer (") + SDL_GetError() + "), using software");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    logLine(std::string("render: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  auto made = std::unique_ptr<Renderer2D>(new Renderer2D(renderer, window, nullptr, options));
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
  made->vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  made->softwareTriangles_ = !known || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // SDL's software renderer is slower clipped than drawing the whole of a large image.
  made->queue_.setClipping(!made->softwareTriangles_);
  return made;
}

// Draws into a surface in memory with SDL's software renderer. The surface becomes target_, and a
// set target_ is what the drawing methods check to choose direct pixel writes over textures.
std::unique_ptr<Renderer2D> Renderer2D::createOffscreen(int width, int height, const RendererOptions& options) {
  if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
    logLine("render: offscreen size " + std::to_string(width) + "x" + std::to_string(height) +
            " must be 1.." + std::to_string(kMaxOffscreenSide) + " each way");
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    logLine(std::string("render: cannot create offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    logLine(std::string("render: cannot create software renderer: ") + SDL_GetError());
    // Until the Renderer2D exists nothing else owns the surface, so it has to be freed here.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<Renderer2D>(new Renderer2D(renderer, nullptr, surface, options));
}

Renderer2D::Renderer2D(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* target, const RendererOptions& options)
    : renderer_(renderer),
      window_(window),
      target_(target),
      options_(options),
      windowStills_([renderer](const PremultipliedImage& pixels, bool opaque) {
        return uploadPremultiplied(renderer, pixels, opaque);
      }),
      sprites_(options.spriteCacheBytes, /*keepRecent=*/true),
      texts_(options.textCacheBytes),
      fonts_(options.fontPath, options.boldFontPath) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) logLine(std::string("render: text disabled, TTF_Init failed: ") + TTF_GetError());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTextureSide_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  refreshOutputSize();
}

Renderer2D::~Renderer2D() {
  // Textures and fonts go before the renderer and the font library.
  for (auto& [id, layer] : layers_) dropLayerTextures(layer);
  for (const AtlasPage& page : atlasPages_)
    if (page.texture) SDL_DestroyTexture(page.texture);
  sprites_.clear();
  texts_.clear();
  windowStills_.clear();
  // Destroying the renderer frees every texture it made: none may be left to destroy later.
  sprites_.releaseDropped();
  texts_.releaseDropped();
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
}

// A failed query or an empty size leaves the last good size in place. The view gets at least 1
// each way, so its scale is never worked out from a screen of no size.
void Renderer2D::refreshOutputSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
  view_.screenWidth = std::max(width_, 1);
  view_.screenHeight = std::max(height_, 1);
}

void Renderer2D::beginFrame(Color clear) {
  ++frame_;
  meshOutlines_ = 0;
  ++steadyScaleFrames_;
  refreshOutputSize();
  const SDL_Color c = sdlColor(clear);
  if (!target_) {
    queue_.reset(width_, height_);
    queue_.clear(c);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer2D::endFrame() {
  if (window_) {
    flushQueue();
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
  const std::uint64_t keep = static_cast<std::uint64_t>(std::max(options_.textKeepFrames, 1));
  if (frame_ > keep) texts_.dropUnusedSince(frame_ - keep);
  // What this frame and the last drew stays; older textures go while over the budget.
  sprites_.trim(frame_);
  if (sprites_.overBudgetSeen())
    warnOnce("render: a frame's sprite textures outgrew the " + std::to_string(sprites_.budgetBytes() >> 20) +
             " MB budget; kept while frames draw them");
  // The frame is out: nothing queued names the textures dropped during it any more.
  sprites_.releaseDropped();
  texts_.releaseDropped();
  dropStaleLayers();
  offscreenLayers_.dropStale(frame_);
  stillSprites_.endFrame(frame_);
  stillMeshes_.endFrame(frame_);
  windowStills_.endFrame(frame_);
}

// A size that is zero, negative or not finite is ignored and the old one kept. Only a change of
// scale restarts the steady count; moving the centre does not, so static layers keep working while
// the view pans.
void Renderer2D::setView(Vec2 center, float orthoSize) {
  view_.center = center;
  view_.orthoSize = std::isfinite(orthoSize) && orthoSize > 0.0f ? orthoSize : view_.orthoSize;
  const float ppu = view_.pixelsPerUnit();
  if (ppu != lastPpu_) {
    lastPpu_ = ppu;
    steadyScaleFrames_ = 0;
  }
}

RasterRequest Renderer2D::rasterRequest(const SpriteDef& sprite, float pixelsPerUnit) const {
  // Past the largest raster the texture stops, every closer zoom shares one bucket.
  const int maxSide = maxTextureSide_ > 0 ? std::min(maxTextureSide_, kMaxRasterSide) : kMaxRasterSide;
  const float maxPpu = static_cast<float>(maxSide) / std::max(sprite.size.x, sprite.size.y);
  // Rounds up, so the raster is at least as fine as asked: 100 pixels per unit gives 26.58, so
  // bucket 27, about 108 per unit. The 1e-4 keeps an exact step such as 64 (bucket 24) from
  // slipping to the next one. The limit rounds down, so the raster still fits: 10 units within
  // 4096 pixels allow 409.6 per unit, bucket 34, about 362. The logarithm needs positive sizes, so
  // the drawing methods turn away empty sprites first.
  const int bucket = std::min(static_cast<int>(std::ceil(std::log2(pixelsPerUnit) * kBucketsPerOctave - 1e-4f)),
                              static_cast<int>(std::floor(std::log2(maxPpu) * kBucketsPerOctave)));
  // The request points to the sprite and does not copy it. Layers keep their requests to build
  // tiles in later frames, so the sprite must live as long as they do.
  return {&sprite, contentHash(sprite), bucket};
}

void Renderer2D::prepareRasters(std::span<const RasterRequest> requests) {
  // Those with a texture here already need no raster.
  std::vector<RasterRequest> missing;
  for (const RasterRequest& r : requests)
    if (!sprites_.find(spriteKey(r.hash, r.bucket), frame_)) missing.push_back(r);
  if (target_ || softwareTriangles_ || primed_) {
    RasterStore::shared().prepare(missing);
    return;
  }
  // Mesa's software GL compiles a pipeline the first time each draw state is used (tens of
  // milliseconds each without its shader cache), on this thread: the first frame's rasters are
  // made or read on the store's workers meanwhile. Nothing else touches the store until then.
  primed_ = true;
  std::thread making([&missing] { RasterStore::shared().prepare(missing); });
  primeDrawStates();
  making.join();
}

void Renderer2D::primeDrawStates() {
  // Three by three: a texture whose sides are not powers of two, as a sprite's are (a GL may
  // sample those differently).
  constexpr int kSide = 3;
  const bool rgba = takesRgbaBytes(renderer_);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, kSide, kSide);
  if (!texture) return;
  const std::uint32_t clear[kSide * kSide] = {};
  SDL_UpdateTexture(texture, nullptr, clear, kSide * 4);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // A triangle too small to cover a pixel centre, in clear colour; and the frame's own draws
  // (its clear, or opaque images over all of it) come after.
  const SDL_Color none{255, 255, 255, 0};
  const SDL_Vertex v[3] = {{{0.0f, 0.0f}, none, {0.0f, 0.0f}}, {{0.25f, 0.0f}, none, {1.0f, 0.0f}},
                           {{0.0f, 0.25f}, none, {0.0f, 1.0f}}};
  // Stretched sprites, blended and opaque, then a blended mesh (panels, the joystick). Mesa
  // lays a context's vertex arrays out another way once they have changed five times (each
  // draw call changes them), so a state drawn both before and after that has its vertex
  // pipeline compiled twice: the sprites' states are drawn five times between them first,
  // and the mesh's state, coming after, is compiled once.
  constexpr int kArrayChanges = 5;
  for (int i = 0; i < kArrayChanges; ++i) {
    SDL_SetTextureBlendMode(texture, i % 2 == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture, v, 3, nullptr, 0);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, v, 3, nullptr, 0);
  SDL_RenderFlush(renderer_);
  SDL_DestroyTexture(texture);
}

const TextureCache::Entry* Renderer2D::spriteTexture(const SpriteDef& sprite, float pixelsPerUnit,
                                                     RasterRequest* made, const Affine2* shownThrough) {
  const RasterRequest request = rasterRequest(sprite, pixelsPerUnit);
  if (made) *made = request;
  const std::string key = spriteKey(request.hash, request.bucket);
  if (const auto* hit = sprites_.find(key, frame_)) return hit;
  return makeSpriteTexture(request, shownThrough);
}

const TextureCache::Entry* Renderer2D::makeSpriteTexture(const RasterRequest& request, const Affine2* shownThrough) {
  const std::string key = spriteKey(request.hash, request.bucket);
  const std::shared_ptr<const Image> image = RasterStore::shared().get(request);
  ++spriteRasterizations_;
  const bool opaque = isOpaque(*image);
  if (target_) return sprites_.insert(key, PremultipliedImage::from(*image), frame_, opaque);
  if (!softwareTriangles_ && takesRgbaBytes(renderer_)) {
    // A large raster mostly off the output (a sky wider than the view) is uploaded only where
    // it shows: on a large screen a scene's first frame would upload several screens of texels
    // it never draws, and its sprites are copied from kept boxes and tiles soon after. Not
    // while the view zooms: the next frame would need more.
    SDL_Rect part{0, 0, image->width, image->height};
    const long long texels = static_cast<long long>(image->width) * image->height;
    const bool zooming = steadyScaleFrames_ == 0 && frame_ > 1;
    if (shownThrough && !zooming && texels >= kPartMinTexels) {
      const SDL_Rect shown = texelsShown(*shownThrough, image->width, image->height);
      if (shown.w > 0 && shown.h > 0 && 4ll * shown.w * shown.h <= 3 * texels) part = shown;
    }
    const int most = maxTextureSide_ > 0 ? maxTextureSide_ : std::max(part.w, part.h);
    if (SDL_Texture* texture = uploadRgba(renderer_, *image, part, most))
      return sprites_.insertPart(key, texture, image->width, image->height, part, frame_, opaque);
  }
  SDL_Texture* texture = uploadArgb(renderer_, *image);
  if (!texture) {
    warnOnce(std::string("render: cannot create sprite texture: ") + SDL_GetError());
    return nullptr;
  }
  return sprites_.insert(key, texture, frame_, opaque);
}

SDL_Rect Renderer2D::texelsShown(const Affine2& screenFromUv, int width, int height) const {
  const Affine2 uvFromScreen = screenFromUv.inverse();
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  float x0 = 3e38f, y0 = 3e38f, x1 = -3e38f, y1 = -3e38f;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
    const Vec2 uv = uvFromScreen.apply(corner);
    x0 = std::min(x0, uv.x * static_cast<float>(width));
    x1 = std::max(x1, uv.x * static_cast<float>(width));
    y0 = std::min(y0, uv.y * static_cast<float>(height));
    y1 = std::max(y1, uv.y * static_cast<float>(height));
  }
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return {0, 0, width, height};
  // Two texels to spare for the filter's neighbours.
  const auto at = [](float v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  const int left = at(std::floor(x0) - 2, width), right = at(std::ceil(x1) + 2, width);
  const int top = at(std::floor(y0) - 2, height), bottom = at(std::ceil(y1) + 2, height);
  return {left, top, right - left, bottom - top};
}

const TextureCache::Entry* Renderer2D::holding(const TextureCache::Entry& entry, const Affine2& screenFromUv,
                                               const RasterRequest* source) {
  if (entry.part.w <= 0 || entry.part.h <= 0 || !source) return &entry;
  const SDL_Rect need = texelsShown(screenFromUv, entry.width, entry.height);
  const SDL_Rect& has = entry.part;
  if (need.x >= has.x && need.y >= has.y && need.x + need.w <= has.x + has.w && need.y + need.h <= has.y + has.h)
    return &entry;
  // Once the part seen first is not enough, the whole raster: a moving view would otherwise
  // upload a new part every frame.
  return makeSpriteTexture(*source, nullptr);
}

void Renderer2D::drawTexturedQuad(const TextureCache::Entry& entry, const Affine2& screenFromUv, Color tint,
                                  const RasterRequest* source) {
  const bool plain = tint.r >= 1.0f && tint.g >= 1.0f && tint.b >= 1.0f && tint.a >= 1.0f;
  const bool exact = atRasterSize(screenFromUv, entry.width, entry.height);
  if (target_) {
    SDL_RenderFlush(renderer_);
    if (plain && exact && onWholePixels(screenFromUv.translation)) {
      blitImage(target_, entry.pixels, static_cast<int>(std::lround(screenFromUv.translation.x)),
                static_cast<int>(std::lround(screenFromUv.translation.y)), entry.opaque);
      return;
    }
    const Affine2 uvFromTexel{{1.0f / static_cast<float>(entry.width), 0.0f},
                              {0.0f, 1.0f / static_cast<float>(entry.height)}, {}};
    if (!stillSprites_.draw(target_, entry.pixels, screenFromUv * uvFromTexel, tint, frame_))
      drawImageAffine(target_, entry.pixels, screenFromUv * uvFromTexel, tint);
    return;
  }
  const bool opaque = entry.opaque && tint.a >= 1.0f;
  const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const SDL_Color c = sdlColor(tint);
  if (exact) {
    // Shown at its raster size: a copy on whole pixels, sampled nearest.
    const TextureCache::Entry* held = holding(entry, screenFromUv, source);
    if (!held) return;
    const SDL_Rect part = held->part.w > 0 ? held->part : SDL_Rect{0, 0, held->width, held->height};
    const SDL_Rect dst{static_cast<int>(std::lround(screenFromUv.translation.x)) + part.x,
                       static_cast<int>(std::lround(screenFromUv.translation.y)) + part.y, part.w, part.h};
    // The texture holds the part alone, all of it.
    const SDL_Rect whole{0, 0, part.w, part.h};
    queue_.copy(held->texture, blend, SDL_ScaleModeNearest, c, dst, opaque, &whole);
    return;
  }
  const std::optional<SDL_Rect> cover = opaque ? pixelsWhollyInside(screenFromUv) : std::nullopt;
  if (source) {
    const RasterRequest request = *source;
    const auto raster = [&request] { return RasterStore::shared().get(request); };
    if (const auto shown =
            windowStills_.find(layerImageKey(request), screenFromUv, tint, opaque, width_, height_, frame_, raster)) {
      const SDL_Rect whole{0, 0, shown->box.w, shown->box.h};
      queue_.copy(shown->texture, shown->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest,
                  {255, 255, 255, 255}, shown->box, shown->opaque, &whole);
      if (shown->opaque) queue_.addFlats(shown->flats);
      if (!shown->opaque && cover) queue_.addCovers(std::span(&*cover, 1));
      return;
    }
  }
  if (softwareTriangles_) {
    // SDL's own blitter shrinks an upright opaque image faster than its triangles fill it,
    // sampling nearest as they do. Measured slower: a blended image (stretched through a
    // scratch surface) and, in the training room at 2340x1080, an enlarged one.
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    const std::optional<SDL_Rect> dst = opaque ? uprightRect(screenFromUv, width_, height_, flip) : std::nullopt;
    if (dst && dst->w <= entry.width && dst->h <= entry.height) {
      queue_.copy(entry.texture, blend, SDL_ScaleModeNearest, c, *dst, opaque, nullptr, flip);
      return;
    }
    drawTexturedPieces(entry, screenFromUv, c, blend, cover ? &*cover : nullptr);
    return;
  }
  const TextureCache::Entry* held = holding(entry, screenFromUv, source);
  if (!held) return;
  // A texture of part of the raster is drawn over that part of the quad; the rest lies off the
  // output.
  const SDL_Rect part = held->part.w > 0 ? held->part : SDL_Rect{0, 0, held->width, held->height};
  const float w = static_cast<float>(held->width), h = static_cast<float>(held->height);
  const float u0 = static_cast<float>(part.x) / w, u1 = static_cast<float>(part.x + part.w) / w;
  const float v0 = static_cast<float>(part.y) / h, v1 = static_cast<float>(part.y + part.h) / h;
  const Vec2 at[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // The texture may be padded past the part: its texels only.
  const float su = static_cast<float>(part.w) / static_cast<float>(std::max(held->textureWidth, part.w));
  const float sv = static_cast<float>(part.h) / static_cast<float>(std::max(held->textureHeight, part.h));
  const Vec2 uv[4] = {{0.0f, 0.0f}, {su, 0.0f}, {su, sv}, {0.0f, sv}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = screenFromUv.apply(at[i]);
    v[i] = {{p.x, p.y}, c, {uv[i].x, uv[i].y}};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  queue_.geometry(held->texture, blend, SDL_ScaleModeLinear, v, indices, cover ? &*cover : nullptr);
}

// Tests the upright rectangle around the four mapped corners, so a rotated box near a screen
// corner may count as visible when it is not. A box that touches the edge counts as visible. The
// condition is negated so that corners that are NaN, which fail every comparison, count as off
// screen.
bool Renderer2D::offScreen(const Affine2& screenFromBox) const {
  const Vec2 corners[4] = {screenFromBox.apply({0, 0}), screenFromBox.apply({1, 0}), screenFromBox.apply({1, 1}),
                           screenFromBox.apply({0, 1})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return !(x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(width_) && y0 <= static_cast<float>(height_));
}

bool Renderer2D::needsRaster(const SpriteDef& sprite, const Affine2& worldTransform) const {
  const Affine2 screenFromBox = view_.screenFromWorld() * worldTransform * boxOf(sprite);
  return !offScreen(screenFromBox) && !(flatFill(sprite) && coversOutput(screenFromBox));
}

bool Renderer2D::coversOutput(const Affine2& screenFromUv) const {
  const Affine2 uvFromScreen = screenFromUv.inverse();
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
    const Vec2 uv = uvFromScreen.apply(corner);
    if (!(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f)) return false;
  }
  return true;
}

// A flat sprite over the whole output needs no raster: a full-screen dim stretched from a unit
// square would take the largest raster there is (64 MB) for one colour. (One whose edges show
// keeps its raster, whose edges are anti-aliased.)
void Renderer2D::drawFlatQuad(const Affine2& screenFromUv, Color color) {
  if (!(color.a > 0.0f)) return;
  // The quad cut to the output with a pixel to spare, so that no corner is a huge number for
  // the triangle fill; what it covers on the output is unchanged.
  std::vector<Vec2> poly = {screenFromUv.apply({0, 0}), screenFromUv.apply({1, 0}), screenFromUv.apply({1, 1}),
                            screenFromUv.apply({0, 1})};
  std::vector<Vec2> next;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  const auto cut = [&](auto inside, auto meet) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(a)) next.push_back(a);
      if (inside(a) != inside(b)) next.push_back(meet(a, b));
    }
    poly.swap(next);
  };
  const auto along = [](Vec2 a, Vec2 b, float t) { return Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
  for (const float edge : {-1.0f, w + 1.0f}) {
    const bool low = edge < 0;
    cut([&](Vec2 p) { return low ? p.x >= edge : p.x <= edge; },
        [&](Vec2 a, Vec2 b) { return along(a, b, (edge - a.x) / (b.x - a.x)); });
  }
  for (const float edge : {-1.0f, h + 1.0f}) {
    const bool low = edge < 0;
    cut([&](Vec2 p) { return low ? p.y >= edge : p.y <= edge; },
        [&](Vec2 a, Vec2 b) { return along(a, b, (edge - a.y) / (b.y - a.y)); });
  }
  if (poly.size() < 3) return;
  const SDL_Color c = sdlColor(color);
  scratch_.clear();
  for (const Vec2 p : poly) scratch_.vertices.push_back({{p.x, p.y}, c, {0.0f, 0.0f}});
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) scratch_.indices.insert(scratch_.indices.end(), {0, i, i + 1});
  if (target_) {
    drawMesh(scratch_);
    return;
  }
  const bool opaque = c.a == 255;
  if (softwareTriangles_ && !opaque) {
    drawMesh(scratch_);
    return;
  }
  const std::optional<SDL_Rect> cover = opaque ? pixelsWhollyInside(screenFromUv) : std::nullopt;
  queue_.geometry(nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear, scratch_.vertices,
                  scratch_.indices, cover ? &*cover : nullptr);
}

void Renderer2D::drawTexturedPieces(const TextureCache::Entry& entry, const Affine2& screenFromUv, SDL_Color color,
                                    SDL_BlendMode blend, const SDL_Rect* cover) {
  pieces_.clear();
  const ScreenRect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  if (!appendTexturedPieces(pieces_, screenFromUv, entry.width, entry.height, color, screen)) {
    warnOnce("render: a sprite too large for the software renderer is not drawn");
    return;
  }
  queue_.geometry(entry.texture, blend, SDL_ScaleModeLinear, pieces_.vertices, pieces_.indices, cover);
}

void Renderer2D::drawSprite(const SpriteDef& sprite, const Affine2& worldTransform, Color tint, bool flipX,
                            bool flipY) {
  if (tint.a <= 0.0f || sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return;
  const float ppu = view_.pixelsPerUnit() * worldTransform.maxScale();
  if (!(ppu > 0.0f) || !std::isfinite(ppu)) return;
  // Texture (0, 0)..(1, 1), y down, to sprite units about the pivot; a flip
  // mirrors about the pivot.
  const float sx = flipX ? -1.0f : 1.0f;
  const float sy = flipY ? -1.0f : 1.0f;
  const Affine2 localFromUv{{sprite.size.x * sx, 0.0f},
                            {0.0f, -sprite.size.y * sy},
                            {-sprite.pivot.x * sprite.size.x * sx, (1.0f - sprite.pivot.y) * sprite.size.y * sy}};
  const Affine2 screenFromUv = view_.screenFromWorld() * worldTransform * localFromUv;
  // Panels parked far out of view are drawn every frame: they need no texture.
  if (offScreen(screenFromUv)) return;
  if (const std::optional<Color> fill = flatFill(sprite); fill && coversOutput(screenFromUv)) {
    drawFlatQuad(screenFromUv, {fill->r * tint.r, fill->g * tint.g, fill->b * tint.b, fill->a * tint.a});
    return;
  }
  RasterRequest request;
  const TextureCache::Entry* entry = spriteTexture(sprite, ppu, &request, &screenFromUv);
  if (!entry) return;
  drawTexturedQuad(*entry, screenFromUv, tint, &request);
}

void Renderer2D::drawImage(const SpriteDef& sprite, const ScreenRect& rect, Color tint) {
  if (tint.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return;
  const Affine2 screenFromUv{{rect.width, 0.0f}, {0.0f, rect.height}, {rect.x, rect.y}};
  if (offScreen(screenFromUv)) return;
  if (const std::optional<Color> fill = flatFill(sprite); fill && coversOutput(screenFromUv)) {
    drawFlatQuad(screenFromUv, {fill->r * tint.r, fill->g * tint.g, fill->b * tint.b, fill->a * tint.a});
    return;
  }
  const float ppu = std::max(rect.width / sprite.size.x, rect.height / sprite.size.y);
  RasterRequest request;
  const TextureCache::Entry* entry = spriteTexture(sprite, ppu, &request, &screenFromUv);
  if (!entry) return;
  drawTexturedQuad(*entry, screenFromUv, tint, &request);
}

// Finds or renders the text as a texture that already holds its fill and outline colours. Null
// means nothing to draw: empty text, no font library, a size that is not positive, or a failed
// render. drawText and measureText both go through here, so measuring a text and then drawing it
// renders it once.
const TextureCache::Entry* Renderer2D::textTexture(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty() || !ttfReady_ || !(style.size > 0.0f)) return nullptr;
  const int px = std::clamp(static_cast<int>(std::lround(style.size)), 1, kMaxTextPx);
  const int outline = std::isfinite(style.outlineWidth)
                          ? std::clamp(static_cast<int>(std::lround(style.outlineWidth)), 0, kMaxTextOutlinePx)
                          : 0;
  Color fill = style.color;
  fill.a = 1.0f;  // text alpha is applied when drawing, so fades reuse the texture
  // Lines of a multi-line text line up as the text is aligned.
  const int lineAlign = style.hAlign == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                        : style.hAlign == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT;
  std::string key(utf8);
  // The zero byte separates the text from the style bytes. The size takes two bytes because it can
  // pass 255: 300 is stored as 44 and 1. What changes the pixels must be part of the key, or two
  // styles would share a texture.
  key.push_back('\0');
  key.append({static_cast<char>(style.bold), static_cast<char>(px & 0xff), static_cast<char>(px >> 8),
              static_cast<char>(outline), static_cast<char>(lineAlign)});
  appendColorKey(key, fill);
  if (outline > 0) appendColorKey(key, style.outlineColor);
  if (const auto* hit = texts_.find(key, frame_)) return hit;

  TTF_Font* font = fonts_.get(style.bold, px, 0);
  if (!font) return nullptr;
  const std::string text(utf8);
  // The alignment is stored in the font, which the font cache hands out again for other texts, so
  // it is set before each render.
  TTF_SetFontWrappedAlign(font, lineAlign);
  // A wrap width of 0 breaks lines only at newlines.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), sdlColor(fill), 0);
  if (surface && outline > 0) {
    // The outline is the same text rendered with an outlined font, with the fill laid on top. The
    // outlined glyphs start that many pixels further out on the left and top, so the fill is
    // shifted by the outline width both ways. If this step fails, the text is kept without its
    // outline.
    TTF_Font* outlined = fonts_.get(style.bold, px, outline);
    if (outlined) TTF_SetFontWrappedAlign(outlined, lineAlign);
    SDL_Surface* back =
        outlined ? TTF_RenderUTF8_Blended_Wrapped(outlined, text.c_str(), sdlColor(style.outlineColor), 0) : nullptr;
    if (back) {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_Rect at{outline, outline, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, back, &at);
      SDL_FreeSurface(surface);
      surface = back;
    }
  }
  if (!surface) {
    warnOnce(std::string("render: cannot render text: ") + TTF_GetError());
    return nullptr;
  }
  ++textRenders_;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    warnOnce(std::string("render: cannot create text texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // The cache now owns the texture; endFrame drops it once it has gone unused for textKeepFrames
  // frames.
  return texts_.insert(key, texture, frame_);
}

void Renderer2D::drawText(std::string_view utf8, const TextStyle& style, Vec2 position) {
  if (style.color.a <= 0.0f) return;
  const TextureCache::Entry* entry = textTexture(utf8, style);
  if (!entry) return;
  // Whole pixels keep the glyphs sharp.
  const SDL_Rect dst{static_cast<int>(std::lround(position.x - alignFactor(style.hAlign) * entry->width)),
                     static_cast<int>(std::lround(position.y - alignFactor(style.vAlign) * entry->height)),
                     entry->width, entry->height};
  if (!target_) {
    queue_.copy(entry->texture, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, {255, 255, 255, toByte(style.color.a)},
                dst, false);
    return;
  }
  SDL_SetTextureAlphaMod(entry->texture, toByte(style.color.a));
  SDL_RenderCopy(renderer_, entry->texture, nullptr, &dst);
}

void Renderer2D::drawTextWorld(std::string_view utf8, const TextStyle& styleInWorldUnits, Vec2 worldPosition) {
  TextStyle style = styleInWorldUnits;
  const float ppu = view_.pixelsPerUnit();
  // Turns units into pixels: a size of 0.5 at 64 pixels per unit becomes 32. While the view zooms,
  // each new whole pixel size needs a texture of its own.
  style.size *= ppu;
  style.outlineWidth *= ppu;
  drawText(utf8, style, view_.worldToScreen(worldPosition));
}

// Measures by rendering, so the size is that of the texture with its outline included. Text that
// cannot be rendered measures as zero.
Vec2 Renderer2D::measureText(std::string_view utf8, const TextStyle& style) {
  const TextureCache::Entry* entry = textTexture(utf8, style);
  return entry ? Vec2{static_cast<float>(entry->width), static_cast<float>(entry->height)} : Vec2{};
}

void Renderer2D::drawMesh(const Mesh2D& mesh) {
  if (mesh.indices.empty()) return;
  if (target_) {
    SDL_RenderFlush(renderer_);
    if (!stillMeshes_.draw(target_, mesh, frame_)) fillMesh(target_, mesh);
    return;
  }
  // An unchanged large mesh is kept filled and blended from its box: SDL's software renderer
  // fills a blended triangle slowly (the training room's joystick and panels took most of its
  // frame), and on Mesa's software GL the training room's frame at 2340x1080 measured 1.5 ms
  // faster with the joystick's discs blended from their boxes.
  if (const auto shown = windowStills_.findMesh(mesh, width_, height_, frame_)) {
    // On OpenGL through its outline, so that the clear corners of a disc's box are not
    // blended (with culling off, the reference frame, the box whole).
    if (!shown->outline.empty() && !softwareTriangles_ && queue_.culling()) {
      queue_.geometry(shown->texture, SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, shown->outline,
                      shown->outlineIndices);
      ++meshOutlines_;
      return;
    }
    queue_.copy(shown->texture, shown->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest,
                {255, 255, 255, 255}, shown->box, shown->opaque);
    return;
  }
  queue_.geometry(nullptr, SDL_BLENDMODE_BLEND, SDL_ScaleModeLinear, mesh.vertices, mesh.indices);
}

void Renderer2D::flushQueue() const {
  if (target_ || queue_.empty()) return;
  if (!queue_.submit(renderer_)) warnOnce(std::string("render: drawing the frame failed: ") + SDL_GetError());
  lastQueueStats_ = queue_.lastStats();
}

void Renderer2D::drawLine(std::span<const Vec2> worldPoints, float width, Color color) {
  if (color.a <= 0.0f || worldPoints.size() < 2) return;
  std::vector<Vec2> screen;
  screen.reserve(worldPoints.size());
  for (const Vec2 p : worldPoints) screen.push_back(view_.worldToScreen(p));
  // One buffer serves lines and rectangles, so each user clears it first and draws it before
  // returning.
  scratch_.clear();
  appendPolyline(scratch_, screen, width * view_.pixelsPerUnit(), color);
  drawMesh(scratch_);
}

void Renderer2D::drawRect(const ScreenRect& rect, Color color, const std::optional<Shadow>& shadow) {
  drawRoundedRect(rect, 0.0f, color, shadow);
}

void Renderer2D::drawRoundedRect(const ScreenRect& rect, float cornerRadius, Color color,
                                 const std::optional<Shadow>& shadow) {
  scratch_.clear();
  // The shadow goes into the same mesh ahead of the shape, so it lies underneath and both take one
  // draw call. With a transparent colour the shadow can still be drawn alone.
  if (shadow && shadow->color.a > 0.0f) {
    const ScreenRect moved{rect.x + shadow->offset.x, rect.y + shadow->offset.y, rect.width, rect.height};
    appendRoundedRect(scratch_, moved, cornerRadius, shadow->color, std::max(shadow->blur, 1.0f));
  }
  if (color.a > 0.0f) appendRoundedRect(scratch_, rect, cornerRadius, color);
  drawMesh(scratch_);
}

namespace {

// The reason goes both to the log and to the caller, who answers with it.
bool savePngFailed(std::string* why, const std::string& reason) {
  logLine("render: savePng: " + reason);
  if (why) *why = reason;
  return false;
}

}  // namespace

bool Renderer2D::savePng(const std::string& path, std::string* why) const {
  flushQueue();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return savePngFailed(why, std::string("cannot allocate: ") + SDL_GetError());
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) savePngFailed(why, std::string("cannot read pixels: ") + SDL_GetError());
  if (ok) ok = writePng(shot, path, why);
  SDL_FreeSurface(shot);
  return ok;
}

// IMG_SavePNG leaves the final flush unchecked, so a full disk would pass for a saved file:
// the file is ours to flush and close.
bool Renderer2D::writePng(SDL_Surface* shot, const std::string& path, std::string* why) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return savePngFailed(why, "cannot write " + path + ": " + std::strerror(errno));
  SDL_RWops* rw = SDL_RWFromFP(f, SDL_FALSE);
  bool ok = savePngRW(shot, rw, true) == 0;
  if (!ok) savePngFailed(why, "cannot write " + path + ": " + SDL_GetError());
  const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
  const int err = errno;
  const bool closed = std::fclose(f) == 0;
  if (ok && (!flushed || !closed)) ok = savePngFailed(why, "cannot write " + path + ": " + std::strerror(flushed ? errno : err));
  return ok;
}

Rgba8 Renderer2D::readPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  flushQueue();
  std::uint8_t p[4] = {0, 0, 0, 0};
  const SDL_Rect one{x, y, 1, 1};
  if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return {};
  return {p[0], p[1], p[2], p[3]};
}

void Renderer2D::drawStaticLayer(std::uint64_t id, std::uint64_t signature, std::span<const LayerSprite> sprites,
                                 std::optional<Color> under) {
  if (steadyScaleFrames_ < kLayerSteadyFrames) {
    // The scale is changing: tiles made now would be thrown away next frame.
    for (const LayerSprite& s : sprites)
      if (s.sprite) drawSprite(*s.sprite, s.world, s.tint, s.flipX, s.flipY);
    return;
  }
  if (target_) {
    drawOffscreenLayer(id, signature, sprites, under);
    return;
  }
  const float ppu = view_.pixelsPerUnit();
  const Affine2 screenFromWorld = view_.screenFromWorld();
  const Vec2 offset = screenFromWorld.translation;
  // A window rounds the layer to whole pixels and keeps its tiles.
  const Vec2 subpixel{};
  const Vec2 shift{std::round(offset.x), std::round(offset.y)};
  StaticLayer& layer = layers_[id];
  const bool sameUnder = layer.under.has_value() == under.has_value() &&
                         (!under || (sdlColor(*layer.under).r == sdlColor(*under).r &&
                                     sdlColor(*layer.under).g == sdlColor(*under).g &&
                                     sdlColor(*layer.under).b == sdlColor(*under).b));
  if (layer.ppu != ppu || !(layer.subpixel == subpixel) || !sameUnder || layer.sprites.empty())
    resetLayer(layer, signature, ppu, subpixel, sprites, under);
  else if (layer.signature != signature)
    refreshLayer(layer, signature, sprites);
  layer.lastFrame = frame_;
  const int tx0 = static_cast<int>(std::floor(-shift.x / kTileSide));
  const int ty0 = static_cast<int>(std::floor(-shift.y / kTileSide));
  const int tx1 = static_cast<int>(std::floor((static_cast<float>(width_) - 1 - shift.x) / kTileSide));
  const int ty1 = static_cast<int>(std::floor((static_cast<float>(height_) - 1 - shift.y) / kTileSide));
  // The tiles never overlap: every copy of the layer goes before its blends, so that SDL sends
  // the copies from one atlas page as one call, and the blends too.
  std::vector<std::pair<int, int>> missing;
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      LayerTile& tile = layer.tiles[{tx, ty}];
      if (tile.lastFrame == 0) missing.push_back({tx, ty});
      tile.lastFrame = frame_;
    }
  buildLayerTiles(layer, missing);
  std::vector<std::pair<const LayerTile*, SDL_Point>> shown;
  for (int ty = ty0; ty <= ty1; ++ty) {
    for (int tx = tx0; tx <= tx1; ++tx) {
      const LayerTile& tile = layer.tiles[{tx, ty}];
      if (tile.empty || !tile.texture) continue;
      shown.push_back({&tile, {static_cast<int>(shift.x) + tx * kTileSide, static_cast<int>(shift.y) + ty * kTileSide}});
    }
  }
  for (const bool opaqueParts : {true, false})
    for (const auto& [tile, at] : shown) queueTile(*tile, at.x, at.y, opaqueParts);
}

void Renderer2D::drawOffscreenLayer(std::uint64_t id, std::uint64_t signature, std::span<const LayerSprite> sprites,
                                    std::optional<Color> under) {
  const float ppu = view_.pixelsPerUnit();
  const Vec2 offset = view_.screenFromWorld().translation;
  if (offscreenLayers_.stale(id, signature, ppu, under, offset)) {
    std::vector<OffscreenLayers::Member> members;
    members.reserve(sprites.size());
    for (const LayerSprite& s : sprites) {
      if (!(s.sprite && s.sprite->size.x > 0 && s.sprite->size.y > 0 && s.tint.a > 0)) continue;
      const SpriteDef& def = *s.sprite;
      const float sx = s.flipX ? -1.0f : 1.0f, sy = s.flipY ? -1.0f : 1.0f;
      const Affine2 localFromUv{{def.size.x * sx, 0.0f},
                                {0.0f, -def.size.y * sy},
                                {-def.pivot.x * def.size.x * sx, (1.0f - def.pivot.y) * def.size.y * sy}};
      members.push_back({s.world * localFromUv, rasterRequest(def, ppu * s.world.maxScale()), s.tint});
    }
    offscreenLayers_.reset(id, signature, ppu, offset, under, std::move(members));
  }
  SDL_RenderFlush(renderer_);
  offscreenLayers_.draw(target_, id, offset, frame_);
}

void Renderer2D::resetLayer(StaticLayer& layer, std::uint64_t signature, float ppu, Vec2 subpixel,
                            std::span<const LayerSprite> sprites, std::optional<Color> under) {
  dropLayerTextures(layer);
  layer = StaticLayer{};
  layer.signature = signature;
  layer.ppu = ppu;
  layer.subpixel = subpixel;
  layer.under = under;
  if (under) layer.under->a = 1.0f;
  placeLayerSprites(layer, sprites);
}

// Sprites settle into a layer and leave it one at a time (a prop coming to rest, a fighter
// getting up): only the tiles whose own sprites changed are made again, not the whole layer.
void Renderer2D::refreshLayer(StaticLayer& layer, std::uint64_t signature, std::span<const LayerSprite> sprites) {
  layer.signature = signature;
  placeLayerSprites(layer, sprites);
  for (auto tile = layer.tiles.begin(); tile != layer.tiles.end();) {
    if (tileMembersLook(layer, tileMembers(layer, tile->first.first, tile->first.second)) == tile->second.membersLook) {
      ++tile;
      continue;
    }
    dropLayerTile(tile->second);
    tile = layer.tiles.erase(tile);
  }
  // Rasters of sprites gone from the layer.
  std::set<std::uint64_t> used;
  for (const RasterRequest& r : layer.requests) used.insert(layerImageKey(r));
  std::erase_if(layer.images, [&used](const auto& image) { return !used.count(image.first); });
}

void Renderer2D::placeLayerSprites(StaticLayer& layer, std::span<const LayerSprite> sprites) {
  layer.sprites.clear();
  layer.requests.clear();
  layer.bounds.clear();
  layer.looks.clear();
  const float ppu = layer.ppu;
  const Affine2 layerFromWorld{{ppu, 0.0f}, {0.0f, -ppu}, layer.subpixel};
  for (const LayerSprite& s : sprites) {
    if (!(s.sprite && s.sprite->size.x > 0 && s.sprite->size.y > 0 && s.tint.a > 0)) continue;
    const SpriteDef& def = *s.sprite;
    const float sx = s.flipX ? -1.0f : 1.0f, sy = s.flipY ? -1.0f : 1.0f;
    const Affine2 localFromUv{{def.size.x * sx, 0.0f},
                              {0.0f, -def.size.y * sy},
                              {-def.pivot.x * def.size.x * sx, (1.0f - def.pivot.y) * def.size.y * sy}};
    LayerSprite placed = s;
    placed.world = layerFromWorld * s.world * localFromUv;
    const Vec2 corners[4] = {placed.world.apply({0, 0}), placed.world.apply({1, 0}), placed.world.apply({1, 1}),
                             placed.world.apply({0, 1})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2 c : corners) {
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    layer.sprites.push_back(placed);
    layer.requests.push_back(rasterRequest(def, ppu * s.world.maxScale()));
    layer.bounds.push_back({x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2});
    layer.looks.push_back(spriteLook(layer.requests.back(), placed));
  }
  // An empty layer still counts as made (an opaque one shows its colour).
  if (layer.sprites.empty()) layer.sprites.push_back({});
}

std::vector<size_t> Renderer2D::tileMembers(const StaticLayer& layer, int tx, int ty) {
  const float left = static_cast<float>(tx * kTileSide), top = static_cast<float>(ty * kTileSide);
  std::vector<size_t> members;
  for (size_t i = 0; i < layer.requests.size(); ++i) {
    const ScreenRect& b = layer.bounds[i];
    if (b.x >= left + kTileSide || b.y >= top + kTileSide || b.x + b.width <= left || b.y + b.height <= top) continue;
    members.push_back(i);
  }
  return members;
}

std::uint64_t Renderer2D::tileMembersLook(const StaticLayer& layer, const std::vector<size_t>& members) {
  std::uint64_t look = members.size();
  for (const size_t i : members) look = hashMix(look, layer.looks[i]);
  return look;
}

// A frame that meets new tiles (the layer's first, or a few after a change) composes them on a
// few threads: the rasters they need are fetched first, then each tile's pixels are drawn and
// looked over apart, and the textures made here, in order.
void Renderer2D::buildLayerTiles(StaticLayer& layer, const std::vector<std::pair<int, int>>& at) {
  std::vector<std::vector<size_t>> members(at.size());
  std::vector<RasterRequest> missing;
  std::set<std::uint64_t> asked;
  for (size_t k = 0; k < at.size(); ++k) {
    members[k] = tileMembers(layer, at[k].first, at[k].second);
    layer.tiles[at[k]].membersLook = tileMembersLook(layer, members[k]);
    for (const size_t i : members[k]) {
      const std::uint64_t key = layerImageKey(layer.requests[i]);
      if (!layer.images.count(key) && asked.insert(key).second) missing.push_back(layer.requests[i]);
    }
  }
  RasterStore::shared().prepare(missing);
  // The members' rasters as premultiplied pixels, converted on the threads too (a layer's
  // mountains and hills are millions of pixels each); the threads below only read them.
  std::vector<std::shared_ptr<const Image>> rasters;
  for (const RasterRequest& r : missing) rasters.push_back(RasterStore::shared().get(r));
  std::vector<PremultipliedImage> converted(missing.size());
  runInParallel(missing.size(), kTileThreads, [&](size_t m) { converted[m] = PremultipliedImage::from(*rasters[m]); });
  for (size_t m = 0; m < missing.size(); ++m)
    layer.images.emplace(layerImageKey(missing[m]), std::move(converted[m]));
  // SDL's surfaces are made and freed here: SDL keeps their pixel formats in a list of its own.
  std::vector<ComposedTile> made(at.size());
  std::vector<SDL_Surface*> surfaces(at.size(), nullptr);
  for (size_t k = 0; k < at.size(); ++k) {
    if (members[k].empty() && !layer.under) continue;  // nothing of the layer falls on it
    surfaces[k] = clearTile(layer, made[k].pixels);
    if (!surfaces[k]) warnOnce(std::string("render: cannot make a layer tile: ") + SDL_GetError());
  }
  runInParallel(at.size(), kTileThreads, [&](size_t k) {
    if (surfaces[k]) composeTile(layer, at[k].first, at[k].second, members[k], surfaces[k], made[k]);
  });
  for (size_t k = 0; k < at.size(); ++k) {
    if (!surfaces[k]) continue;
    SDL_FreeSurface(surfaces[k]);
    finishTile(layer.tiles[at[k]], made[k]);
  }
}

SDL_Surface* Renderer2D::clearTile(const StaticLayer& layer, PremultipliedImage& pixels) {
  pixels.width = pixels.height = kTileSide;
  std::uint32_t fill = 0;
  if (layer.under) {
    const SDL_Color c = sdlColor(*layer.under);
    fill = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  pixels.pixels.assign(static_cast<size_t>(kTileSide) * kTileSide, fill);
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), kTileSide, kTileSide, 32, kTileSide * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

void Renderer2D::composeTile(const StaticLayer& layer, int tx, int ty, const std::vector<size_t>& members,
                             SDL_Surface* surface, ComposedTile& out) const {
  const float left = static_cast<float>(tx * kTileSide), top = static_cast<float>(ty * kTileSide);
  const Affine2 tileFromLayer{{1.0f, 0.0f}, {0.0f, 1.0f}, {-left, -top}};
  PremultipliedImage& pixels = out.pixels;
  for (const size_t i : members) {
    const PremultipliedImage& image = layer.images.at(layerImageKey(layer.requests[i]));
    const Affine2 uvFromTexel{{1.0f / static_cast<float>(image.width), 0.0f},
                              {0.0f, 1.0f / static_cast<float>(image.height)}, {}};
    drawImageAffine(surface, image, tileFromLayer * layer.sprites[i].world * uvFromTexel, layer.sprites[i].tint);
  }
  // Sprite boxes reach past their art: a tile can be touched and still show nothing, or be
  // covered all over, which copies it without blending.
  const auto alphaIs = [&pixels](std::uint32_t a) {
    return std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [a](std::uint32_t p) { return p >> 24 == a; });
  };
  out.empty = !layer.under && (members.empty() || alphaIs(0));
  if (out.empty) return;
  snapNearlyOpaque(pixels);
  out.opaque = layer.under.has_value() || alphaIs(255);
  out.parts = out.opaque ? std::vector<TilePart>{{{0, 0, kTileSide, kTileSide}, true}} : tileParts(pixels);
  if (!out.opaque) out.solid = solidCells(pixels);
  if (!softwareTriangles_)
    for (TilePart& part : out.parts) {
      if (!part.opaque) continue;
      const std::uint32_t first = pixels.pixels[static_cast<size_t>(part.src.y) * kTileSide + part.src.x];
      bool same = true;
      for (int y = part.src.y; same && y < part.src.y + part.src.h; ++y) {
        const std::uint32_t* row = pixels.pixels.data() + static_cast<size_t>(y) * kTileSide;
        same = std::all_of(row + part.src.x, row + part.src.x + part.src.w, [first](std::uint32_t p) { return p == first; });
      }
      part.flat = same;
      part.color = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8), static_cast<Uint8>(first), 255};
    }
}

void Renderer2D::finishTile(LayerTile& tile, ComposedTile& made) {
  ++layerTilesBuilt_;
  tile.empty = made.empty;
  if (tile.empty) return;
  tile.parts = std::move(made.parts);
  tile.solid = std::move(made.solid);
  if (softwareTriangles_ || !placeInAtlas(tile, made.pixels))
    tile.texture = uploadPremultiplied(renderer_, made.pixels, made.opaque);
  if (!tile.texture) warnOnce(std::string("render: cannot create a layer texture: ") + SDL_GetError());
}

// Rows grouped into bands: clear rows are dropped, solid ones (every pixel opaque) copied
// without blending, the rest blended and cut to the columns their art reaches. Short bands
// join the blended ones around them.
std::vector<Renderer2D::TilePart> Renderer2D::tileParts(const PremultipliedImage& image) {
  enum Kind { Clear, Solid, Mixed };
  const int w = image.width, h = image.height;
  std::vector<Kind> kind(static_cast<size_t>(h));
  std::vector<int> left(static_cast<size_t>(h), w), right(static_cast<size_t>(h), -1);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * w;
    bool solid = true;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = row[x] >> 24;
      solid = solid && a == 255;
      if (a == 0) continue;
      left[y] = std::min(left[y], x);
      right[y] = x;
    }
    kind[y] = right[y] < 0 ? Clear : solid ? Solid : Mixed;
  }
  // Runs of one kind; a short clear or solid run becomes blended.
  const auto runEnd = [&kind, h](int y) {
    int end = y + 1;
    while (end < h && kind[end] == kind[y]) ++end;
    return end;
  };
  for (int y = 0; y < h;) {
    const int end = runEnd(y);
    if (end - y < kMinBandRows && kind[y] != Mixed)
      for (int k = y; k < end; ++k) kind[k] = Mixed;
    y = end;
  }
  std::vector<Renderer2D::TilePart> parts;
  for (int y = 0; y < h;) {
    const int end = runEnd(y);
    if (kind[y] == Solid) parts.push_back({{0, y, w, end - y}, true});
    if (kind[y] == Mixed) {
      int x0 = w, x1 = -1;
      for (int k = y; k < end; ++k) {
        x0 = std::min(x0, left[k]);
        x1 = std::max(x1, right[k]);
      }
      if (x1 >= x0) mixedParts(image, {x0, y, x1 - x0 + 1, end - y}, parts);
    }
    y = end;
  }
  // Copies first, then blends: the parts never overlap, and SDL sends neighbours of one
  // texture and blend mode as one call.
  std::stable_partition(parts.begin(), parts.end(), [](const TilePart& p) { return p.opaque; });
  return parts;
}

// A blended band cut into rows of 32-pixel cells (on the tile's 32-pixel grid) and each row
// across into runs of 32-pixel columns: runs the art leaves clear are dropped, those it covers
// all over copied, the rest blended; a run goes on from the same run of the row above. A
// mountain's slope then leaves most of its band to copies and nothing of its clear sky blended.
void Renderer2D::mixedParts(const PremultipliedImage& image, const SDL_Rect& band, std::vector<TilePart>& parts) {
  constexpr int kCell = 32;
  enum Kind { Clear, Solid, Mixed };
  const size_t first = parts.size();
  const auto add = [&](int x0, int x1, int y0, int y1, Kind kind, size_t above) {
    if (kind == Clear) return;
    for (size_t k = first; k < above; ++k) {
      SDL_Rect& r = parts[k].src;
      if (parts[k].opaque == (kind == Solid) && r.x == x0 && r.w == x1 - x0 && r.y + r.h == y0) {
        r.h += y1 - y0;
        return;
      }
    }
    parts.push_back({{x0, y0, x1 - x0, y1 - y0}, kind == Solid});
  };
  const int end = band.x + band.w;
  for (int y0 = band.y; y0 < band.y + band.h;) {
    const int y1 = std::min(band.y + band.h, (y0 / kCell + 1) * kCell);
    const auto kindOf = [&](int c0, int c1) {
      bool clear = true, solid = true;
      for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        for (int x = c0; x < c1; ++x) {
          const std::uint32_t a = row[x] >> 24;
          clear = clear && a == 0;
          solid = solid && a == 255;
        }
      }
      return clear ? Clear : solid ? Solid : Mixed;
    };
    const size_t above = parts.size();
    int runStart = band.x;
    Kind run = Clear;
    for (int c0 = band.x; c0 < end;) {
      const int c1 = std::min(end, (c0 / kCell + 1) * kCell);
      const Kind k = kindOf(c0, c1);
      if (c0 == band.x) run = k;
      if (k != run) {
        add(runStart, c0, y0, y1, run, above);
        runStart = c0;
        run = k;
      }
      c0 = c1;
    }
    add(runStart, end, y0, y1, run, above);
    y0 = y1;
  }
}

// The tile's opaque parts or its blended ones, each as its own copy; a blended part hides what
// lies under its solid cells.
void Renderer2D::queueTile(const LayerTile& tile, int x, int y, bool opaqueParts) {
  std::vector<SDL_Rect> solid;
  for (const TilePart& part : tile.parts) {
    if (part.opaque != opaqueParts) continue;
    const SDL_Rect dst{x + part.src.x, y + part.src.y, part.src.w, part.src.h};
    // The reference frame copies it.
    if (part.flat && queue_.culling()) {
      queue_.fill(dst, part.color);
      continue;
    }
    const SDL_Rect src{tile.origin.x + part.src.x, tile.origin.y + part.src.y, part.src.w, part.src.h};
    queue_.copy(tile.texture, part.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest,
                {255, 255, 255, 255}, dst, part.opaque, &src);
    if (part.opaque) continue;
    solid.clear();
    for (const SDL_Rect& r : tile.solid) {
      const SDL_Rect on{x + r.x, y + r.y, r.w, r.h};
      SDL_Rect both{};
      if (SDL_IntersectRect(&on, &dst, &both)) solid.push_back(both);
    }
    queue_.addCovers(solid);
  }
}

bool Renderer2D::placeInAtlas(LayerTile& tile, const PremultipliedImage& pixels) {
  constexpr int kPageSide = kAtlasTiles * kTileSide;
  constexpr int kSlots = kAtlasTiles * kAtlasTiles;
  if (maxTextureSide_ > 0 && maxTextureSide_ < kPageSide) return false;
  if (atlasFreeSlots_.empty()) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
    if (!texture) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    auto gone = std::find_if(atlasPages_.begin(), atlasPages_.end(), [](const AtlasPage& p) { return !p.texture; });
    if (gone == atlasPages_.end()) gone = atlasPages_.insert(atlasPages_.end(), AtlasPage{});
    *gone = {texture, 0, frame_};
    const int first = static_cast<int>(gone - atlasPages_.begin()) * kSlots;
    for (int k = 0; k < kSlots; ++k) atlasFreeSlots_.insert(first + k);
  }
  // The lowest free slot, so that tiles gather on the first pages and the last ones empty out.
  const int slot = *atlasFreeSlots_.begin();
  const int cell = slot % kSlots;
  const SDL_Point origin{cell % kAtlasTiles * kTileSide, cell / kAtlasTiles * kTileSide};
  AtlasPage& page = atlasPages_[static_cast<size_t>(slot / kSlots)];
  const std::vector<std::uint32_t> argb = straightArgb(pixels);
  const SDL_Rect at{origin.x, origin.y, pixels.width, pixels.height};
  if (SDL_UpdateTexture(page.texture, &at, argb.data(), pixels.width * 4) != 0) return false;
  atlasFreeSlots_.erase(atlasFreeSlots_.begin());
  ++page.used;
  tile.texture = page.texture;
  tile.origin = origin;
  tile.slot = slot;
  return true;
}

void Renderer2D::dropLayerTile(LayerTile& tile) {
  if (tile.slot >= 0) {
    atlasFreeSlots_.insert(tile.slot);
    AtlasPage& page = atlasPages_[static_cast<size_t>(tile.slot / (kAtlasTiles * kAtlasTiles))];
    if (--page.used == 0) page.emptySince = frame_;
  } else if (tile.texture) {
    SDL_DestroyTexture(tile.texture);
  }
  tile.texture = nullptr;
  tile.slot = -1;
}

void Renderer2D::dropLayerTextures(StaticLayer& layer) {
  for (auto& [at, tile] : layer.tiles) dropLayerTile(tile);
}

size_t Renderer2D::liveAtlasPages() const {
  return static_cast<size_t>(
      std::count_if(atlasPages_.begin(), atlasPages_.end(), [](const AtlasPage& p) { return p.texture; }));
}

// A page left empty for as long as an unseen tile is kept goes, but the last one stays: the
// next layer made would need it again at once.
void Renderer2D::dropEmptyAtlasPages() {
  constexpr int kSlots = kAtlasTiles * kAtlasTiles;
  size_t live = liveAtlasPages();
  for (size_t k = 0; k < atlasPages_.size() && live > 1; ++k) {
    AtlasPage& page = atlasPages_[k];
    if (!page.texture || page.used > 0 || page.emptySince + kTileKeepFrames >= frame_) continue;
    SDL_DestroyTexture(page.texture);
    page = AtlasPage{};
    for (int i = 0; i < kSlots; ++i) atlasFreeSlots_.erase(static_cast<int>(k) * kSlots + i);
    --live;
  }
}

void Renderer2D::dropStaleLayers() {
  for (auto it = layers_.begin(); it != layers_.end();) {
    StaticLayer& layer = it->second;
    if (layer.lastFrame + kLayerKeepFrames < frame_) {
      dropLayerTextures(layer);
      it = layers_.erase(it);
      continue;
    }
    for (auto tile = layer.tiles.begin(); tile != layer.tiles.end();) {
      if (tile->second.lastFrame + kTileKeepFrames >= frame_) {
        ++tile;
        continue;
      }
      dropLayerTile(tile->second);
      tile = layer.tiles.erase(tile);
    }
    ++it;
  }
  dropEmptyAtlasPages();
}

RenderStats Renderer2D::stats() const {
  RenderStats s;
  s.spriteRasterizations = spriteRasterizations_;
  s.spriteTextures = sprites_.size();
  s.spriteTextureBytes = sprites_.bytes();
  s.textRenders = textRenders_;
  s.textTextures = texts_.size();
  s.textTextureBytes = texts_.bytes();
  s.layerTilesBuilt = layerTilesBuilt_;
  s.windowDraws = lastQueueStats_.queued;
  s.windowDrawsHidden = lastQueueStats_.hidden;
  s.windowDrawsClipped = lastQueueStats_.clipped;
  s.windowDrawCalls = lastQueueStats_.calls;
  s.windowFlatFills = lastQueueStats_.flatFills;
  s.windowMeshOutlines = meshOutlines_;
  for (const auto& [id, layer] : layers_) s.layerTiles += layer.tiles.size();
  s.layerAtlasPages = liveAtlasPages();
  s.layerTilesBuilt += offscreenLayers_.tilesBuilt();
  s.layerTiles += offscreenLayers_.tiles();
  return s;
}

void Renderer2D::warnOnce(const std::string& message) const {
  if (warned_.insert(message).second) logLine(message);
}

}  // namespace rb
