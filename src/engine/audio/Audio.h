#pragma once
// The game's one AudioSystem, opened on first use with every clip of the game's sound book added
// (each made when first played).
// Without a sound device it is a silent one (see AudioSystem).
#include <string>

#include "engine/audio/AudioSystem.h"

namespace rb {

AudioSystem& audio();
// Starts opening the default device, and reading the game's sound book, on a worker thread, so
// the first audio() finds both done instead of doing them then. Does nothing when a system is
// open or an opening is under way.
void openAudioAhead();
// Closes the current system and opens one on the named device ("" the default), with the
// clips added again. Voices of the old system end; tests use a missing device for silence.
AudioSystem& reopenAudio(const std::string& deviceName);
// Closes the system (at exit, after the engine); a later audio() opens a new one.
void shutdownAudio();
// Whether a system is open at the moment (audio() opens one when none is).
bool audioOpen();
// Rises each time a system opens, so a voice id kept from an older system is not used on a newer one.
int audioGeneration();

}  // namespace rb
