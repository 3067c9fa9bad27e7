// Particle emitters: bursts, rate, lifetime, looping, the emission cone, determinism under a
// seed, and how particles look over their life.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteLibrary.h"

namespace rb {
namespace {

// A power of two, so cycle boundaries fall exactly on frames.
constexpr float kDt = 1.0f / 64;

// The fixture's engine moves on only through runFrame with the fixed kDt, so no count or position
// here depends on the wall clock. After n frames the engine has run n/64 s exactly, because 1/64
// has no rounding error in a float.
class Particles : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  // The echo switch is a free function and outlives the fixture, so it goes back on for whatever
  // test runs next.
  void TearDown() override { setLogEcho(true); }

  // One emitter object "Fx" with these ParticleSystem fields.
  ParticleSystem* load(const std::string& fields, const std::string& objectKeys = "") {
    // Both arguments are pasted in as raw JSON. A non-empty objectKeys must end in a comma because
    // the components key follows it directly; fields must not, because the closing brace does.
    const std::string json = R"({"objects": [{"name": "Fx", )" + objectKeys +
                             R"( "components": [{"type": "ParticleSystem", )" + fields + "}]}]}";
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT only compiles in a function returning void. After a
    // failed load a missing Fx comes back as null, which is why callers check the pointer first.
    EXPECT_TRUE(engine_.loadSceneFromJson("Test", json, &error)) << error;
    GameObject* fx = engine_.find("Fx");
    return fx ? fx->getComponent<ParticleSystem>() : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(kDt);
  }

  Engine engine_{EngineConfig{"", 11}};
};

TEST_F(Particles, BurstAppearsAtOnceAndIsGoneAfterItsLifetime) {
  // A particle born in frame 1 has age 0 there, so after frame n it is (n - 1)/64 s old. The count
  // holds up to frame 64 and drops at frame 65, where the age reaches the lifetime of 1: a
  // particle lives while its age is below the lifetime, not at it.
  ParticleSystem* ps = load(R"("rate": 0, "bursts": [{"time": 0, "count": 25}], "lifetime": 1, "duration": 2, "loop": false)");
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->ParticleCount(), 0) << "nothing before the first update";
  frames(1);
  EXPECT_EQ(ps->ParticleCount(), 25);
  frames(63);  // born in frame 1, 63/64 s old after frame 64
  EXPECT_EQ(ps->ParticleCount(), 25);
  frames(1);
  EXPECT_EQ(ps->ParticleCount(), 0) << "a full second old";
  // That makes 265 frames, or 4.14 s. With a duration of 2, a looping emitter would have begun its
  // third cycle at 4 s and its 25 new particles would still be alive here.
  frames(200);
  EXPECT_EQ(ps->ParticleCount(), 0) << "a cycle that does not loop fires once";
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, RateAndLoopingBursts) {
  // With a lifetime of 100 s and room for 1000, nothing dies or is refused, so the live count
  // equals the total emitted so far.
  ParticleSystem* ps = load(R"("rate": 40, "bursts": [{"time": 0, "count": 5}, {"time": 0.25, "count": 3}],
                               "lifetime": 100, "duration": 0.5, "loop": true, "maxParticles": 1000)");
  ASSERT_NE(ps, nullptr);
  // The burst at 0.25 s is not in yet: a burst due exactly at the end of a frame belongs to the
  // next one.
  frames(16);  // a quarter second: the first burst and 10 from the rate
  EXPECT_EQ(ps->ParticleCount(), 5 + 10);
  // At 17/64 s the rate has earned 40 * 17/64 = 10.6 particles. Only whole ones are emitted, so
  // the rise comes from the second burst alone.
  frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5 + 3 + 10);
  // Frame 64 ends at 1 s. Bursts have fired at 0, 0.25, 0.5 and 0.75 s, and the one due at 1 s
  // waits for frame 65 under the same boundary rule.
  frames(47);  // one second: two cycles of both bursts, 40 from the rate
  EXPECT_EQ(ps->ParticleCount(), 2 * (5 + 3) + 40);
  frames(1);
  EXPECT_EQ(ps->ParticleCount(), 3 * 5 + 2 * 3 + 40) << "the third cycle's first burst";
}

