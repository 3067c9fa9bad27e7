/*
 * Pairs a list ordered by last use with a hash index of iterators into it. The insert forms fill
 * an Entry and hand it to add(), which replaces any entry of the same key, counts its bytes and
 * trims; find() moves a hit to the front. Removal goes through erase(), which only queues textures
 * until releaseDropped() destroys them. Returned pointers hold until their entry is erased.
 */
#include "engine/render/TextureCache.h"

namespace rb {

const TextureCache::Entry* TextureCache::find(const std::string& key, std::uint64_t frame) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator in index_ and pointers handed
  // out earlier stay valid.
  order_.splice(order_.begin(), order_, it->second);
  it->second->second.lastUsedFrame = frame;
  return &it->second->second;
}

const TextureCache::Entry* TextureCache::insert(const std::string& key, SDL_Texture* texture, std::uint64_t frame,
                                                bool opaque) {
  Entry entry;
  entry.opaque = opaque;
  entry.texture = texture;
  SDL_QueryTexture(texture, nullptr, nullptr, &entry.width, &entry.height);
  entry.textureWidth = entry.width;
  entry.textureHeight = entry.height;
  entry.lastUsedFrame = frame;
  return add(key, std::move(entry));
}

const TextureCache::Entry* TextureCache::insert(const std::string& key, PremultipliedImage pixels, std::uint64_t frame,
                                                bool opaque) {
  Entry entry;
  entry.opaque = opaque;
  entry.width = pixels.width;
  entry.height = pixels.height;
  entry.pixels = std::move(pixels);
  entry.lastUsedFrame = frame;
  return add(key, std::move(entry));
}

const TextureCache::Entry* TextureCache::insertPart(const std::string& key, SDL_Texture* texture, int width,
                                                    int height, const SDL_Rect& part, std::uint64_t frame, bool opaque) {
  Entry entry;
  entry.opaque = opaque;
  entry.texture = texture;
  entry.width = width;
  entry.height = height;
  if (part.x != 0 || part.y != 0 || part.w != width || part.h != height) entry.part = part;
  SDL_QueryTexture(texture, nullptr, nullptr, &entry.textureWidth, &entry.textureHeight);
  entry.lastUsedFrame = frame;
  return add(key, std::move(entry));
}

const TextureCache::Entry* TextureCache::add(const std::string& key, Entry entry) {
  if (const auto old = index_.find(key); old != index_.end()) erase(old->second);
  const bool part = entry.part.w > 0 && entry.part.h > 0;
  // Four bytes a pixel, counting just the part when there is one: 100 x 50 of a 400 x 300 image
  // counts 20000.
  entry.bytes = static_cast<size_t>(part ? entry.part.w : entry.width) * static_cast<size_t>(part ? entry.part.h : entry.height) * 4;
  bytes_ += entry.bytes;
  order_.emplace_front(key, std::move(entry));
  index_[key] = order_.begin();
  trim(order_.front().second.lastUsedFrame);
  return &order_.front().second;
}

void TextureCache::trim(std::uint64_t frame) {
  // Most recently used first: once the last is recent, all are.
  while (bytes_ > budgetBytes_ && order_.size() > 1) {
    // In frame 10, an entry last used in 9 stays and one from 8 goes.
    if (keepRecent_ && order_.back().second.lastUsedFrame + 1 >= frame) {
      overBudgetSeen_ = true;
      return;
    }
    erase(std::prev(order_.end()));
  }
}

// Relies on the list's order: the first entry from the back that is recent enough ends the loop.
void TextureCache::dropUnusedSince(std::uint64_t frame) {
  while (!order_.empty() && order_.back().second.lastUsedFrame < frame) erase(std::prev(order_.end()));
}

void TextureCache::clear() {
  while (!order_.empty()) erase(order_.begin());
}

void TextureCache::releaseDropped() {
  for (SDL_Texture* t : dropped_) SDL_DestroyTexture(t);
  dropped_.clear();
}

void TextureCache::erase(Order::iterator it) {
  if (it->second.texture) dropped_.push_back(it->second.texture);
  bytes_ -= it->second.bytes;
  // Done before the list node goes, as the key it looks up by lives in that node.
  index_.erase(it->first);
  order_.erase(it);
}

}  // namespace rb
