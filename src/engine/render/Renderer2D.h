#pragma once
// The 2D drawing backend on SDL2's renderer: vector sprites, text, lines and
// interface panels, onto a window or an offscreen surface (no display needed).
#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/FontCache.h"
#include "engine/render/Mesh2D.h"
#include "engine/render/OffscreenLayers.h"
#include "engine/render/RasterStore.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SpriteDef.h"
#include "engine/render/StillMeshes.h"
#include "engine/render/StillSprites.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/render/WindowStills.h"

namespace rb {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct RendererOptions {
  std::string fontPath = kDefaultFontPath;
  std::string boldFontPath = kDefaultBoldFontPath;
  size_t spriteCacheBytes = 96u << 20;
  size_t textCacheBytes = 16u << 20;
  // Text textures not drawn for this many frames are dropped.
  int textKeepFrames = 120;
  bool vsync = true;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  // Pixels for drawText, world units for drawTextWorld.
  float size = 24.0f;
  Color color = Color::white();
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  // Same unit as size; 0 draws no outline.
  float outlineWidth = 0.0f;
  Color outlineColor = Color::black();
  bool bold = true;
};

struct Shadow {
  Vec2 offset{0.0f, 4.0f};
  float blur = 8.0f;
  Color color{0.0f, 0.0f, 0.0f, 0.35f};
};

// One sprite of a static layer, as drawSprite takes it.
struct LayerSprite {
  const SpriteDef* sprite = nullptr;
  Affine2 world;
  Color tint = Color::white();
  bool flipX = false;
  bool flipY = false;
};

struct RenderStats {
  // Sprite textures made for this renderer (the raster may have come from the raster store).
  int spriteRasterizations = 0;
  size_t spriteTextures = 0;
  size_t spriteTextureBytes = 0;
  int textRenders = 0;
  size_t textTextures = 0;
  size_t textTextureBytes = 0;
  int layerTilesBuilt = 0;
  size_t layerTiles = 0;
  size_t layerAtlasPages = 0;  // OpenGL: the atlas pages the layers' tiles share
  // A window's last frame: draws made, those hidden wholly under later opaque ones (not
  // sent), those clipped to the part that shows, the calls SDL got, and of those the parts of
  // kept images filled with their one colour; the kept meshes drawn through their outline.
  int windowDraws = 0;
  int windowDrawsHidden = 0;
  int windowDrawsClipped = 0;
  int windowDrawCalls = 0;
  int windowFlatFills = 0;
  int windowMeshOutlines = 0;
};

class Renderer2D {
 public:
  // Accelerated with vsync when possible, else SDL's software renderer.
  // nullptr on failure (the reason is logged).
  static std::unique_ptr<Renderer2D> createForWindow(SDL_Window* window, const RendererOptions& options = {});
  // Draws into a 32-bit surface in memory; works with no display at all.
  static std::unique_ptr<Renderer2D> createOffscreen(int width, int height, const RendererOptions& options = {});
  ~Renderer2D();
  Renderer2D(const Renderer2D&) = delete;
  Renderer2D& operator=(const Renderer2D&) = delete;

  // Clears to `clear`; picks up a changed output size.
  void beginFrame(Color clear);
  // Shows the frame on a window; for offscreen, finishes the drawing.
  void endFrame();
  // Output size in pixels (for a high-DPI window, real pixels).
  int width() const { return width_; }
  int height() const { return height_; }

  // Camera: world point at the screen centre, half the view height in world units.
  void setView(Vec2 center, float orthoSize);
  const View& view() const { return view_; }
  Vec2 worldToScreen(Vec2 world) const { return view_.worldToScreen(world); }
  Vec2 screenToWorld(Vec2 screen) const { return view_.screenToWorld(screen); }

  // The sprite's pivot goes to the transform's origin; flips mirror about the
  // pivot. The tint multiplies every pixel, alpha too.
  void drawSprite(const SpriteDef& sprite, const Affine2& worldTransform, Color tint = Color::white(),
                  bool flipX = false, bool flipY = false);
  // The sprite's box stretched over a screen rectangle, for interface images.
  void drawImage(const SpriteDef& sprite, const ScreenRect& rect, Color tint = Color::white());

