#pragma once
// Something the player carries, one at a time: a key, the guitar, the bomb, food for the
// microwave, the basketball. Using it picks it up: it flies into the hold point in front of the
// camera and the player's currentItem and currentItemCode name it. The carried item can be
// dropped (a free rigid body again), put into the microwave, thrown (the basketball) or used up
// (the bomb). It registers with the night controller when created, and every night start puts it
// back where the scene placed it unless it is carried or in the microwave. A basketball dribbles
// while carried, in step with the player's walk, rolls with the player's motion and is thrown with
// spin; it sounds when it bounces.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FirstPersonController.h"
#include "player/ItemMicrowave.h"

namespace murkel {

class ItemObject : public CarriedItem {
 public:
  std::string itemName;
  std::string itemCode;
  Vec3 itemHoldOffset{0};
  Quat itemHoldRotation{1, 0, 0, 0};
  Ref<FirstPersonController> linkedPlayer;  // empty: the scene's one controller
  Ref<NightItemRegistry> linkedGameManager;  // empty: the one on the object tagged "GameManager"
  Ref<ItemMicrowave> linkedMicrowave;        // empty: the scene's one microwave

  bool basketBall = false;
  Ref<Rigidbody> basketBallRigidbody;  // used instead of the object's own when set
  Ref<Collider> basketBallCollider;
  Ref<AudioSource> basketBallAudioSource;
  std::vector<Asset<AudioClip>> basketBallBounceSounds;
  int basketBallGroundLayers = -1;  // what counts as floor for the dribble; all layers
  float basketBallWalkBouncesPerSecond = 2.05f;
  float basketBallRunBouncesPerSecond = 3.65f;
  float basketBallGroundProbeHeight = 1.5f;
  float basketBallGroundProbeDistance = 4;
  float basketBallGroundClearance = 0.01f;
  float basketBallFallbackDropDistance = 1.25f;
  float basketBallFollowSharpness = 36;
  float basketBallIdleReturnSharpness = 18;
  float basketBallBounceSoundPoint = 0.08f;
  float basketBallBounceSoundResetPoint = 0.4f;
  float basketBallBounceVolume = 0.75f;
  float basketBallImpactSoundMinVelocity = 0.65f;
  float basketBallImpactSoundCooldown = 0.08f;
  float basketBallPitchRandomness = 0.08f;
  float basketBallThrowForwardForce = 7;
  float basketBallThrowUpwardForce = 1.6f;
  float basketBallThrowSpinImpulse = 4.5f;
  bool basketBallSpinWhileHeld = true;
  bool noMicrowave = false;

  bool IsBasketBall() const override { return basketBall; }
  // Carried or in the microwave: the nightly reset leaves it alone.
  bool isSomewhere() const { return isSomewhere_; }
  // The basketball is in the hand and dribbling (from 0.5 s after the pick-up).
  bool basketBallHeld() const { return basketBallHeld_; }
  bool basketBallReleased() const { return basketBallReleased_; }

  void Interaction() override { PickUp(); }
  void PickUp() override;
  void Drop() override;
  void ThrowBasketBall() override;
  void MoveToMicrowave() override;
  void Remove() override;
  void ResetItem() override;
  void HandleSpecialEffect();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  FirstPersonController* Player();
  Rigidbody* Body() const;
  Collider* ItemCollider() const;
  // Kinematic, no gravity, collider off: carried or in the microwave.
  void HoldStill();
  void ClearPlayerItem(FirstPersonController& player);
  void PrepareBasketBallHold(FirstPersonController* player, float delay);
  Routine PrepareBasketBallHoldRoutine(float delay);
  void StopBasketBallHold();
  void Dribble(FirstPersonController& player);
  float BallRadius() const;
  void PlayBounce(bool running, float volumeScale);

  Vec3 initialPosition_{0};
  Quat initialRotation_{1, 0, 0, 0};
  Ref<AudioSource> audioSource_;
  bool isSomewhere_ = false;
  bool basketBallHeld_ = false;
  bool basketBallBounceSoundReady_ = true;
  bool basketBallReleased_ = false;
  float basketBallPhase_ = 0;
  double basketBallNextImpactSoundTime_ = 0;
  RoutineHandle holdRoutine_;
};

}  // namespace murkel
