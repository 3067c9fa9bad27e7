#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/SoundBook.h"

namespace rb {
namespace {

std::unique_ptr<AudioSystem>& current() {
  static std::unique_ptr<AudioSystem> system;
  return system;
}

int generation = 0;

}  // namespace

AudioSystem& audio() {
  auto& system = current();
  if (!system) reopenAudio("");
  return *system;
}

AudioSystem& reopenAudio(const std::string& deviceName) {
  auto& system = current();
  system.reset();  // one system at a time: the old context goes before the new one opens
  system = std::make_unique<AudioSystem>(deviceName);
  ++generation;
  SoundBook::game().addAll(*system);
  return *system;
}

void shutdownAudio() { current().reset(); }

bool audioOpen() { return current() != nullptr; }

int audioGeneration() { return generation; }

}  // namespace rb