  // UTF-8, '\n' breaks lines; the alignment says which point of the text's box
  // sits at `position` (screen pixels).
  void drawText(std::string_view utf8, const TextStyle& style, Vec2 position);
  // As drawText with style sizes in world units and a world position; stays upright.
  void drawTextWorld(std::string_view utf8, const TextStyle& styleInWorldUnits, Vec2 worldPosition);
  // Size in pixels drawText would cover; (0, 0) for empty text or a missing font.
  Vec2 measureText(std::string_view utf8, const TextStyle& style);

  // Sprites that stay put, drawn as one picture: composed once into tiles at the view's
  // scale and redrawn as a few quads, rebuilt when `signature` (which must change whenever a
  // member does) or the scale changes; while the scale keeps changing (a zoom) they are drawn
  // one by one. `id` names the layer from frame to frame. `under`: the colour the layer lies
  // on when it is the first thing drawn, which makes its tiles opaque.
  void drawStaticLayer(std::uint64_t id, std::uint64_t signature, std::span<const LayerSprite> sprites,
                       std::optional<Color> under);

  // Whether drawing the sprite with this transform takes its raster: some of it lands on the
  // output, and it is not a flat colour over all of it (which is drawn without one).
  bool needsRaster(const SpriteDef& sprite, const Affine2& worldTransform) const;
  // The raster a sprite drawn at this resolution uses.
  RasterRequest rasterRequest(const SpriteDef& sprite, float pixelsPerUnit) const;
  // Makes the missing rasters of the list at once, in parallel (a scene's first frame). The
  // first time on a window, the GL driver sets up the sprites' draw states meanwhile.
  void prepareRasters(std::span<const RasterRequest> requests);
  // Whether presenting waits for the display (a window renderer created with vsync).
  bool hasVsync() const { return vsync_; }

  // A thick line through world points, width in world units.
  void drawLine(std::span<const Vec2> worldPoints, float width, Color color);
  // Interface panels in screen pixels; the shadow is drawn first, behind.
  void drawRect(const ScreenRect& rect, Color color, const std::optional<Shadow>& shadow = std::nullopt);
  void drawRoundedRect(const ScreenRect& rect, float cornerRadius, Color color,
                       const std::optional<Shadow>& shadow = std::nullopt);

  // Writes what has been drawn so far this frame (call before endFrame for a
  // window, whose frame is gone once presented). False on failure, logged.
  // On failure the reason is logged and, given why, handed back.
  bool savePng(const std::string& path, std::string* why = nullptr) const;
  // One pixel of the current frame; transparent black outside it.
  Rgba8 readPixel(int x, int y) const;

  RenderStats stats() const;
  // A window's frame skips what later opaque draws hide wholly, fills the parts of tiles and
  // kept images that are one colour, and sends neighbours that share a texture as one call (all
  // on by default); off, every draw goes to SDL as made: the reference picture.
  void setDrawCulling(bool on) { queue_.setCulling(on); }
  void setDrawBatching(bool on) { queue_.setBatching(on); }
  // For SDL calls of your own; on the offscreen target they run before our next draw.
  SDL_Renderer* sdlRenderer() const { return renderer_; }

 private:
  static bool writePng(SDL_Surface* shot, const std::string& path, std::string* why);
  Renderer2D(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* target, const RendererOptions& options);

