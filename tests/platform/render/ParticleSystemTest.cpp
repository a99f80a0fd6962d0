// Particle systems as the simulation sees them, headless: what is emitted when, how long it lives,
// how it moves, and that a seeded system plays the same every time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene_io/SceneLoader.h"

namespace murkel {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs whole frames of kFrame. The count is rounded, not cut off, because the division can land
// just under a whole number and lose a frame: 0.3 s has to give 18 frames.
void Advance(Engine& engine, double seconds) {
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Frame(kFrame);
}

// A system on a fresh object, configured by `setup` before the object is activated.
template <class F>
ParticleSystem* MakeSystem(Engine& engine, F&& setup) {
  GameObject& go = engine.scene().CreateObject("Emitter");
  // Activation is what starts the system, so the object stays inactive until setup has run.
  // Otherwise it would begin with default values, and a burst at time 0 would already be out.
  go.SetActive(false);
  auto* ps = go.AddComponent<ParticleSystem>();
  // Longer than the tests run, so particles do not expire unless a test asks for it. It is set
  // before setup is called, which can therefore replace it.
  ps->startLifetime = {100, 100};
  setup(*ps);
  go.SetActive(true);
  return ps;
}

TEST(ParticleSystem, EmitsAtItsRateAndInItsBurstsWithinTheLimit) {
  struct Case {
    const char* what;
    float rate;
    std::vector<float> burstTimes;
    std::vector<int> burstCounts;
    bool looping;
    int maxParticles;
    double seconds;
    int emitted;
    bool emitting;
  };
  // All cases use a cycle of 1 s. The steady rate gives 12 * 2 = 24 over two cycles. The rate of
  // 10 without looping stops at 10, although 3 s are run, and the burst of 50 is cut down to the
  // 20 that maxParticles allows.
  const Case cases[] = {
      {"a steady rate", 12, {}, {}, true, 1000, 2.0, 24, true},
      {"bursts once, then done", 0, {0, 0.5f}, {5, 3}, false, 1000, 2.1, 8, false},
      // 0: 5, 0.5: 3, 1.0: 5, 1.5: 3, 2.0: 5.
      {"bursts every cycle", 0, {0, 0.5f}, {5, 3}, true, 1000, 2.1, 21, true},
      {"a rate stops with the cycle", 10, {}, {}, false, 1000, 3.0, 10, false},
      {"the limit holds", 0, {0}, {50}, false, 20, 1.1, 20, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, [&](ParticleSystem& s) {
      s.rateOverTime = c.rate;
      s.burstTimes = c.burstTimes;
      s.burstCounts = c.burstCounts;
      s.looping = c.looping;
      s.duration = 1;
      s.maxParticles = c.maxParticles;
    });
    Advance(engine, c.seconds);
    // One particle of tolerance leaves room for an emission that falls right at the edge of a
    // frame.
    EXPECT_NEAR(ps->emittedCount(), c.emitted, 1) << c.what;
    EXPECT_EQ(ps->particleCount(), ps->emittedCount()) << c.what << ": nothing has died yet";
    EXPECT_EQ(ps->isEmitting(), c.emitting) << c.what;
  }
}

TEST(ParticleSystem, ParticlesDieAtTheEndOfTheirLifetimeAndTheSystemFallsIdle) {
  Engine engine;
  ParticleSystem* ps = MakeSystem(engine, [](ParticleSystem& s) {
    s.rateOverTime = 0;
    s.burstTimes = {0};
    s.burstCounts = {30};
    s.looping = false;
    s.duration = 0.1f;
    s.startLifetime = {0.4f, 0.8f};
  });
  EXPECT_EQ(ps->particleCount(), 30) << "a burst at 0 shows as soon as the system plays";
  // The three steps reach 0.3, 0.6 and 0.85 s, against lifetimes drawn between 0.4 and 0.8 s. At
  // first all 30 are alive, then part of them, then none; the middle check relies on 30 draws
  // falling on both sides of 0.6 s.
  Advance(engine, 0.3);
  EXPECT_EQ(ps->particleCount(), 30);
  Advance(engine, 0.3);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), 30) << "some lifetimes are over by 0.6 s";
  Advance(engine, 0.25);
  EXPECT_EQ(ps->particleCount(), 0);
  // By now the 0.1 s cycle has run out and the last particle is gone.
  EXPECT_FALSE(ps->isPlaying());

  // Activating the object again replays it (how an effect is set off again).
  ps->gameObject().SetActive(false);
  ps->gameObject().SetActive(true);
  EXPECT_EQ(ps->particleCount(), 30);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "a deactivated system keeps nothing";
}

