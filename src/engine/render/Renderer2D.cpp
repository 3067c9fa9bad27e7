#include "engine/render/Renderer2D.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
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

SDL_Color sdlColor(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

SDL_Texture* uploadImage(SDL_Renderer* renderer, const Image& image) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) return nullptr;
  std::vector<std::uint32_t> argb(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < argb.size(); ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

std::string spriteKey(const SpriteDef& sprite, int bucket) {
  const std::uint64_t hash = contentHash(sprite);
  std::string key(sizeof hash + sizeof bucket, '\0');
  std::memcpy(key.data(), &hash, sizeof hash);
  std::memcpy(key.data() + sizeof hash, &bucket, sizeof bucket);
  return key;
}

void appendColorKey(std::string& key, const Color& c) {
  const SDL_Color s = sdlColor(c);
  key.append({static_cast<char>(s.r), static_cast<char>(s.g), static_cast<char>(s.b), static_cast<char>(s.a)});
}

float alignFactor(HAlign h) { return h == HAlign::Left ? 0.0f : h == HAlign::Center ? 0.5f : 1.0f; }
float alignFactor(VAlign v) { return v == VAlign::Top ? 0.0f : v == VAlign::Middle ? 0.5f : 1.0f; }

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
  return std::unique_ptr<Renderer2D>(new Renderer2D(renderer, window, nullptr, options));
}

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
      sprites_(options.spriteCacheBytes),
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
  sprites_.clear();
  texts_.clear();
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
}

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
  refreshOutputSize();
  const SDL_Color c = sdlColor(clear);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer2D::endFrame() {
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
  const std::uint64_t keep = static_cast<std::uint64_t>(std::max(options_.textKeepFrames, 1));
  if (frame_ > keep) texts_.dropUnusedSince(frame_ - keep);
}

void Renderer2D::setView(Vec2 center, float orthoSize) {
  view_.center = center;
  view_.orthoSize = std::isfinite(orthoSize) && orthoSize > 0.0f ? orthoSize : view_.orthoSize;
}

const TextureCache::Entry* Renderer2D::spriteTexture(const SpriteDef& sprite, float pixelsPerUnit) {
  // Past the largest raster the texture stops, every closer zoom shares one bucket.
  const int maxSide = maxTextureSide_ > 0 ? std::min(maxTextureSide_, kMaxRasterSide) : kMaxRasterSide;
  const float maxPpu = static_cast<float>(maxSide) / std::max(sprite.size.x, sprite.size.y);
  const int bucket = std::min(static_cast<int>(std::ceil(std::log2(pixelsPerUnit) * kBucketsPerOctave - 1e-4f)),
                              static_cast<int>(std::floor(std::log2(maxPpu) * kBucketsPerOctave)));
  const std::string key = spriteKey(sprite, bucket);
  if (const auto* hit = sprites_.find(key, frame_)) return hit;
  const float ppu = std::exp2(static_cast<float>(bucket) / kBucketsPerOctave);
  const Image image = rasterizeSprite(sprite, ppu);
  ++spriteRasterizations_;
  if (target_) return sprites_.insert(key, PremultipliedImage::from(image), frame_);
  SDL_Texture* texture = uploadImage(renderer_, image);
  if (!texture) {
    warnOnce(std::string("render: cannot create sprite texture: ") + SDL_GetError());
    return nullptr;
  }
  return sprites_.insert(key, texture, frame_);
}

void Renderer2D::drawTexturedQuad(const TextureCache::Entry& entry, const Affine2& screenFromUv, Color tint) {
  if (target_) {
    SDL_RenderFlush(renderer_);
    const Affine2 uvFromTexel{{1.0f / static_cast<float>(entry.width), 0.0f},
                              {0.0f, 1.0f / static_cast<float>(entry.height)}, {}};
    drawImageAffine(target_, entry.pixels, screenFromUv * uvFromTexel, tint);
    return;
  }
  const SDL_Color c = sdlColor(tint);
  const Vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = screenFromUv.apply(uv[i]);
    v[i] = {{p.x, p.y}, c, {uv[i].x, uv[i].y}};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  if (SDL_RenderGeometry(renderer_, entry.texture, v, 4, indices, 6) != 0) {
    warnOnce(std::string("render: SDL_RenderGeometry failed: ") + SDL_GetError());
  }
}