  void refreshOutputSize();
  // The sprite rasterised at a resolution of at least `pixelsPerUnit`; `made`, if given, says
  // which raster. `shownThrough`, if given, maps the texture's (0, 0)..(1, 1) onto the output:
  // a large raster new to the window is then uploaded only where it shows.
  const TextureCache::Entry* spriteTexture(const SpriteDef& sprite, float pixelsPerUnit, RasterRequest* made = nullptr,
                                           const Affine2* shownThrough = nullptr);
  const TextureCache::Entry* makeSpriteTexture(const RasterRequest& request, const Affine2* shownThrough);
  // The texels of a width x height raster the output's pixels sample through screenFromUv,
  // with a margin for the filter, within the raster.
  SDL_Rect texelsShown(const Affine2& screenFromUv, int width, int height) const;
  // `entry`, or when it holds only part of its raster and the draw needs more, the whole raster
  // uploaded in its place (`entry` is then gone). nullptr when that upload fails.
  const TextureCache::Entry* holding(const TextureCache::Entry& entry, const Affine2& screenFromUv,
                                     const RasterRequest* source);
  const TextureCache::Entry* textTexture(std::string_view utf8, const TextStyle& style);
  // `screenFromUv` maps the texture's (0, 0)..(1, 1), y down, onto the screen.
  // `source`: the sprite raster the texture holds, which lets a window keep it still (none for text).
  void drawTexturedQuad(const TextureCache::Entry& entry, const Affine2& screenFromUv, Color tint,
                        const RasterRequest* source = nullptr);
  // A flat colour over the parallelogram `screenFromUv` maps (0, 0)..(1, 1) onto: no texture.
  void drawFlatQuad(const Affine2& screenFromUv, Color color);
  // Whether the box (0, 0)..(1, 1) holds the whole output.
  bool coversOutput(const Affine2& screenFromUv) const;
  // Whether the box (0, 0)..(1, 1) lands wholly outside the output.
  bool offScreen(const Affine2& screenFromBox) const;
  // The same through SDL's software renderer, whose triangles must stay small (see Mesh2D.h).
  void drawTexturedPieces(const TextureCache::Entry& entry, const Affine2& screenFromUv, SDL_Color color,
                          SDL_BlendMode blend, const SDL_Rect* cover);

  struct TilePart {
    SDL_Rect src;
    bool opaque;
    // On OpenGL, an opaque part of one colour all over, filled with it instead of copied.
    bool flat = false;
    SDL_Color color{};
  };
  struct LayerTile {
    // Its own texture, or (on OpenGL) its layer's atlas page, the tile at `origin` in it.
    SDL_Texture* texture = nullptr;
    SDL_Point origin{};
    int slot = -1;  // in the layer's atlas; -1: the texture is the tile's own
    bool empty = true;               // nothing of the layer falls on it
    // Window: the tile's bands of rows, each cut to the columns its art reaches; solid bands
    // are copied without blending, clear rows not at all.
    std::vector<TilePart> parts;
    std::vector<SDL_Rect> solid;  // window: tile-local parts the art covers all over
    std::uint64_t membersLook = 0;  // of the sprites falling on it, in order (tileMembersLook)
    std::uint64_t lastFrame = 0;
  };
  struct StaticLayer {
    std::uint64_t signature = 0;
    float ppu = 0;
    Vec2 subpixel;
    std::optional<Color> under;
    // Per sprite: `world` maps its box (0, 0)..(1, 1), y down, onto layer pixels.
    std::vector<LayerSprite> sprites;
    std::vector<RasterRequest> requests;  // per sprite
    std::vector<ScreenRect> bounds;       // per sprite, in layer pixels
    std::vector<std::uint64_t> looks;     // per sprite: what of it shows (raster, place, tint)
    // Rasters by request, fetched only once a tile they fall on is built: members far out of
    // view (parked panels) never cost one.
    std::map<std::uint64_t, PremultipliedImage> images;
    std::map<std::pair<int, int>, LayerTile> tiles;
    std::uint64_t lastFrame = 0;
  };
  // OpenGL: every layer's tiles share atlas pages of 8 x 8 tiles (16 MB each). Mesa's software
  // GL pays tens of microseconds for every draw that binds another texture (the tiles of a page
  // go to SDL as one call) and about 11 ms to make a page, which a layer of its own would pay
  // each time a few sprites settle into a new one.
  struct AtlasPage {
    SDL_Texture* texture = nullptr;  // none: the page was let go, its place free for the next
    int used = 0;                    // slots holding a tile
    std::uint64_t emptySince = 0;    // the frame its last tile left
  };
  // The offscreen target's layers: composed once, shifted with the camera (OffscreenLayers.h).
  void drawOffscreenLayer(std::uint64_t id, std::uint64_t signature, std::span<const LayerSprite> sprites,
                          std::optional<Color> under);
  void resetLayer(StaticLayer& layer, std::uint64_t signature, float ppu, Vec2 subpixel,
                  std::span<const LayerSprite> sprites, std::optional<Color> under);
  void refreshLayer(StaticLayer& layer, std::uint64_t signature, std::span<const LayerSprite> sprites);
  void placeLayerSprites(StaticLayer& layer, std::span<const LayerSprite> sprites);
  // The sprites whose boxes reach tile (tx, ty), in drawing order, and one hash of their looks.
  static std::vector<size_t> tileMembers(const StaticLayer& layer, int tx, int ty);
  static std::uint64_t tileMembersLook(const StaticLayer& layer, const std::vector<size_t>& members);
  // A tile's pixels and what they hold: cleared (clearTile) and finished (finishTile, its
  // texture) on the drawing thread, composed (composeTile) on any.
  struct ComposedTile {
    PremultipliedImage pixels;
    bool empty = true;
    bool opaque = false;
    std::vector<TilePart> parts;
    std::vector<SDL_Rect> solid;
  };
  void buildLayerTiles(StaticLayer& layer, const std::vector<std::pair<int, int>>& at);
  static SDL_Surface* clearTile(const StaticLayer& layer, PremultipliedImage& pixels);
  void composeTile(const StaticLayer& layer, int tx, int ty, const std::vector<size_t>& members, SDL_Surface* surface,
                   ComposedTile& out) const;
  void finishTile(LayerTile& tile, ComposedTile& made);
  void dropLayerTile(LayerTile& tile);
  // Every tile texture of the layer (its atlas slots freed).
  void dropLayerTextures(StaticLayer& layer);
  // The tile's pixels into a free atlas slot (a new page when none is free).
  bool placeInAtlas(LayerTile& tile, const PremultipliedImage& pixels);
  void dropEmptyAtlasPages();
  size_t liveAtlasPages() const;
  void queueTile(const LayerTile& tile, int x, int y, bool opaqueParts);
  static std::vector<TilePart> tileParts(const PremultipliedImage& image);
  static void mixedParts(const PremultipliedImage& image, const SDL_Rect& band, std::vector<TilePart>& parts);
  void dropStaleLayers();
  void drawMesh(const Mesh2D& mesh);
  // Window: sends the held draws to SDL (before present or a read of the frame).
  void flushQueue() const;
  void warnOnce(const std::string& message) const;
  // Has SDL draw nothing visible in each state a first frame's sprites and meshes are drawn
  // in, so that a GL that compiles a pipeline for each state on first use does it now.
  void primeDrawStates();

