#include "engine/audio/Audio.h"

#include <memory>
#include <thread>

#include "engine/audio/SoundBook.h"

namespace rb {
namespace {

std::unique_ptr<AudioSystem>& current() {
  static std::unique_ptr<AudioSystem> system;
  return system;
}

int generation = 0;

// The default device being opened on a worker (openAudioAhead); only the worker touches device
// until it is joined.
struct Ahead {
  std::thread worker;
  AudioDevice device;
  ~Ahead() {
    if (worker.joinable()) worker.join();
  }
};

Ahead& ahead() {
  static Ahead a;
  return a;
}

AudioSystem& install(std::unique_ptr<AudioSystem> system) {
  auto& slot = current();
  slot = std::move(system);
  ++generation;
  SoundBook::game().addAll(*slot);
  return *slot;
}

// Waits for a device opened ahead and closes it unused.
void dropAhead() {
  Ahead& a = ahead();
  if (!a.worker.joinable()) return;
  a.worker.join();
  a.device.close();
  a.device = {};
}

}  // namespace

void openAudioAhead() {
  Ahead& a = ahead();
  if (current() || a.worker.joinable()) return;
  a.worker = std::thread([&a] {
    a.device = AudioDevice::open("");
    SoundBook::game();  // read once, whichever thread asks first; the system adds its clips
  });
}

AudioSystem& audio() {
  auto& system = current();
  if (system) return *system;
  Ahead& a = ahead();
  if (!a.worker.joinable()) return reopenAudio("");
  a.worker.join();
  AudioDevice opened = a.device;
  a.device = {};
  return install(std::make_unique<AudioSystem>(opened));
}

AudioSystem& reopenAudio(const std::string& deviceName) {
  dropAhead();
  auto& system = current();
  system.reset();  // one system at a time: the old context goes before the new one opens
  return install(std::make_unique<AudioSystem>(deviceName));
}

void shutdownAudio() {
  dropAhead();
  current().reset();
}

bool audioOpen() { return current() != nullptr; }

int audioGeneration() { return generation; }

}  // namespace rb
