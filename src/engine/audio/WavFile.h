#pragma once
// RIFF WAV files of 16-bit PCM: writing any clip (to listen to it or measure it with sox)
// and reading one back.
#include <string>

#include "engine/audio/Pcm.h"

namespace rb {

// Writes mono 16-bit PCM. Returns false (and sets error) when the file cannot be written.
bool writeWav(const std::string& path, const Pcm& pcm, std::string* error = nullptr);
// Reads 16-bit PCM, mono or stereo (stereo is averaged to mono). Anything else, or a
// damaged file, returns false with the reason in error and leaves out untouched.
bool readWav(const std::string& path, Pcm& out, std::string* error = nullptr);

}  // namespace rb