  SDL_Renderer* renderer_;
  SDL_Window* window_;
  // The offscreen surface; set means sprites and meshes are filled by our own code.
  SDL_Surface* target_;
  RendererOptions options_;
  bool ttfReady_ = false;
  int width_ = 0;
  int height_ = 0;
  int maxTextureSide_ = 0;
  bool vsync_ = false;
  bool primed_ = false;
  // A window on SDL's software renderer: textured quads go to it in pieces.
  bool softwareTriangles_ = false;
  int meshOutlines_ = 0;  // this frame's kept meshes drawn through their outline
  // Frames since the view's scale last changed: static layers wait for a steady scale.
  int steadyScaleFrames_ = 0;
  float lastPpu_ = 0;
  int layerTilesBuilt_ = 0;
  std::map<std::uint64_t, StaticLayer> layers_;
  std::vector<AtlasPage> atlasPages_;
  std::set<int> atlasFreeSlots_;  // page * 64 + the slot in it
  OffscreenLayers offscreenLayers_;
  // Offscreen: large images drawn where they were last frame are copied, not resampled.
  StillSprites stillSprites_;
  // Offscreen: large meshes drawn unchanged (interface discs and panels) are blended from a buffer.
  StillMeshes stillMeshes_;
  // Window: large images drawn where they were last frame are copied 1:1 from their box.
  WindowStills windowStills_;
  View view_;
  std::uint64_t frame_ = 0;
  int spriteRasterizations_ = 0;
  int textRenders_ = 0;
  TextureCache sprites_;
  TextureCache texts_;
  FontCache fonts_;
  // Window: the frame's draws, held until it is presented or read; reading is const.
  mutable DrawQueue queue_;
  mutable DrawQueueStats lastQueueStats_;
  Mesh2D scratch_;
  Mesh2D pieces_;
  mutable std::set<std::string> warned_;
};

}  // namespace rb