TEST_F(Particles, StopPlayEmitAndTheCap) {
  ParticleSystem* ps = load(R"("rate": 0, "bursts": [{"time": 0, "count": 4}], "lifetime": 0.5, "duration": 1,
                               "playOnAwake": false, "maxParticles": 20)");
  ASSERT_NE(ps, nullptr);
  frames(10);
  EXPECT_EQ(ps->ParticleCount(), 0) << "waits for Play";
  EXPECT_EQ(engine_.find("Fx")->sendMessage("Play"), 1);
  frames(1);
  EXPECT_EQ(ps->ParticleCount(), 4);
  ps->Stop();
  // 16 frames is a quarter second, half the lifetime of 0.5. The next 20 bring the age to 36/64 s,
  // past the end.
  frames(16);
  EXPECT_EQ(ps->ParticleCount(), 4) << "living particles run out their life";
  frames(20);
  EXPECT_EQ(ps->ParticleCount(), 0);
  frames(64);
  EXPECT_EQ(ps->ParticleCount(), 0) << "stopped: no further cycle";

  // No frame is run between this message and the count, so Emit has to add its particles within
  // the call itself.
  EXPECT_EQ(engine_.find("Fx")->sendMessage("Emit", Value(7)), 1);
  EXPECT_EQ(ps->ParticleCount(), 7) << "at once, though stopped";
  // 7 alive plus 50 asked for would be 57; the request is cut to the 13 that still fit, not
  // refused as a whole.
  ps->Emit(50);
  EXPECT_EQ(ps->ParticleCount(), 20) << "no more than maxParticles";
  engine_.time().timeScale = 0;
  // At normal speed 32 frames would use up the lifetime of 0.5 s, so 100 frames would have emptied
  // the system.
  frames(100);
  EXPECT_EQ(ps->ParticleCount(), 20) << "paused time ages nothing";
}

TEST_F(Particles, LeaveWithinTheConeAboutTheObjectsUpAxisAtTheGivenSpeeds) {
  // Turned a quarter: up points along -x.
  ParticleSystem* ps = load(R"("rate": 0, "bursts": [{"time": 0, "count": 200}], "lifetime": 5,
                               "speed": [2, 3], "spread": 40, "maxParticles": 500)",
                            R"("position": [1, 2], "rotation": 90,)");
  ASSERT_NE(ps, nullptr);
  // After the first frame the particles have age 0, so they still sit on the emitter at (1, 2) and
  // carry the velocity they were born with.
  frames(1);
  ASSERT_EQ(ps->ParticleCount(), 200);
  // Each extreme starts at or beyond the far end of its expected range, so the first particle
  // replaces all four.
  float leastAngle = 180, mostAngle = -180, leastSpeed = 100, mostSpeed = 0;
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(p.position.x, 1, 1e-4f);
    EXPECT_NEAR(p.position.y, 2, 1e-4f);
    // Negating both components turns the direction by half a circle. Measured directly, directions
    // around -x would straddle the jump of atan2 between 180 and -180, and the least and greatest
    // angle would say nothing about the cone.
    const float angle = std::atan2(-p.velocity.y, -p.velocity.x) * kRadToDeg;  // 0 along -x
    leastAngle = std::min(leastAngle, angle);
    mostAngle = std::max(mostAngle, angle);
    leastSpeed = std::min(leastSpeed, p.velocity.length());
    mostSpeed = std::max(mostSpeed, p.velocity.length());
  }
  // The spread of 40 is the full opening, so 20 degrees lie on either side of up. The small
  // margins here and on the speeds allow for float rounding.
  EXPECT_GE(leastAngle, -20.001f);
  EXPECT_LE(mostAngle, 20.001f);
  EXPECT_LT(leastAngle, -15) << "the cone is used, not just its middle";
  EXPECT_GT(mostAngle, 15);
  EXPECT_GE(leastSpeed, 2 - 1e-4f);
  EXPECT_LE(mostSpeed, 3 + 1e-4f);
  EXPECT_LT(leastSpeed, 2.2f);
  EXPECT_GT(mostSpeed, 2.8f);
}

TEST_F(Particles, FallWithGravityAndStayBehindWhenTheEmitterMoves) {
  ParticleSystem* ps = load(R"("rate": 0, "bursts": [{"time": 0, "count": 1}], "lifetime": 5, "speed": [0, 0],
                               "gravity": 4)");
  ASSERT_NE(ps, nullptr);
  frames(1);
  // The move comes after the birth in frame 1. Particle positions are in world space, so x must
  // stay at 0 instead of following the emitter to 10.
  engine_.find("Fx")->setPosition({10, 10, 0});
  // Half a second under gravity 4 gives a speed of 2 downwards and a fall of about 0.5 * 4 * 0.25
  // = 0.5. The wide bounds on y leave room for the error of stepping frame by frame.
  frames(32);
  ASSERT_EQ(ps->ParticleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, -4 * 0.5f, 1e-4f);
  EXPECT_NEAR(p.position.x, 0, 1e-5f);
  EXPECT_LT(p.position.y, -0.4f);
  EXPECT_GT(p.position.y, -0.6f);
}

