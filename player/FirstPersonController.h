#pragma once
// The player: turns the touch controls into walking, sprinting, crouching, jumping and looking,
// with head bob, camera lean and zoom; advances the footstep cycle every physics step with clips
// chosen by the ground underfoot; watches through its eyes whether the enemy is in sight, which
// angers it and plays the scare sting; holds the one carried item and shows the buttons that
// depend on it; and can be turned to look at a point.
#include <functional>
#include <string>
#include <vector>

#include "enemy/MurkelAI.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/LineOfSightSensor.h"
#include "platform/render/Camera.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Selectable.h"
#include "player/CarriedItem.h"
#include "player/GroundType.h"

namespace murkel {

class SettingsStore;

class FirstPersonController : public Component {
 public:
  // The active controller.
  static FirstPersonController* instance;
  // Told each time the guitar is played (the guitar chore listens here).
  static inline std::function<void()> onGuitarPlayed;

  // Functional options.
  bool canSprint = true;
  bool canWalk = true;
  bool canMoveCamera = true;
  bool canJump = true;
  bool canCrouch = true;
  bool canUseHeadBop = true;
  bool willSlideOnSlopes = true;
  bool canZoomIn = true;
  bool canCameraSway = true;

  // Controls.
  KeyCode sprintKey = KeyCode::LeftShift;
  KeyCode jumpKey = KeyCode::Space;
  KeyCode crouchKey = KeyCode::LeftControl;
  KeyCode zoomKey = KeyCode::Mouse1;

  // Movement, units per second.
  float walkSpeed = 3;
  float sprintSpeed = 6;
  float crouchSpeed = 1.5f;
  float slopeSpeed = 8;

  // Look, degrees per unit of look axis; limits in degrees.
  float lookSpeedX = 2;
  float lookSpeedY = 2;
  float upperLookLimit = 90;
  float lowerLookLimit = 90;
  bool isInversed = false;

  // Camera lean from sideways input.
  float leanAmount = 0;
  float leanSpeed = 0;
  float rotationZ = 0;

  // Jumping.
  float jumpForce = 8;
  float gravity = 30;

  // Crouching: the character controller's capsule when crouched and when standing.
  float crouchHeight = 0.5f;
  float standingHeight = 2;
  float timeToCrouch = 0.25f;
  Vec3 crouchingCenter{0, 0.5f, 0};
  Vec3 standingCenter{0, 0, 0};
  bool isCrouching = false;
  bool duringCrouchAnimation = false;

  // Head bob.
  float walkBobSpeed = 14;
  float walkBobAmount = 0.05f;
  float sprintBobSpeed = 18;
  float sprintBobAmount = 0.1f;
  float crouchBobSpeed = 8;
  float crouchBobAmount = 0.025f;
  float defaultYPos = 0;
  float timer = 0;

  // Footsteps. The i* values are the scene's own, restored on grounds that do not override them.
  float iWalkspeed = 0, iSprintSpeed = 0, iVolume = 0, iSprintBobSpeed = 0, iSprintBobAmount = 0;
  float m_StepCycle = 0;
  float m_NextStep = 0;
  std::vector<Asset<AudioClip>> m_FootstepSounds;  // the scene's clips, until a ground type applies
  float volume = 1;
  float m_StepInterval = 5;
  std::string currentGround;
  std::vector<Ref<GroundType>> GroundTypes;  // entry 0 is the fallback ground

  // Zoom.
  float zoomFovAmount = 0;
  float timeToZoom = 0;
  float startFov = 60;
  float currentFov = 60;

  // Links and movement state.
  Ref<Camera> playerCamera;
  Ref<CharacterController> characterController;
  Vec3 moveDirection{0};
  Vec2 currentInput{0};  // forward speed, sideways speed
  float rotationX = 0;   // camera pitch, positive looks down
  Vec3 hitPointNormal{0, 1, 0};
  int moveAbs = 1;
  bool CanMove() const { return true; }

  // Enemy perception.
  Ref<MurkelAI> enemyAI;
  Asset<AudioClip> jumpScareSound;
  Ref<AudioSource> jumpscareAS;
  Ref<LineOfSightSensor> playerEyes;
  bool sawEnemy = false;
  RoutineHandle jumpscareDelay;

  // Item handling.
  ObjectRef itemHoldPosition;
  Ref<CarriedItem> currentItem;  // the one item carried, or none
  std::string currentItemCode;
  ObjectRef itemDropPosition;
  ObjectRef itemDropButton;
  ObjectRef basketBallBounceButton;
  ObjectRef musicButton;

  // Other.
  Ref<Slider> sensitivitySlider;
  std::vector<Asset<AudioClip>> guitarSounds;
  Ref<AudioSource> guitarAudioSource;
  Ref<AudioSource> m_AudioSource;

  void LockPlayer();
  void UnlockPlayer();
  // Turns the player towards `lookTo` over 1 s; leaves canWalk and canMoveCamera off.
  void PlayerForceLook(GameObject* lookTo);
  Routine ForceLookRoutine(Vec3 lookTo);
  void DropItem();
  void ThrowBasketBall();
  void MicrowaveItem();
  void PlayMusic();
  void UpdateSensitivity(float newSensitivity);
  // The look speeds the scene gave, which the chosen sensitivity multiplies.
  float sceneLookSpeedX() const { return sceneLookSpeedX_; }
  float sceneLookSpeedY() const { return sceneLookSpeedY_; }

  // For the carried basketball.
  bool IsMovingForBasketBall() const;
  bool IsSprintingForBasketBall() const { return IsSprinting(); }
  Vec3 BasketBallPlanarVelocity() const;

  // The clips of the ground underfoot (the ground type's own list once one applies).
  std::vector<Asset<AudioClip>>& footstepClips();
  bool IsSliding();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  TouchInput* input() const;
  bool IsSprinting() const;
  void HandleMovementInput();
  void HandleMouseLook();
  void HandleJump();
  void HandleCrouch();
  void HandleHeadBob();
  void HandleZoom();
  void HandleLean();
  void UpdateDropButton();
  void UpdateBasketBallButton();
  void UpdateMusicButton();
  void ApplyFinalMovements();
  void ApplyGround(GroundType& ground);
  void PlayFootStepAudio();
  Routine CrouchStand();
  Routine PlayerPerception();
  Routine JumpscareReset();
  void SetUpSensitivitySlider();
  void MoveLegacyLookSpeed(SettingsStore& store) const;
  float sceneLookSpeedX_ = 2, sceneLookSpeedY_ = 2;

  Ref<GroundType> currentGroundType_;
  // The log names a ground once it has held for a whole step: brushing along a wall of another
  // ground flips the ground at every contact.
  void LogHeldGround();
  std::string loggedGround_;
  bool groundHeldSinceStep_ = true;
};

}  // namespace murkel
