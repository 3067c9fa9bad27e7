#pragma once
// Made sounds kept between runs, one file per recipe, so a second start plays its music and
// sounds without synthesising them. A file is used only when everything in it checks out (its
// own key, sample rate and count, a checksum of the samples); anything else is ignored and the
// sound is made again.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/Pcm.h"

namespace rb {

// Rises whenever the synthesiser makes different samples from the same recipe.
inline constexpr std::uint32_t kSoundFormatVersion = 1;

class SoundDiskCache {
 public:
  // An empty folder turns the cache off.
  explicit SoundDiskCache(std::string folder = {}) : folder_(std::move(folder)) {}

  // $XDG_CACHE_HOME/ragblade, else $HOME/.cache/ragblade; empty when neither is set.
  static std::string defaultFolder();

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  std::string pathFor(std::uint64_t recipeHash) const;

  // The sound stored for this key; nothing when absent, foreign, damaged or unreadable.
  std::optional<Pcm> load(std::uint64_t recipeHash) const;
  // Written to a temporary file, then renamed into place, so a reader never sees half a file.
  // False when the folder cannot be made or the file written (the game just synthesises again).
  bool store(std::uint64_t recipeHash, const Pcm& pcm) const;

 private:
  std::string folder_;
};

// The key of a recipe: its text and the instruments it may refer to.
std::uint64_t soundRecipeHash(const std::string& recipeText, const std::string& instrumentsText);

}  // namespace rb
