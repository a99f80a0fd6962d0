#pragma once
// What microwaving an item does, set per item: popcorn pops (and may finish the popcorn chore),
// warm food calms the enemy, metal sparks and calms it too, some things explode and anger it, and
// one kind is a big bomb. The microwave runs these steps at the end of a full run.
#include "platform/audio/AudioSource.h"
#include "chores/MicrowaveSystem.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {


class MicrowaveEffect : public Component {
 public:
  static constexpr float kFadeSeconds = 2;      // the popping sound dies away over this long
  static constexpr int kBigBombCalmingSteps = 3;

  bool isExplode = false;
  bool isHeat = false;
  bool isShock = false;
  bool isPopcorn = false;  // not yet popped
  bool isABigBomb = false;
  ObjectRef bigExplosion2;  // the self-detonating bomb's own explosion

  // The end of a full run, in order: explode, heat, shock, popcorn, big bomb (each when set).
  void DoEffect();
  void Explode();
  void Heat();
  void Shock();
  void PopCorn();
  void FinalExplode();
  // The bomb that went off by itself.
  void FinalExplodeUnder();
  void PlayPopcorn();
  // Fades the popping sound out.
  void StopPopCorn();

  float toAdd() const { return toAdd_; }
  float toRemove() const { return toRemove_; }
  AudioSource* popcornAudio() const { return popcornAudio_.Get(); }

  void Awake() override;
  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void RaiseAnger(float amount);
  void LowerAnger(float amount);
  Routine PopCornFadeout();

  float toAdd_ = 20;
  float toRemove_ = 20;
  Ref<AudioSource> popcornAudio_;
  Ref<MicrowaveSystem> microwave_;
  ObjectRef explosion_;
  ObjectRef bigExplosion_;
  Ref<MurkelAI> enemyAI_;
  RoutineHandle fade_;
};

}  // namespace murkel
