#pragma once
// Textures kept by key, least recently used dropped first once over a byte budget.
// An entry holds an SDL texture or, for our own software drawing, its pixels.
// With `keepRecent`, entries used in this frame or the one before are never dropped for the
// budget: a frame whose textures outgrow it would otherwise make the same ones again every
// frame. The cache then holds more than its budget until the frames need less.
#include <SDL2/SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"

namespace rb {

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    PremultipliedImage pixels;
    int width = 0;
    int height = 0;
    // A window's sprite texture may hold only these texels of the width x height image (the
    // part a first sight of it showed); empty: all of them.
    SDL_Rect part{};
    // The texture's own size, which may exceed the part it holds (a window's sprite textures
    // have a side padded off a power of two, see Renderer2D.cpp).
    int textureWidth = 0;
    int textureHeight = 0;
    size_t bytes = 0;
    std::uint64_t lastUsedFrame = 0;
    bool opaque = false;  // every pixel fully covered: drawn without blending
  };

  explicit TextureCache(size_t budgetBytes, bool keepRecent = false)
      : budgetBytes_(budgetBytes), keepRecent_(keepRecent) {}
  ~TextureCache() {
    clear();
    releaseDropped();
  }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Marks the entry used in `frame`; nullptr when absent.
  const Entry* find(const std::string& key, std::uint64_t frame);
  // Takes ownership of the texture, then drops old entries until the budget holds again (never
  // the new one, so one oversized texture still works; with keepRecent, none of those recent).
  const Entry* insert(const std::string& key, SDL_Texture* texture, std::uint64_t frame, bool opaque = false);
  const Entry* insert(const std::string& key, PremultipliedImage pixels, std::uint64_t frame, bool opaque = false);
  // A texture of `part` only of a width x height image (a part that is all of it is stored as
  // the whole); the texture may be larger than the part.
  const Entry* insertPart(const std::string& key, SDL_Texture* texture, int width, int height, const SDL_Rect& part,
                          std::uint64_t frame, bool opaque);
  // Drops entries not used since `frame`.
  void dropUnusedSince(std::uint64_t frame);
  // Drops old entries until the budget holds, as insert does (with keepRecent, none used in
  // `frame` or the one before); for the end of a frame, the cache taking no new entry then.
  void trim(std::uint64_t frame);
  // Whether recent entries kept (keepRecent) have outgrown the budget.
  bool overBudgetSeen() const { return overBudgetSeen_; }
  void clear();
  // Destroys the textures dropped since the last call. A dropped texture may still be named by
  // draw commands the renderer has queued this frame, so it lives until the frame is presented.
  void releaseDropped();

  size_t size() const { return index_.size(); }
  size_t bytes() const { return bytes_; }
  size_t budgetBytes() const { return budgetBytes_; }

 private:
  using Order = std::list<std::pair<std::string, Entry>>;
  const Entry* add(const std::string& key, Entry entry);
  void erase(Order::iterator it);

  size_t budgetBytes_;
  bool keepRecent_;
  size_t bytes_ = 0;
  bool overBudgetSeen_ = false;
  Order order_;  // most recently used first
  std::unordered_map<std::string, Order::iterator> index_;
  std::vector<SDL_Texture*> dropped_;
};

}  // namespace rb
