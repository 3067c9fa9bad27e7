#pragma once
// Keeps streaming music fed: at the end of every frame the open AudioSystem refills the queues
// of its streaming voices and makes a piece more of any clip still being made.
// Add one to the engine: engine.addModule(std::make_unique<rb::AudioModule>()).
#include "engine/core/Engine.h"

namespace rb {

class AudioModule : public EngineModule {
public:
  void endFrame() override;
};

}  // namespace rb
