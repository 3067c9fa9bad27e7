#pragma once
// An emitter of short-lived sprites: a steady rate and timed bursts over a cycle of
// `duration` seconds, optionally looping. Particles live in world space (they stay behind
// when the emitter moves), leave from a disc of `radius` about the object along its up axis
// within `spread` degrees, fall with `gravity`, and shrink and fade from the start to the
// end values over their life. The object's world scale scales the whole effect: the disc,
// the speeds, the gravity and the sizes, so an effect scaled by 2.5 plays 2.5 times as
// large; each particle keeps the scale it was born with. Simulated in update() with scaled
// time and the engine's random generator.
#include <string>
#include <vector>

#include "engine/graphics/Drawable.h"
#include "engine/graphics/SpriteLibrary.h"

namespace rb {

struct ParticleBurst {
  RB_STRUCT(ParticleBurst)
  float time = 0;  // seconds into the cycle, before its end
  int count = 10;
};

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  float scale = 1;  // the emitter's world scale at birth: sizes and gravity follow it
};

class ParticleSystem : public Drawable {
  RB_COMPONENT_DERIVED(ParticleSystem, Drawable)
public:
  float rate = 10;  // per second while playing
  std::vector<ParticleBurst> bursts;
  float lifetime = 1;             // seconds
  Vec2 speed{1, 2};               // least and most, world units per second
  Vec2 size{0.3f, 0.05f};         // diameter at birth and at death, world units
  Color colorStart = Color::white();
  Color colorEnd{1, 1, 1, 0};
  std::string sprite = "softDot";
  float gravity = 0;              // world units per second squared, towards -y
  float spread = 30;              // degrees, the whole cone
  float radius = 0;               // of the emission disc, local units; 0 is a point
  float duration = 1;             // seconds of one cycle; 0 or less: endless
  bool loop = true;
  bool playOnAwake = true;
  int maxParticles = 200;

  void Play();
  // Ends emission; living particles run out their life.
  void Stop();
  // Emits at once, playing or not, up to maxParticles.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void awake() override;
  void update() override;
  void draw(Renderer2D& renderer) override;

private:
  void simulate(float dt);
  void advanceCycle(float dt);
  void emitBetween(float from, float to);
  void emitOne();
  // How much the object's world transform scales a length (the mean of its axes' stretch).
  static float scaleOf(const Affine2& world);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // the fraction of a particle the rate owes
  SpriteHandle art_;
};

}  // namespace rb