void Renderer2D::drawSprite(const SpriteDef& sprite, const Affine2& worldTransform, Color tint, bool flipX,
                            bool flipY) {
  if (tint.a <= 0.0f || sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return;
  const float ppu = view_.pixelsPerUnit() * worldTransform.maxScale();
  if (!(ppu > 0.0f) || !std::isfinite(ppu)) return;
  const TextureCache::Entry* entry = spriteTexture(sprite, ppu);
  if (!entry) return;
  // Texture (0, 0)..(1, 1), y down, to sprite units about the pivot; a flip
  // mirrors about the pivot.
  const float sx = flipX ? -1.0f : 1.0f;
  const float sy = flipY ? -1.0f : 1.0f;
  const Affine2 localFromUv{{sprite.size.x * sx, 0.0f},
                            {0.0f, -sprite.size.y * sy},
                            {-sprite.pivot.x * sprite.size.x * sx, (1.0f - sprite.pivot.y) * sprite.size.y * sy}};
  drawTexturedQuad(*entry, view_.screenFromWorld() * worldTransform * localFromUv, tint);
}

void Renderer2D::drawImage(const SpriteDef& sprite, const ScreenRect& rect, Color tint) {
  if (tint.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return;
  const float ppu = std::max(rect.width / sprite.size.x, rect.height / sprite.size.y);
  const TextureCache::Entry* entry = spriteTexture(sprite, ppu);
  if (!entry) return;
  drawTexturedQuad(*entry, Affine2{{rect.width, 0.0f}, {0.0f, rect.height}, {rect.x, rect.y}}, tint);
}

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
  key.push_back('\0');
  key.append({static_cast<char>(style.bold), static_cast<char>(px & 0xff), static_cast<char>(px >> 8),
              static_cast<char>(outline), static_cast<char>(lineAlign)});
  appendColorKey(key, fill);
  if (outline > 0) appendColorKey(key, style.outlineColor);
  if (const auto* hit = texts_.find(key, frame_)) return hit;

  TTF_Font* font = fonts_.get(style.bold, px, 0);
  if (!font) return nullptr;
  const std::string text(utf8);
  TTF_SetFontWrappedAlign(font, lineAlign);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), sdlColor(fill), 0);
  if (surface && outline > 0) {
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
  SDL_SetTextureAlphaMod(entry->texture, toByte(style.color.a));
  SDL_RenderCopy(renderer_, entry->texture, nullptr, &dst);
}

void Renderer2D::drawTextWorld(std::string_view utf8, const TextStyle& styleInWorldUnits, Vec2 worldPosition) {
  TextStyle style = styleInWorldUnits;
  const float ppu = view_.pixelsPerUnit();
  style.size *= ppu;
  style.outlineWidth *= ppu;
  drawText(utf8, style, view_.worldToScreen(worldPosition));
}

Vec2 Renderer2D::measureText(std::string_view utf8, const TextStyle& style) {
  const TextureCache::Entry* entry = textTexture(utf8, style);
  return entry ? Vec2{static_cast<float>(entry->width), static_cast<float>(entry->height)} : Vec2{};
}

void Renderer2D::drawMesh(const Mesh2D& mesh) {
  if (mesh.indices.empty()) return;
  if (target_) {
    SDL_RenderFlush(renderer_);
    fillMesh(target_, mesh);
    return;
  }
  if (SDL_RenderGeometry(renderer_, nullptr, mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                         mesh.indices.data(), static_cast<int>(mesh.indices.size())) != 0) {
    warnOnce(std::string("render: SDL_RenderGeometry failed: ") + SDL_GetError());
  }
}

void Renderer2D::drawLine(std::span<const Vec2> worldPoints, float width, Color color) {
  if (color.a <= 0.0f || worldPoints.size() < 2) return;
  std::vector<Vec2> screen;
  screen.reserve(worldPoints.size());
  for (const Vec2 p : worldPoints) screen.push_back(view_.worldToScreen(p));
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
  if (shadow && shadow->color.a > 0.0f) {
    const ScreenRect moved{rect.x + shadow->offset.x, rect.y + shadow->offset.y, rect.width, rect.height};
    appendRoundedRect(scratch_, moved, cornerRadius, shadow->color, std::max(shadow->blur, 1.0f));
  }
  if (color.a > 0.0f) appendRoundedRect(scratch_, rect, cornerRadius, color);
  drawMesh(scratch_);
}

bool Renderer2D::savePng(const std::string& path) const {
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    logLine(std::string("render: savePng: cannot allocate: ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) logLine(std::string("render: savePng: cannot read pixels: ") + SDL_GetError());
  if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
    logLine("render: savePng: cannot write " + path + ": " + IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(shot);
  return ok;
}

Rgba8 Renderer2D::readPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  std::uint8_t p[4] = {0, 0, 0, 0};
  const SDL_Rect one{x, y, 1, 1};
  if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return {};
  return {p[0], p[1], p[2], p[3]};
}

RenderStats Renderer2D::stats() const {
  RenderStats s;
  s.spriteRasterizations = spriteRasterizations_;
  s.spriteTextures = sprites_.size();
  s.spriteTextureBytes = sprites_.bytes();
  s.textRenders = textRenders_;
  s.textTextures = texts_.size();
  s.textTextureBytes = texts_.bytes();
  return s;
}

void Renderer2D::warnOnce(const std::string& message) {
  if (warned_.insert(message).second) logLine(message);
}

}  // namespace rb
