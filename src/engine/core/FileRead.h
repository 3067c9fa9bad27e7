#pragma once
// Reads a whole data file (scene, prefab, settings, sprites, sound). Only a regular file is
// read: a pipe in its place would block the game for ever, a device could be endless.
#include <cstddef>
#include <string>

namespace rb {

inline constexpr size_t kMaxDataFileBytes = size_t{64} << 20;

// A scene or prefab name that stays inside its folder: not empty, no path separators, not
// starting with '.', no control characters.
bool isPlainAssetName(const std::string& name);

// False with why set to what is wrong ("no such file", "is a folder, not a file", ...).
bool readDataFile(const std::string& path, std::string& out, std::string* why);

}  // namespace rb
