#pragma once
// The driver's view of sound.
namespace rb {

class Driver;

// {"cmd":"audio"}: the master volume, whether the game is muted (volume 0) and whether a sound
// device is open, and every sounding AudioSource with its clip, volume, pitch, loop and mute
// flag; {"cmd":"audio","all":true} lists the quiet sources too.
void registerAudioCommands(Driver& driver);

}  // namespace rb
