#pragma once
// The enemy's face and chest are moved through blend shapes, not through its animation state
// machine: the chest heaves and the mouth in the chest bares its teeth all the time, and while the
// enemy talks its mouth opens and closes and its eyes twitch. The routines here serve both the
// enemy and its talking-only model; they read the owner's fields as they run, so a change of
// `isTalking` or of a ramp time counts from the routine's next test.
//
// Blend shapes by index (weights 0 to 100): 0 mouth open, 4 chest heave, 5 teeth in the chest,
// 6 to 9 the four eye shapes.
#include <algorithm>
#include <chrono>
#include <random>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace murkel::face {

inline constexpr int kMouthShape = 0;
inline constexpr int kChestShape = 4;
inline constexpr int kChestTeethShape = 5;
inline constexpr int kFirstEyeShape = 6;
inline constexpr int kEyeShapes = 4;
inline constexpr int kMaxEyeWeight = 50;
// A ramp goes 0, 1, ..., 100 and back 100, ..., 0: 202 values, each held a hundredth of the ramp
// time, so 100 and 0 show twice as long at the turns.
inline constexpr int kRampSteps = 202;

inline int RampWeight(int step) { return step <= 100 ? step : kRampSteps - 1 - step; }

inline void SetWeight(const Ref<SkinnedMeshRenderer>& mesh, int shape, float weight) {
  if (SkinnedMeshRenderer* m = mesh.Get()) m->SetBlendShapeWeight(shape, weight);
}

// Every face draws its eye targets from a generator of its own, seeded from the clock.
inline std::mt19937 ClockSeededGenerator() {
  return std::mt19937(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

// One up-and-down ramp of a shape, paced by deadlines from its start so that it lasts 202
// hundredths of the ramp time whatever the frame rate: each frame sets the value now due.
class Ramp {
 public:
  Ramp(double start, float rampTime) : start_(start), hold_(static_cast<double>(rampTime) / 100.0) {}
  // Sets the values due by `now`; false once the ramp is over.
  bool Advance(double now, const Ref<SkinnedMeshRenderer>& mesh, int shape) {
    for (; step_ < kRampSteps && Due(step_) <= now + kSlack; ++step_)
      SetWeight(mesh, shape, static_cast<float>(RampWeight(step_)));
    return end() > now + kSlack;
  }
  double nextDue() const { return step_ < kRampSteps ? Due(step_) : end(); }
  double end() const { return Due(kRampSteps); }

 private:
  static constexpr double kSlack = 1e-9;
  double Due(int step) const { return start_ + step * hold_; }
  double start_, hold_;
  int step_ = 0;
};

// Where one set of eye weights stands: the mouth routine and the eye routine keep one each.
struct EyeState {
  float current[kEyeShapes] = {0, 0, 0, 0};
  int target[kEyeShapes] = {0, 0, 0, 0};
};

// One eye movement: four targets from 0 to 50, approached frame by frame over the jitter time,
// then set exactly.
class EyeMove {
 public:
  EyeMove(EyeState& eyes, std::mt19937& generator) : eyes_(eyes) {
    std::uniform_int_distribution<int> pick(0, kMaxEyeWeight);
    for (int& t : eyes_.target) t = pick(generator);
  }
  // One frame of the movement; false when it is over (the weights then stand at their targets).
  bool Frame(float jitterTime, float deltaTime, const Ref<SkinnedMeshRenderer>& mesh) {
    if (t_ < jitterTime) {
      const float k = std::clamp(t_ / jitterTime, 0.f, 1.f);
      for (int i = 0; i < kEyeShapes; ++i) {
        eyes_.current[i] += (eyes_.target[i] - eyes_.current[i]) * k;
        SetWeight(mesh, kFirstEyeShape + i, eyes_.current[i]);
      }
      t_ += deltaTime;
      return true;
    }
    for (int i = 0; i < kEyeShapes; ++i) {
      eyes_.current[i] = static_cast<float>(eyes_.target[i]);
      SetWeight(mesh, kFirstEyeShape + i, eyes_.current[i]);
    }
    return false;
  }

 private:
  EyeState& eyes_;
  float t_ = 0;
};

// The routines, for any owner with the face fields (murkelSkinnedMesh, isTalking, talkTime,
// eyeJitterTime). Each ramp and each eye movement lasts at least one frame, so that no setting
// can stall the frame loop.

// Ramps `shape` cycle after cycle while `keepGoing` holds (tested at the start and after each
// full cycle, when the weight is back at 0).
template <class Owner>
Routine RampWhile(const Owner& owner, const Time& time, int shape, const float& rampTime, const bool& keepGoing) {
  double start = time.time;
  while (keepGoing) {
    Ramp ramp(start, rampTime);
    bool waited = false;
    while (ramp.Advance(time.time, owner.murkelSkinnedMesh, shape)) {
      co_await WaitForSeconds(ramp.nextDue() - time.time);
      waited = true;
    }
    start = ramp.end();  // the next cycle is timed from where this one was due to end
    if (!waited) {
      co_await NextFrame();
      start = time.time;
    }
  }
}

// While talking: one mouth cycle, then one eye movement, then the test again; while not talking
// it tests once per frame. A talk that ends mid-cycle finishes the cycle and the eye movement.
template <class Owner>
Routine MouthRoutine(const Owner& owner, const Time& time, EyeState& eyes, std::mt19937& generator) {
  for (;;) {
    if (!owner.isTalking) {
      co_await NextFrame();
      continue;
    }
    Ramp ramp(time.time, owner.talkTime);
    bool waited = false;
    while (ramp.Advance(time.time, owner.murkelSkinnedMesh, kMouthShape)) {
      co_await WaitForSeconds(ramp.nextDue() - time.time);
      waited = true;
    }
    if (!waited) co_await NextFrame();
    {
      EyeMove move(eyes, generator);
      bool moved = false;
      while (move.Frame(owner.eyeJitterTime, time.deltaTime, owner.murkelSkinnedMesh)) {
        co_await NextFrame();
        moved = true;
      }
      if (!moved) co_await NextFrame();
    }
  }
}

// Eye movements back to back while talking; once per frame a test while not.
template <class Owner>
Routine EyeRoutine(const Owner& owner, const Time& time, EyeState& eyes, std::mt19937& generator) {
  if (owner.eyeJitterTime <= 0) co_await NextFrame();
  for (;;) {
    if (!owner.isTalking) {
      co_await NextFrame();
      continue;
    }
    {
      EyeMove move(eyes, generator);
      bool moved = false;
      while (move.Frame(owner.eyeJitterTime, time.deltaTime, owner.murkelSkinnedMesh)) {
        co_await NextFrame();
        moved = true;
      }
      if (!moved) co_await NextFrame();
    }
  }
}

}  // namespace murkel::face
