#pragma once
// What the on-disk caches of things the game makes (rasters, sounds) share: where they live, the
// checksum they are checked by, and a write that a reader never sees half done.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rb {

// $XDG_CACHE_HOME/ragblade, else $HOME/.cache/ragblade; empty when neither is set (no cache).
std::string userCacheFolder();

// FNV-1a, 64 bits; pass an earlier result as `h` to go on from it.
inline constexpr std::uint64_t kFnv1aBasis = 0xcbf29ce484222325ULL;
std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = kFnv1aBasis);

// Writes the parts, in order, to a temporary file beside `path` (creating its folder) and renames
// it over `path`, so other runs of the game reading or writing the same file at once see the old
// file or the new one, never a mix. False, with nothing left behind, when any step fails.
bool writeFileReplacing(const std::string& path, std::initializer_list<std::string_view> parts);

}  // namespace rb
