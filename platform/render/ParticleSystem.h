#pragma once
// A particle emitter: sparks, smoke, explosions. It emits at a steady rate and in timed bursts,
// sends each particle out of its object within a cone around the object's forward axis, and moves
// them in world space under gravity and drag until their lifetime runs out; size and colour blend
// from their start to their end values over each particle's life. The simulation runs in the
// frame update, headless runs included, so what it does can be tested without a GPU; the GLES
// backend draws every system as camera-facing quads in one instanced draw.
//
// Draws come from the engine's generator, or from a generator of the system's own when
// `randomSeed` is set (a replayed effect then looks the same whatever else drew numbers).
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace murkel {

class RenderWorld;

class ParticleSystem : public Component {
 public:
  enum class BlendMode { Additive = 0, Alpha = 1 };

  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
  };

  // Emission.
  bool playOnAwake = true;  // play whenever the object is activated
  bool looping = true;
  float duration = 1;       // seconds of one emission cycle
  float rateOverTime = 10;  // particles per second
  // Bursts: burstCounts[i] particles at burstTimes[i] seconds into each cycle.
  std::vector<float> burstTimes;
  std::vector<int> burstCounts;
  int maxParticles = 200;

  // Each particle's start, drawn uniformly between the two values of each pair.
  Vec2 startLifetime{1, 1};
  Vec2 startSpeed{1, 1};
  Vec2 startSize{0.05f, 0.05f};
  float coneAngle = 25;    // half-angle around the object's forward axis, degrees; 180: every way
  float shapeRadius = 0;   // particles start within this distance of the object

  // Motion.
  float gravityModifier = 0;  // times the world's gravity (9.81 downwards)
  float drag = 0;             // per second: speed falls by this fraction of itself each second

  // Over each particle's life: from start to end colour, and from 1 to `endSizeScale` times its
  // start size.
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float endSizeScale = 1;
  BlendMode blendMode = BlendMode::Additive;

  int randomSeed = 0;  // 0: the engine's generator

  void Play();
  // Stops emitting; particles already out live on unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Sends out `count` particles now (within the limit).
  void Emit(int count);
  // Advances the system by `dt` seconds (the frame update does this with the frame time).
  void Simulate(float dt);

  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's look at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // What the particles cover now, their sizes included (an empty box at the object when none).
  Bounds bounds() const;
  // Particles emitted since the last Play (bursts included).
  int emittedCount() const { return emitted_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
  ~ParticleSystem() override;

 private:
  friend class RenderWorld;
  float Draw(float min, float max);
  void EmitOne();

  std::vector<Particle> particles_;
  Random ownRandom_;
  bool emitting_ = false;
  float cycleTime_ = 0;     // seconds into the current cycle
  float rateCarry_ = 0;     // fraction of a particle owed by the steady rate
  size_t nextBurst_ = 0;    // the first burst of this cycle not yet fired
  int emitted_ = 0;
  RenderWorld* world_ = nullptr;
};

}  // namespace murkel
