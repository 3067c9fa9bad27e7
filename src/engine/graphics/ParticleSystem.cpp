/*
 * Emits, moves and draws simple particles held by value in one vector. Each update() first ages
 * and moves the living ones, then, while playing, walks the emission cycle and adds new ones,
 * which therefore start at age 0 in the frame that shows them. Timed bursts, the steady rate and
 * direct Emit() calls all end in emitOne(), where the particle cap is kept.
 */
#include "engine/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER_STRUCT(ParticleBurst) { t.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count); }

RB_REGISTER(ParticleSystem) {
  t.field("rate", &ParticleSystem::rate)
      .field("bursts", &ParticleSystem::bursts)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size)
      .field("colorStart", &ParticleSystem::colorStart)
      .field("colorEnd", &ParticleSystem::colorEnd)
      .field("sprite", &ParticleSystem::sprite)
      .field("gravity", &ParticleSystem::gravity)
      .field("spread", &ParticleSystem::spread)
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop)
      .op("Emit", &ParticleSystem::Emit)
      .op("Clear", &ParticleSystem::Clear)
      .op("IsPlaying", &ParticleSystem::IsPlaying)
      .op("ParticleCount", &ParticleSystem::ParticleCount);
}

namespace {
// A cycle shorter than this would spin the emission loop for nothing.
constexpr float kShortestCycle = 0.01f;
}  // namespace

void ParticleSystem::awake() {
  if (playOnAwake) Play();
}

// A call while playing changes nothing. After Stop() the cycle begins again from 0, so bursts at
// time 0 fire once more; living particles are left alone.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::update() {
  const float dt = engine().time().deltaTime();
  if (dt <= 0) return;
  simulate(dt);
  if (playing_) advanceCycle(dt);
}

void ParticleSystem::simulate(float dt) {
  // A negative lifetime counts as 0, which removes every particle at its next step.
  const float life = std::max(lifetime, 0.0f);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    return p.age >= life;
  });
  for (Particle& p : particles_) {
    // Velocity changes before position, so this step's gravity already affects this step's
    // movement.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
}

// Splits a frame at cycle ends so that no burst is skipped when a cycle wraps. With a cycle of 1,
// a cycle time of 0.9 and a dt of 0.25, it emits for 0.9 to 1.0 and then for 0 to 0.15. An endless
// cycle has infinite length and takes the whole dt in one step.
void ParticleSystem::advanceCycle(float dt) {
  const float cycle = duration > 0 ? std::max(duration, kShortestCycle) : std::numeric_limits<float>::infinity();
  while (dt > 0 && playing_) {
    const float step = std::min(dt, cycle - cycleTime_);
    emitBetween(cycleTime_, cycleTime_ + step);
    cycleTime_ += step;
    dt -= step;
    if (cycleTime_ >= cycle) {
      cycleTime_ = 0;
      if (!loop) playing_ = false;
    }
  }
}

void ParticleSystem::emitBetween(float from, float to) {
  // The range includes its start but not its end, so a burst on the border of two steps fires in
  // the later one only.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
  // Fractions carry over between frames: a rate of 10 with steps of 0.016 s adds 0.16 each time,
  // and the seventh step reaches 1.12, emits one and keeps 0.12.
  rateCarry_ += std::max(rate, 0.0f) * (to - from);
  const int due = static_cast<int>(std::floor(rateCarry_));
  rateCarry_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleSystem::emitOne() {
  // Particles over the cap are dropped, not owed, and use up no random numbers.
  if (ParticleCount() >= maxParticles) return;
  const Affine2 world = worldTransform2D();
  // An object scaled to almost nothing has no usable up axis, so world up stands in.
  const Vec2 up = world.yAxis.length() > 1e-6f ? world.yAxis.normalized() : Vec2{0, 1};
  Random& random = engine().random();
  // Spread is the full angle: 30 gives a turn between -15 and 15 degrees.
  const float turn = random.range(-0.5f * spread, 0.5f * spread) * kDegToRad;
  const float s = random.range(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
  const float c = std::cos(turn), n = std::sin(turn);
  Particle p;
  p.position = world.translation;
  p.velocity = Vec2{up.x * c - up.y * n, up.x * n + up.y * c} * s;
  particles_.push_back(p);
}

void ParticleSystem::draw(Renderer2D& renderer) {
  const SpriteDef* def = art_.resolve(sprite);
  if (!def || particles_.empty()) return;
  const float side = std::max(def->size.x, def->size.y);
  const float life = std::max(lifetime, 1e-6f);
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / life, 0.0f, 1.0f);
    // Dividing by the sprite's longer side makes size a width in world units: halfway from 0.3 to
    // 0.05 is 0.175, whatever the art's own dimensions.
    const float scale = lerp(size.x, size.y, t) / side;
    if (scale <= 0) continue;
    renderer.drawSprite(*def, Affine2::fromTrs(p.position, 0, {scale, scale}), lerp(colorStart, colorEnd, t));
  }
}

}  // namespace rb