std::vector<Particle> runSeeded(Engine& engine, uint64_t seed) {
  // The seed is set before the load so that every draw made while the scene loads or runs comes
  // from the same sequence.
  engine.random().setSeed(seed);
  std::string error;
  EXPECT_TRUE(engine.loadSceneFromJson("Test", R"({"objects": [{"name": "Fx", "components": [
      {"type": "ParticleSystem", "rate": 30, "bursts": [{"time": 0, "count": 10}], "lifetime": 2,
       "speed": [1, 4], "spread": 90, "gravity": 2}]}]})", &error)) << error;
  // 40 frames are 0.625 s: 10 from the burst and 18 whole ones from the rate of 30, none yet near
  // the lifetime of 2.
  for (int i = 0; i < 40; ++i) engine.runFrame(kDt);
  // Returned by value, so the result does not depend on Fx when the caller loads the scene again
  // for the next seed.
  return engine.find("Fx")->getComponent<ParticleSystem>()->particles();
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  const std::vector<Particle> a = runSeeded(engine_, 5);
  const std::vector<Particle> b = runSeeded(engine_, 5);
  const std::vector<Particle> c = runSeeded(engine_, 6);
  // Guards the loop below, which would pass without comparing anything if both runs were empty.
  ASSERT_GT(a.size(), 20u);
  ASSERT_EQ(a.size(), b.size());
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << i;
    EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
    // The size test comes first because the third run need not have as many particles; a missing
    // one counts as a difference and is never indexed.
    differs = differs || i >= c.size() || !(a[i].position == c[i].position);
  }
  EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST_F(Particles, ColourAndSizeChangeOverLife) {
  Screen::setSize(100, 100);
  std::string error;
  ASSERT_TRUE(engine_.loadSceneFromJson("Test", R"({"objects": [
      {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5,
                                                              "backgroundColor": "#000000"}]},
      {"name": "Fx", "components": [{"type": "ParticleSystem", "rate": 0, "bursts": [{"time": 0, "count": 1}],
          "lifetime": 1, "speed": [0, 0], "size": [4, 1], "colorStart": "#ff0000", "colorEnd": "#0000ff",
          "loop": false, "duration": 5}]}]})", &error)) << error;
  RenderModule module;
  frames(1);
  // 10 px per unit, the particle at pixel (50, 50): 40 px across at birth, 10 at death.
  const Renderer2D* young = module.renderOffscreen(100, 100);
  ASSERT_NE(young, nullptr);
  // The colours are copied out here, before the module renders again, so they do not depend on
  // what the next render does to the frame.
  const Rgba8 youngCentre = young->readPixel(50, 50);
  const Rgba8 youngRim = young->readPixel(50 + 12, 50);
  EXPECT_GT(youngCentre.r, 200);
  EXPECT_LT(youngCentre.b, 20);
  EXPECT_GT(youngRim.r, 40) << "12 px out is inside a young particle";
  // The age is now 56/64 s. Going evenly from 4 to 1, the size is 4 - 3 * 7/8 = 1.375 units, a
  // radius of about 7 px, so the pixel 12 px out shows background. The colour is by then one
  // eighth red and seven eighths blue.
  frames(56);  // 7/8 of its life
  const Renderer2D* old = module.renderOffscreen(100, 100);
  const Rgba8 oldCentre = old->readPixel(50, 50);
  const Rgba8 oldRim = old->readPixel(50 + 12, 50);
  EXPECT_GT(oldCentre.b, 150);
  EXPECT_LT(oldCentre.r, 60);
  EXPECT_EQ(oldRim, (Rgba8{0, 0, 0, 255})) << "an old particle has shrunk";
  Screen::setSize(1280, 720);
}


// ---- The object's scale ----

struct ScaleCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  // Pasted into the scene as raw JSON, so it can be one number for all axes or an array.
  std::string scale;  // the object's "scale" in scene data
  // Carries the size only, without a sign. Mirroring is read from the scale text instead.
  float factor;       // how much larger the effect plays
};

class ParticleScale : public Particles, public ::testing::WithParamInterface<ScaleCase> {};