TEST(ParticleSystem, GravityDragConeSizeAndColourShapeEachParticle) {
  Engine engine;
  ParticleSystem* ps = MakeSystem(engine, [](ParticleSystem& s) {
    s.rateOverTime = 0;
    s.burstTimes = {0};
    s.burstCounts = {100};
    s.looping = false;
    // Equal ends turn a range into a fixed value, so the speed, lifetime and size of any particle
    // can be worked out beforehand.
    s.startSpeed = {2, 2};
    s.coneAngle = 20;
    s.startLifetime = {2, 2};
    s.startSize = {0.1f, 0.1f};
    s.endSizeScale = 3;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
  });
  // The object faces east: the cone opens around +x.
  ps->transform().SetRotation(math::Euler({0, 90, 0}));
  // The burst already went off when MakeSystem activated the object, before it was turned. Clear
  // drops those particles and Play sends out the burst again in the new direction.
  ps->Clear();
  ps->Play();
  for (const ParticleSystem::Particle& p : ps->particles()) {
    // The dot product of two unit vectors is the cosine of the angle between them, and it falls as
    // the angle grows. Staying within 20 degrees of the axis thus means a cosine of at least about
    // 0.94.
    const float cosAngle = glm::dot(glm::normalize(p.velocity), Vec3(1, 0, 0));
    EXPECT_GE(cosAngle, std::cos(20.f * math::kDeg2Rad) - 1e-4f);
    EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
  }
  Advance(engine, 1.0);
  const ParticleSystem::Particle& p = ps->particles().front();
  // The particle has lived 1 s of 2. The size factor runs from 1 to 3 and stands at 2, so 0.1
  // becomes 0.2; the colour is likewise midway between red and transparent blue, with red, blue
  // and alpha each at 0.5.
  EXPECT_NEAR(ps->SizeOf(p), 0.2f, 0.01f) << "halfway through its life, halfway to three times its size";
  const Color c = ps->ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 0.01f);
  EXPECT_NEAR(c.b, 0.5f, 0.01f);
  EXPECT_NEAR(c.a, 0.5f, 0.01f);
  const Bounds b = ps->bounds();
  for (const ParticleSystem::Particle& q : ps->particles()) EXPECT_TRUE(b.Contains(q.position));

  // Gravity pulls a resting particle down; drag slows a moving one.
  Engine engine2;
  // Neither system has a rate or bursts set, so each holds just the one particle that Emit(1)
  // gives it below.
  ParticleSystem* falling = MakeSystem(engine2, [](ParticleSystem& s) {
    s.rateOverTime = 0;
    s.looping = false;
    s.startSpeed = {0, 0};
    s.gravityModifier = 1;
  });
  ParticleSystem* braking = MakeSystem(engine2, [](ParticleSystem& s) {
    s.rateOverTime = 0;
    s.looping = false;
    s.startSpeed = {4, 4};
    s.drag = 2;
  });
  falling->Emit(1);
  braking->Emit(1);
  Advance(engine2, 1.0);
  EXPECT_NEAR(falling->particles()[0].velocity.y, -9.81f, 0.05f);
  // Exact motion gives 9.81 / 2 = 4.905 down. Moving in 60 steps shifts that by about 0.08 one way
  // or the other, depending on whether speed or position is updated first, hence the wider
  // tolerance.
  EXPECT_NEAR(falling->particles()[0].position.y, -4.9f, 0.2f);
  const float speed = glm::length(braking->particles()[0].velocity);
  // Drag of 2 per second leaves 4 * e^-2, about 0.54, after one second. The particle must slow to
  // about that but not stop or turn back.
  EXPECT_LT(speed, 4 * std::exp(-2.f) + 0.1f);
  EXPECT_GT(speed, 0.f);
}

