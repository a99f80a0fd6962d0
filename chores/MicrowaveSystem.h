#pragma once
// The kitchen microwave. Using its control starts a run (unless the door is open) or stops one
// under way. While it runs the door is locked, the light is on, the turntable turns and the run
// sound plays; the run lasts as long as that sound. At the end of a full run the item inside has
// its effect (popcorn pops, food calms the enemy, metal sparks, some things explode and throw the
// player back). A run stopped early has no result.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Renderer.h"
#include "player/ItemMicrowave.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

class MicrowaveSystem : public ItemMicrowave {
 public:
  static constexpr float kTurntableDegreesPerSecond = 50;
  static constexpr float kPushSeconds = 0.3f;
  struct Blast {
    float radius;
    float force;  // along the direction from the microwave to the player
  };
  static constexpr Blast kSmallBlast{5, 30};
  static constexpr Blast kBigBlast{50, 800};
  static constexpr float kBlastLift = 2;

  ObjectRef microwaveLight;
  Ref<AudioSource> microwaveAudioSource;
  Asset<AudioClip> microwaveClip;      // the run sound: its length is the run time
  Asset<AudioClip> microwaveDoneClip;  // played once when a run ends
  Ref<DoorSystem_Tween> doorSystem;
  ObjectRef explosion;       // replayed by deactivating and activating it
  ObjectRef finalExplosion;
  ObjectRef sparks;          // on while a shocking item runs

  bool isMicrowaving() const { return isMicrowaving_; }
  // The run time: the run clip's length.
  float runSeconds() const;

  void MicrowaveThing();
  void MicrowaveResult();
  void CheckElectricity();
  void ElectricityOff();

  void Interaction() override { MicrowaveThing(); }
  void Awake() override;
  void FixedUpdate() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void StartRun();
  void StopRun();
  void EndOfRun();
  void SetLocked(bool locked);
  void SetLight(bool on);
  void PlayDone();
  // Throws every player within the blast's radius back, then opens the door.
  void ExplodeItem(const Blast& blast);
  Routine MicrowavingDelay();
  Routine AnimateBlendShape(Ref<SkinnedMeshRenderer> shape, float duration);
  Routine ApplyExplosionForce(Ref<CharacterController> controller, Vec3 force, float duration);

  bool isMicrowaving_ = false;
};

}  // namespace murkel
