#pragma once
// Open TrueType fonts by face, pixel size and outline width, a bounded number at once.
#include <SDL2/SDL_ttf.h>

#include <list>
#include <string>

namespace rb {

class FontCache {
 public:
  FontCache(std::string regularPath, std::string boldPath, size_t maxOpen = 32);
  ~FontCache() { clear(); }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // nullptr when the font file cannot be opened (logged once per file).
  // The two most recent fonts stay open until the next call.
  TTF_Font* get(bool bold, int sizePx, int outlinePx);
  void clear();

 private:
  struct Open {
    bool bold;
    int sizePx;
    int outlinePx;
    TTF_Font* font;
  };

  std::string regularPath_;
  std::string boldPath_;
  size_t maxOpen_;
  std::list<Open> open_;  // most recently used first
  bool failedRegular_ = false;
  bool failedBold_ = false;
};

}  // namespace rb
