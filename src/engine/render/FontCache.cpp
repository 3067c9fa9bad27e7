/*
 * Keeps open fonts in a list ordered by last use: a hit moves to the front, a miss opens the file,
 * and the tail is closed once the list exceeds its limit. The cache owns the returned pointers,
 * which die on eviction or clear().
 */
#include "engine/render/FontCache.h"

#include "engine/core/Log.h"

namespace rb {

FontCache::FontCache(std::string regularPath, std::string boldPath, size_t maxOpen)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)), maxOpen_(maxOpen < 2 ? 2 : maxOpen) {}

TTF_Font* FontCache::get(bool bold, int sizePx, int outlinePx) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->bold == bold && it->sizePx == sizePx && it->outlinePx == outlinePx) {
      open_.splice(open_.begin(), open_, it);
      return open_.front().font;
    }
  }
  // The flag covers the whole face: after one failure no new size is tried, though sizes already
  // open are still found above.
  bool& failed = bold ? failedBold_ : failedRegular_;
  if (failed) return nullptr;
  const std::string& path = bold ? boldPath_ : regularPath_;
  TTF_Font* font = TTF_OpenFont(path.c_str(), sizePx);
  if (!font) {
    failed = true;
    logLine("render: cannot open font " + path + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontOutline(font, outlinePx);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open_.push_front({bold, sizePx, outlinePx, font});
  while (open_.size() > maxOpen_) {
    TTF_CloseFont(open_.back().font);
    open_.pop_back();
  }
  return font;
}

void FontCache::clear() {
  for (const Open& o : open_) TTF_CloseFont(o.font);
  open_.clear();
}

}  // namespace rb