TEST(ParticleSystem, SeededSystemsPlayTheSameWhateverElseDrawsNumbers) {
  // Plays 90 frames, 1.5 s, on a fresh engine and returns position, age and lifetime of the living
  // particles as one flat list, so that two runs can be compared number by number. otherDraws
  // numbers are taken from the engine's generator before each frame, as other users of it would
  // do.
  auto play = [](uint64_t engineSeed, int randomSeed, int otherDraws) {
    Engine engine;
    engine.random.Seed(engineSeed);
    ParticleSystem* ps = MakeSystem(engine, [&](ParticleSystem& s) {
      s.rateOverTime = 40;
      s.coneAngle = 60;
      s.startSpeed = {1, 3};
      s.startLifetime = {0.3f, 1.2f};
      // 0 leaves the system on the engine's generator, as the comparisons below show; 42 gives it
      // a sequence of its own.
      s.randomSeed = randomSeed;
    });
    for (int frame = 0; frame < 90; ++frame) {
      for (int i = 0; i < otherDraws; ++i) engine.random.Value();
      engine.Frame(kFrame);
    }
    std::vector<float> state;
    for (const ParticleSystem::Particle& p : ps->particles())
      state.insert(state.end(), {p.position.x, p.position.y, p.position.z, p.age, p.lifetime});
    return state;
  };
  EXPECT_EQ(play(7, 0, 0), play(7, 0, 0)) << "the engine's generator with one seed gives one run";
  EXPECT_NE(play(7, 0, 0), play(8, 0, 0));
  EXPECT_NE(play(7, 0, 0), play(7, 0, 3)) << "on the engine's generator, other draws change the particles";
  EXPECT_EQ(play(7, 42, 0), play(8, 42, 3)) << "a system with its own seed ignores the engine's draws";
  // Two empty lists would be equal as well, so the comparison above means something only if
  // particles are alive at the end.
  EXPECT_FALSE(play(7, 42, 0).empty());
}

TEST(ParticleSystem, SceneFilesConfigureItAndTheRenderWorldListsItWhileActive) {
  RegisterRenderComponents();
  Engine engine;
  // Exists before the object is built and is asked again after the object is switched off, so its
  // list has to follow the scene.
  RenderWorld world(engine);
  FileSceneSource source({});
  std::string error;
  auto doc = source.ParseText(R"({ "objects": [
      { "id": "sparks", "name": "Sparks", "components": [
        { "type": "ParticleSystem", "rateOverTime": 30, "burstTimes": [0.25], "burstCounts": [12],
          "startSpeed": [1, 2], "blendMode": "Alpha", "gravityModifier": 0.5, "maxParticles": 64,
          "startColor": [1, 0.6, 0.1, 1], "randomSeed": 9 } ] } ] })",
                              "scenes/particles.json", error);
  ASSERT_TRUE(doc) << error;
  ASSERT_TRUE(source.Build(*doc, engine.scene(), error)) << error;
  GameObject* go = FindObjectById(engine.scene(), "sparks");
  ASSERT_NE(go, nullptr);
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->blendMode, ParticleSystem::BlendMode::Alpha);
  EXPECT_EQ(ps->maxParticles, 64);
  // A range is a pair, with the low end in x and the high end in y.
  EXPECT_FLOAT_EQ(ps->startSpeed.y, 2);
  EXPECT_EQ(ps->burstCounts, std::vector<int>{12});
  ASSERT_EQ(world.particleSystems().size(), 1u);
  go->SetActive(false);
  EXPECT_TRUE(world.particleSystems().empty());

  auto bad = source.ParseText(R"({ "objects": [ { "id": "x", "name": "X", "components": [
      { "type": "ParticleSystem", "blendMode": "Glow" } ] } ] })",
                              "scenes/bad.json", error);
  // The unknown blend mode may be refused while parsing or while building, and either will do.
  // Testing for a missing document first also keeps it from being dereferenced.
  EXPECT_TRUE(!bad || !source.Build(*bad, engine.scene(), error));
  EXPECT_NE(error.find("blendMode"), std::string::npos) << error;
}

}  // namespace
}  // namespace murkel