// The same seeded burst from a disc of radius 1 with gravity, unscaled and scaled.
std::vector<Particle> scaledBurst(Engine& engine, const std::string& scale) {
  // Seeding on each call gives the plain and the scaled run the same random draws, which is what
  // lets particle i of one be compared with particle i of the other.
  engine.random().setSeed(3);
  std::string error;
  EXPECT_TRUE(engine.loadSceneFromJson("Test", R"({"objects": [{"name": "Fx", "position": [4, -2], "scale": )" + scale +
                                                   R"(, "components": [{"type": "ParticleSystem", "rate": 0,
      "bursts": [{"time": 0, "count": 40}], "lifetime": 5, "speed": [1, 3], "spread": 60, "radius": 1,
      "gravity": 2, "loop": false, "duration": 10}]}]})",
                                       &error))
      << error;
  for (int i = 0; i < 33; ++i) engine.runFrame(kDt);  // born in frame 1, half a second of flight
  return engine.find("Fx")->getComponent<ParticleSystem>()->particles();
}

TEST_P(ParticleScale, TheWholeEffectGrowsWithTheObject) {
  const ScaleCase& c = GetParam();
  const std::vector<Particle> plain = scaledBurst(engine_, "1");
  const std::vector<Particle> scaled = scaledBurst(engine_, c.scale);
  ASSERT_EQ(plain.size(), 40u);
  ASSERT_EQ(scaled.size(), 40u);
  const Vec2 emitter{4, -2};
  float farthest = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    // Same draws: the offset from the emitter (disc, speeds and gravity together) and the
    // velocity scale by the factor, mirrored along x for a negative x scale.
    const Vec2 a = plain[i].position - emitter, b = scaled[i].position - emitter;
    // Looks for a minus sign anywhere in the text, which works as long as x is the only axis a
    // case makes negative.
    const float mirror = c.scale.find('-') != std::string::npos ? -1.0f : 1.0f;
    // For example, with scale [-2.5, 2.5, 1] an offset of (0.8, 0.4) becomes (-2, 1).
    EXPECT_NEAR(b.x, mirror * a.x * c.factor, 1e-3f) << i;
    EXPECT_NEAR(b.y, a.y * c.factor, 1e-3f) << i;
    EXPECT_NEAR(scaled[i].velocity.length(), plain[i].velocity.length() * c.factor, 1e-3f) << i;
    EXPECT_FLOAT_EQ(scaled[i].scale, c.factor);
    farthest = std::max(farthest, a.length());
  }
  // Births lie within 1 unit of the emitter, so an offset beyond that contains flight. Without it
  // the comparison could hold through the scaled disc alone.
  EXPECT_GT(farthest, 1.0f) << "the particles have moved off the disc";
}

INSTANTIATE_TEST_SUITE_P(Scales, ParticleScale, ::testing::Values(
    ScaleCase{"Unscaled", "1", 1},
    ScaleCase{"TwoAndAHalf", "2.5", 2.5f},
    ScaleCase{"Half", "[0.5, 0.5, 1]", 0.5f},
    ScaleCase{"MirroredTwoAndAHalf", "[-2.5, 2.5, 1]", 2.5f}),
    [](const ::testing::TestParamInfo<ScaleCase>& i) { return i.param.name; });

TEST_F(Particles, AScaledEffectDrawsItsParticlesLarger) {
  // The circle touches all four edges of its 2 x 2 art, so the drawn disc is as wide as the
  // particle and its edge can be predicted in pixels.
  SpriteDef disc;
  disc.name = "test_particle_disc";
  disc.size = {2, 2};
  disc.shapes.push_back(makeCircle({1, 1}, 1, Color::white()));
  SpriteLibrary::shared().add(disc);
  Screen::setSize(100, 100);
  RenderModule module;
  // 10 px per unit; a particle 1 unit across at scale 1 covers 5 px about the centre.
  for (const float scale : {1.0f, 2.5f}) {
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", R"({"objects": [
        {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5,
                                                                "backgroundColor": "#000000"}]},
        {"name": "Fx", "scale": )" + std::to_string(scale) + R"(, "components": [{"type": "ParticleSystem",
            "rate": 0, "bursts": [{"time": 0, "count": 1}], "speed": [0, 0], "size": [1, 1], "lifetime": 5,
            "sprite": "test_particle_disc", "colorStart": "#ff0000", "colorEnd": "#ff0000", "loop": false,
            "duration": 10}]}]})", &error)) << error;
    // One frame is enough: the particle is born at the origin with no speed and shows at pixel
    // (50, 50) in its starting size.
    frames(1);
    const Renderer2D* frame = module.renderOffscreen(100, 100);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(frame->readPixel(50, 50).r, 200) << scale;
    EXPECT_EQ(frame->readPixel(50 + 8, 50).r > 128, scale > 2) << "8 px out: inside only the 12.5 px radius; " << scale;
    EXPECT_LT(frame->readPixel(50 + 15, 50).r, 20) << "15 px out is outside both; " << scale;
  }
  Screen::setSize(1280, 720);
}

}  // namespace
}  // namespace rb
