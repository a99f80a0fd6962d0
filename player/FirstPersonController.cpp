/*
 * Turns input into the player's walking, looking, jumping, crouching, zooming and leaning, and
 * also runs footsteps, ground effects, the buttons for the held item and the enemy's reaction to
 * being seen. In a frame, the input steps of Update write shared state (moveDirection,
 * currentInput, rotationX, rotationZ), and ApplyFinalMovements then moves the CharacterController
 * by the result. FixedUpdate reads that controller's velocity to time the footsteps, while
 * collider hits choose the ground that supplies clips, speeds and volume. Awake has to copy the
 * scene's own speeds first, because grounds and the sensitivity slider overwrite the live ones.
 * Locks and forced looks work through canWalk and canMoveCamera, which the input steps check.
 */
#include "player/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "core/OptionKeys.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

// The controller in play: the first to run Awake takes it, and OnDestroy gives it up.
FirstPersonController* FirstPersonController::instance = nullptr;

namespace {
// Key names in the order of KeyCode, for the key fields of scene files.
#define MURKEL_KEY_NAMES                                                                                        \
  {"None",  "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",   "Space",     "Return",       \
   "Escape", "Tab",      "Backspace",  "UpArrow",     "DownArrow",    "LeftArrow", "RightArrow", "A",           \
   "D",     "E",         "F",          "Q",           "R",            "S",         "U",          "W",           \
   "Y",     "Mouse0",    "Mouse1",     "Mouse2",      "Alpha0",       "Alpha1",    "Alpha2",     "Alpha3",      \
   "Alpha4", "Alpha5",   "Alpha6",     "Alpha7",      "Alpha8",       "Alpha9",    "DPadUp",     "DPadDown",    \
   "DPadLeft", "DPadRight"}

// A pitch in degrees (0 to 360) as a signed angle in (-180, 180].
float SignedAngle(float degrees) {
  // fmod keeps the sign of its input, so the value lies between -360 and 360 and one correction is
  // enough: 350 becomes -10, -190 becomes 170, and -180 becomes 180.
  float a = std::fmod(degrees, 360.f);
  if (a > 180.f) a -= 360.f;
  if (a <= -180.f) a += 360.f;
  return a;
}
}  // namespace

// Looked up afresh on each call and possibly null; callers treat a missing input layer as no
// input.
TouchInput* FirstPersonController::input() const { return engine().Get<TouchInput>(); }

void FirstPersonController::Awake() {
  if (!playerCamera) playerCamera = gameObject().GetComponentInChildren<Camera>(true);
  characterController = gameObject().GetComponent<CharacterController>();
  if (Camera* cam = playerCamera.Get()) {
    defaultYPos = cam->transform().localPosition().y;
    startFov = currentFov = cam->fieldOfView;
  }
  // The i-prefixed copies keep the scene's values. ApplyGround returns to them on a ground without
  // overrides, so they must be taken before the first ground is applied.
  iWalkspeed = walkSpeed;
  iSprintSpeed = sprintSpeed;
  iVolume = volume;
  iSprintBobSpeed = sprintBobSpeed;
  iSprintBobAmount = sprintBobAmount;
  if (!m_AudioSource) m_AudioSource = gameObject().GetComponent<AudioSource>();
  // A second controller removes its own object and stops here, before it can take over instance or
  // add a listener to the slider.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  // Kept apart from lookSpeedX, which UpdateSensitivity overwrites: the slider's range and the
  // stored multiple are both measured against the scene's speed.
  sceneLookSpeedX_ = lookSpeedX;
  sceneLookSpeedY_ = lookSpeedY;
  // Set up in Awake, so that this listener comes before any another component adds in its Start
  // (the options apply the look direction after it).
  SetUpSensitivitySlider();
}

void FirstPersonController::SetUpSensitivitySlider() {
  Slider* slider = sensitivitySlider.Get();
  if (!slider) return;
  // The range comes from the scene's look speed; the player's own choice, stored as a multiple of
  // it (the options screen's key), then moves the slider within it.
  slider->minValue = std::max(OptionKeys::kMinLookSensitivity * sceneLookSpeedX_, 0.1f);
  slider->maxValue = OptionKeys::kMaxLookSensitivity * sceneLookSpeedX_;
  SettingsStore* store = engine().Get<SettingsStore>();
  // Has to come before the read below, since it may write the very key that is read.
  if (store) MoveLegacyLookSpeed(*store);
  const float times = store ? store->GetFloat(OptionKeys::LookSensitivity, 1) : 1;
  // The slider works in look speed, the store in multiples: with a scene speed of 2, a stored 1.5
  // puts the slider at 3, and choosing 3 stores 1.5 again. Setting it without notice keeps this
  // setup from counting as a choice by the player.
  slider->SetValueWithoutNotify(sceneLookSpeedX_ * times);
  // Without a stored choice the scene's two look speeds stay as they are and may differ; a stored
  // one gives both axes the same speed.
  if (store && store->HasKey(OptionKeys::LookSensitivity)) UpdateSensitivity(slider->value());
  Ref<FirstPersonController> self(this);
  Ref<Slider> source(slider);
  // The listener holds references it can test instead of a bare this, because the slider may
  // outlive the controller.
  slider->onValueChanged.AddListener([self, source] {
    if (!self || !source) return;
    FirstPersonController& player = *self.Get();
    const float chosen = source.Get()->value();
    player.UpdateSensitivity(chosen);
    // A scene speed of zero has no multiple to store, so the choice then applies without being
    // saved; the test also prevents a division by zero.
    if (auto* settings = player.engine().Get<SettingsStore>(); settings && player.sceneLookSpeedX_ > 0)
      settings->SetFloat(OptionKeys::LookSensitivity,
                         std::clamp(chosen / player.sceneLookSpeedX_, OptionKeys::kMinLookSensitivity,
                                    OptionKeys::kMaxLookSensitivity));
  });
}

// Saves from before the options screen kept the pause menu's look speed itself, under a key of its
// own. It becomes the multiple of the scene's speed, unless the options screen has chosen one since.
void FirstPersonController::MoveLegacyLookSpeed(SettingsStore& store) const {
  if (!store.HasKey(SaveKeys::LegacyLookSensitivity)) return;
  const float degrees = store.GetFloat(SaveKeys::LegacyLookSensitivity);  // 0 when not a float
  // With a scene speed of 2, an old value of 3 becomes 1.5, clamped to the options' limits. A zero
  // or negative value is not carried over.
  if (!store.HasKey(OptionKeys::LookSensitivity) && degrees > 0 && sceneLookSpeedX_ > 0)
    store.SetFloat(OptionKeys::LookSensitivity, std::clamp(degrees / sceneLookSpeedX_, OptionKeys::kMinLookSensitivity,
                                                           OptionKeys::kMaxLookSensitivity));
  // Deleted even when its value was not used, so the conversion is done once.
  store.DeleteKey(SaveKeys::LegacyLookSensitivity);
}

void FirstPersonController::OnDestroy() {
  // A duplicate destroyed from Awake also gets here and must not clear the first controller's
  // entry.
  if (instance == this) instance = nullptr;
}

void FirstPersonController::Start() {
  if (TouchInput* in = input()) {
    in->SetCursorLockState(CursorLockMode::Locked);
    in->SetCursorVisible(false);
  }
  // Without an enemy in the scene at this point the perception routine is not started.
  enemyAI = scene().FindObjectOfType<MurkelAI>();
  if (enemyAI) StartRoutine(PlayerPerception());
  // Update may return early, so the button gets its right state here and does not wait for the
  // first frame of movement.
  UpdateBasketBallButton();
}

// The order matters. HandleMovementInput rebuilds moveDirection, HandleJump may then replace its
// vertical part, and ApplyFinalMovements uses the sum, so it must follow both. HandleLean runs
// after HandleMouseLook, so a new roll reaches the camera on the next frame. When CanMove is false
// gravity pauses too, as nothing is moved.
void FirstPersonController::Update() {
  if (!CanMove()) return;
  HandleMovementInput();
  if (canMoveCamera) HandleMouseLook();
  if (canJump) HandleJump();
  if (canCrouch) HandleCrouch();
  if (canUseHeadBop) HandleHeadBob();
  if (canZoomIn) HandleZoom();
  if (canCameraSway) HandleLean();
  UpdateDropButton();
  UpdateBasketBallButton();
  ApplyFinalMovements();
  UpdateMusicButton();
}

bool FirstPersonController::IsSprinting() const {
  TouchInput* in = input();
  // Sprinting needs forward input; backing up or moving purely sideways stays at walking speed.
  return canSprint && in && in->GetKey(sprintKey) && in->GetAxisRaw("Vertical") > 0;
}

void FirstPersonController::HandleMovementInput() {
  if (!canWalk) {
    moveDirection = Vec3(0);
    return;
  }
  TouchInput* in = input();
  // Crouching wins over sprinting, even with the sprint key held.
  const float speed = isCrouching ? crouchSpeed : (IsSprinting() ? sprintSpeed : walkSpeed);
  const float vertical = in ? in->GetAxisRaw("Vertical") : 0.f;
  const float horizontal = in ? in->GetAxisRaw("Horizontal") : 0.f;
  // x is the forward part and y the sideways part, both already multiplied by speed; the footstep
  // timing and the basketball check read them too.
  currentInput = Vec2(speed * vertical, speed * horizontal);
  // Jumping and falling keep their speed in moveDirection.y from frame to frame, so it is carried
  // over the rebuild below; otherwise a jump would end after one frame.
  const float keepY = moveDirection.y;
  moveDirection = transform().forward() * (currentInput.x * static_cast<float>(moveAbs)) +
                  transform().right() * (currentInput.y * static_cast<float>(moveAbs));
  moveDirection.y = keepY;
}

void FirstPersonController::HandleMouseLook() {
  TouchInput* in = input();
  const float mouseX = in ? in->GetAxis("Mouse X") : 0.f;
  const float mouseY = in ? in->GetAxis("Mouse Y") : 0.f;
  rotationX -= mouseY * lookSpeedY;
  // lowerLookLimit is a positive number negated here: with 80 for both limits the pitch stays
  // between -80 and 80.
  rotationX = math::Clamp(rotationX, -lowerLookLimit, upperLookLimit);
  if (Camera* cam = playerCamera.Get())
    cam->transform().SetLocalRotation(math::Euler(Vec3(rotationX * static_cast<float>(moveAbs), 0, rotationZ)));
  // Yaw turns the whole body while pitch and roll turn only the camera, so the forward direction
  // used for walking does not tilt with the view.
  transform().Rotate(Vec3(0, mouseX * lookSpeedX * static_cast<float>(moveAbs), 0));
}

void FirstPersonController::HandleJump() {
  TouchInput* in = input();
  CharacterController* cc = characterController.Get();
  // Replaces the vertical speed instead of adding to it, so the jump is as strong whatever speed
  // was left from before.
  if (in && cc && in->GetKeyDown(jumpKey) && cc->isGrounded()) moveDirection.y = jumpForce;
}

void FirstPersonController::HandleCrouch() {
  TouchInput* in = input();
  CharacterController* cc = characterController.Get();
  // A second routine during the change would fight over height and centre and flip isCrouching
  // twice, hence the duringCrouchAnimation test.
  if (in && cc && in->GetKeyDown(crouchKey) && !duringCrouchAnimation && cc->isGrounded()) StartRoutine(CrouchStand());
}

void FirstPersonController::HandleHeadBob() {
  CharacterController* cc = characterController.Get();
  Camera* cam = playerCamera.Get();
  if (!cc || !cam || !cc->isGrounded()) return;
  // Real velocity is tested as well as the wanted direction below, so walking against a wall does
  // not bob the camera.
  if (glm::length(cc->velocity()) <= 0.5f) return;
  if (std::abs(moveDirection.x) <= 0.1f && std::abs(moveDirection.z) <= 0.1f) return;
  const bool sprinting = IsSprinting();
  const float speed = isCrouching ? crouchBobSpeed : (sprinting ? sprintBobSpeed : walkBobSpeed);
  const float amount = isCrouching ? crouchBobAmount : (sprinting ? sprintBobAmount : walkBobAmount);
  // Speed is summed into the phase, so switching between walking and sprinting changes the pace
  // without a jump in the sine.
  timer += engine().time.deltaTime * speed;
  Vec3 p = cam->transform().localPosition();
  cam->transform().SetLocalPosition(Vec3(p.x, defaultYPos + std::sin(timer) * amount, p.z));
}

void FirstPersonController::HandleZoom() {
  Camera* cam = playerCamera.Get();
  if (!cam) return;
  TouchInput* in = input();
  const float target = in && in->GetKey(zoomKey) ? zoomFovAmount : startFov;
  // Covers a share of the remaining gap per frame, so timeToZoom acts as a rate: at 4 and a 0.02 s
  // frame it is 8%, taking 60 to 57.6 on the way to 30. The clamp stops a long frame from
  // overshooting.
  currentFov = math::Lerp(currentFov, target, math::Clamp01(timeToZoom * engine().time.deltaTime));
  cam->fieldOfView = currentFov;
}

void FirstPersonController::HandleLean() {
  TouchInput* in = input();
  const float horizontal = in ? in->GetAxis("Horizontal") : 0.f;
  const float target = isInversed ? -horizontal : horizontal * leanAmount;
  // Only changes the stored roll, which HandleMouseLook applies. With no sideways input the target
  // is 0 and the camera eases upright.
  rotationZ = math::Lerp(rotationZ, target, math::Clamp01(leanSpeed * engine().time.deltaTime));
}

namespace {
void ShowIfDifferent(const ObjectRef& button, bool shown) {
  // Called every frame by the button updates, so SetActive is kept for real changes; an unset
  // button is skipped.
  if (GameObject* b = button.Get(); b && b->activeSelf() != shown) b->SetActive(shown);
}
}  // namespace

void FirstPersonController::UpdateDropButton() { ShowIfDifferent(itemDropButton, currentItem.Get() != nullptr); }

void FirstPersonController::UpdateBasketBallButton() {
  CarriedItem* item = currentItem.Get();
  ShowIfDifferent(basketBallBounceButton, item && item->IsBasketBall());
}

// Follows the item code, not currentItem as the other two buttons do.
void FirstPersonController::UpdateMusicButton() { ShowIfDifferent(musicButton, currentItemCode == "Guitar"); }

bool FirstPersonController::IsSliding() {
  CharacterController* cc = characterController.Get();
  if (!cc || !cc->isGrounded()) return false;
  // Every layer; the ray starts on our own capsule's surface, and a ray leaving a shape never hits it.
  RaycastHit hit;
  if (!Physics::Raycast(engine(), transform().position(), -math::kUp, hit, 2.f)) return false;
  // Left for ApplyFinalMovements, which reads it only after this method has returned true.
  hitPointNormal = hit.normal;
  // The angle between the ground's normal and straight up: 0 on flat ground, about 36.9 degrees
  // for a normal of (0.6, 0.8, 0). The clamp keeps a rounded dot product just above 1 from making
  // acos return NaN.
  const float angle =
      std::acos(math::Clamp(glm::dot(glm::normalize(hit.normal), math::kUp), -1.f, 1.f)) * math::kRad2Deg;
  return angle > cc->slopeLimit;
}

void FirstPersonController::ApplyFinalMovements() {
  CharacterController* cc = characterController.Get();
  if (!cc) return;
  const float dt = engine().time.deltaTime;
  // moveDirection is a speed, so gravity is scaled by the frame time here and the whole speed once
  // more in Move to give a distance.
  if (!cc->isGrounded()) moveDirection.y -= gravity * dt;
  // IsSliding must run first, as it sets hitPointNormal. Flipping the normal's y turns it
  // downhill: (0.6, 0.8, 0) with a slopeSpeed of 8 adds (4.8, -6.4, 0).
  if (willSlideOnSlopes && IsSliding())
    moveDirection += Vec3(hitPointNormal.x, -hitPointNormal.y, hitPointNormal.z) * slopeSpeed;
  cc->Move(moveDirection * dt);
}

Routine FirstPersonController::CrouchStand() {
  duringCrouchAnimation = true;
  CharacterController* cc = characterController.Get();
  if (!cc) {
    duringCrouchAnimation = false;
    co_return;
  }
  const float targetHeight = isCrouching ? standingHeight : crouchHeight;
  const Vec3 targetCenter = isCrouching ? standingCenter : crouchingCenter;
  const float startHeight = cc->height;
  const Vec3 startCenter = cc->center;
  float elapsed = 0;
  // A timeToCrouch of zero skips the loop, and with it the division, and goes straight to the
  // final values.
  while (elapsed < timeToCrouch) {
    const float t = math::Clamp01(elapsed / timeToCrouch);
    // Fetched again after each wait, since the component may be gone by the next frame.
    if (CharacterController* c = characterController.Get()) {
      c->height = math::Lerp(startHeight, targetHeight, t);
      c->center = glm::mix(startCenter, targetCenter, t);
    }
    elapsed += engine().time.deltaTime;
    co_await NextFrame();
  }
  // The loop stops short of t = 1: with 0.25 s and frames of 0.1 s it uses 0, 0.4 and 0.8. The
  // exact targets are therefore set here.
  if (CharacterController* c = characterController.Get()) {
    c->height = targetHeight;
    c->center = targetCenter;
  }
  duringCrouchAnimation = false;
  // Flipped only at the end, so speed and head bob keep to the old stance during the change.
  isCrouching = !isCrouching;
}

// --- footsteps ---------------------------------------------------------------------------------

std::vector<Asset<AudioClip>>& FirstPersonController::footstepClips() {
  // Returned by reference, so the reordering in PlayFootStepAudio stays in the ground's own list.
  if (GroundType* g = currentGroundType_.Get()) return g->footstepSounds;
  return m_FootstepSounds;
}

void FirstPersonController::FixedUpdate() {
  CharacterController* cc = characterController.Get();
  if (!cc) return;
  const Vec3 velocity = cc->velocity();
  // The cycle grows faster at higher speed: velocity and input of length 3 with a 0.02 s step add
  // 0.12 per tick, so an interval of 5 takes 42 ticks. Standing still or being moved without input
  // adds nothing.
  if (velocity != Vec3(0) && (currentInput.x != 0 || currentInput.y != 0))
    m_StepCycle += (glm::length(velocity) + glm::length(currentInput)) * engine().time.fixedDeltaTime;
  if (!(m_StepCycle > m_NextStep)) return;
  m_NextStep = m_StepCycle + m_StepInterval;
  LogHeldGround();
  PlayFootStepAudio();
}

void FirstPersonController::LogHeldGround() {
  // A ground is logged at a step only if it has not changed since the step before. Crossing the
  // edge between two floors back and forth therefore does not fill the log; a new ground shows up
  // at the second step on it at the earliest.
  if (groundHeldSinceStep_ && !currentGround.empty() && currentGround != loggedGround_) {
    Log::Info("Footsteps on " + currentGround);
    loggedGround_ = currentGround;
  }
  groundHeldSinceStep_ = true;
}

void FirstPersonController::PlayFootStepAudio() {
  CharacterController* cc = characterController.Get();
  std::vector<Asset<AudioClip>>& clips = footstepClips();
  // The step is already counted in FixedUpdate, so one that falls in the air or at low speed
  // passes silently and is not made up later.
  if (!cc || !cc->isGrounded() || clips.empty() || glm::length(cc->velocity()) <= 0.5f) return;
  AudioSource* source = m_AudioSource.Get();
  if (!source) return;
  // Slot 0 holds the clip heard last; a ground with one clip can only repeat it.
  const size_t n = clips.size() < 2 ? 0 : static_cast<size_t>(engine().random.Range(1, static_cast<int>(clips.size())));
  source->clip = clips[n];
  source->PlayOneShot(source->clip, volume);
  // Moves the clip just played out of the next draw: from A, B, C with n = 2 the list becomes C,
  // B, A, and the next pick is B or A. It must follow the lines above, which still read clips[n].
  std::swap(clips[n], clips[0]);
}

void FirstPersonController::OnControllerColliderHit(const ControllerColliderHit& hit) {
  if (GroundTypes.empty()) return;
  // Compared only after the loop, because the fallback may be applied for a moment on the way to
  // the real match, and that must not count as a change of ground.
  const std::string before = currentGround;
  bool matched = false;
  for (size_t i = 0; i < GroundTypes.size(); ++i) {
    GroundType* g = GroundTypes[i].Get();
    if (!g) continue;
    // The first entry is the default for unlisted materials. On a hit matching the third entry,
    // the first is applied while the earlier ones fail, then the third replaces it; later
    // mismatches change nothing because matched is set.
    if (g->phyMat.get() == hit.material) {
      ApplyGround(*g);
      matched = true;
    } else if (!matched) {
      if (GroundType* fallback = GroundTypes[0].Get()) ApplyGround(*fallback);
    }
  }
  if (currentGround != before) groundHeldSinceStep_ = false;
}

void FirstPersonController::ApplyGround(GroundType& ground) {
  // Grounds are told apart by name, so two entries with the same name count as one and the second
  // is not applied over the first.
  if (ground.name == currentGround) return;
  currentGroundType_ = &ground;
  // Taken from the ground or the scene's copies, not from the current speed, so slow grounds do
  // not add up: after one with a walk speed of 1, a plain ground brings back the scene's 3.
  walkSpeed = ground.changeWalkSpped ? ground.walkSpeed : iWalkspeed;
  sprintSpeed = ground.changeWalkSpped ? ground.sprintSpeed : iSprintSpeed;
  volume = ground.overrideVolume ? ground.volume : iVolume;
  sprintBobSpeed = ground.changeHeadBobSpeed ? ground.sprintBobSpeed : iSprintBobSpeed;
  sprintBobAmount = ground.changeHeadBobSpeed ? ground.sprintBobAmount : iSprintBobAmount;
  currentGround = ground.name;
}

// --- the enemy in sight ------------------------------------------------------------------------

Routine FirstPersonController::PlayerPerception() {
  while (true) {
    if (MurkelAI* enemy = enemyAI.Get()) {
      LineOfSightSensor* eyes = playerEyes.Get();
      // Missing eyes count as seeing nothing, so the enemy is released from being seen.
      if (!eyes || eyes->detectedCount() == 0) {
        enemy->beingSeen = false;
      } else {
        // sawEnemy holds the sound back until JumpscareReset clears it, so an enemy in view
        // continuously does not replay it every frame.
        if (!sawEnemy && enemy->canEnterHouse) {
          sawEnemy = true;
          if (AudioSource* source = jumpscareAS.Get(); source && jumpScareSound) source->PlayOneShot(jumpScareSound);
          // An older timer still running would clear sawEnemy too early for this sighting.
          jumpscareDelay.Stop();
          jumpscareDelay = StartRoutine(JumpscareReset());
        }
        // Adds up to one point of anger per second in view.
        enemy->anger += engine().time.deltaTime;
        enemy->beingSeen = true;
      }
    }
    co_await NextFrame();
  }
}

Routine FirstPersonController::JumpscareReset() {
  // Counted from the sound, not from losing sight of the enemy.
  co_await WaitForSeconds(6);
  sawEnemy = false;
  jumpscareDelay = {};
}

// --- forced look -------------------------------------------------------------------------------

void FirstPersonController::PlayerForceLook(GameObject* lookTo) {
  if (!lookTo) return;
  // Passes the position, not the object: the target may move or be destroyed during the turn, and
  // the view still goes to where it was.
  StartRoutine(ForceLookRoutine(lookTo->transform().position()));
}

Routine FirstPersonController::ForceLookRoutine(Vec3 lookTo) {
  // Keeps HandleMovementInput and HandleMouseLook from working against the turn. The routine
  // leaves both flags off when it ends; UnlockPlayer turns them on again.
  canWalk = false;
  canMoveCamera = false;
  Camera* cam = playerCamera.Get();
  Vec3 flat = lookTo - transform().position();
  flat.y = 0;
  // A target straight above or below leaves no horizontal direction to turn to, so the body keeps
  // its rotation.
  const Quat bodyTarget = glm::length2(flat) > 1e-8f ? math::LookRotation(flat) : transform().rotation();
  float pitchStart = 0, pitchTarget = 0;
  if (cam) {
    pitchStart = cam->transform().localEulerAngles().x;
    Vec3 toTarget = lookTo - cam->transform().position();
    if (glm::length2(toTarget) > 1e-8f) pitchTarget = math::EulerAngles(math::LookRotation(toTarget)).x;
  }
  const float duration = 1;
  float elapsed = 0;
  while (elapsed < duration) {
    const float t = elapsed / duration;
    // Blends from the current rotation, not from the starting one, so t is a share of the turn
    // still left, while the pitch below runs evenly from pitchStart.
    const Quat blended = glm::slerp(transform().rotation(), bodyTarget, t);
    transform().SetRotation(math::Euler(Vec3(0, math::EulerAngles(blended).y, 0)));
    if (Camera* c = playerCamera.Get()) {
      // DeltaAngle takes the short way round: from 350 to 10 it adds 20 degrees instead of going
      // back 340.
      const float pitch = pitchStart + math::DeltaAngle(pitchStart, pitchTarget) * t;
      c->transform().SetLocalRotation(math::Euler(Vec3(pitch, 0, 0)));
    }
    elapsed += engine().time.deltaTime;
    co_await NextFrame();
  }
  // Hands the reached pitch to HandleMouseLook; otherwise the first mouse look would snap back to
  // the old one. Euler angles may read 350 for -10, which the clamp would push to the upper limit
  // without SignedAngle.
  if (Camera* c = playerCamera.Get())
    rotationX = math::Clamp(SignedAngle(c->transform().localEulerAngles().x), -lowerLookLimit, upperLookLimit);
}

// --- operations --------------------------------------------------------------------------------

void FirstPersonController::LockPlayer() {
  canWalk = false;
  canMoveCamera = false;
}

void FirstPersonController::UnlockPlayer() {
  // Also ends the lock left by a forced look.
  canWalk = true;
  canMoveCamera = true;
}

void FirstPersonController::DropItem() {
  if (CarriedItem* item = currentItem.Get()) item->Drop();
  // Refreshed at once, as Update may be held back by CanMove.
  UpdateBasketBallButton();
}

void FirstPersonController::ThrowBasketBall() {
  CarriedItem* item = currentItem.Get();
  if (!item || !item->IsBasketBall()) return;
  item->ThrowBasketBall();
  UpdateBasketBallButton();
}

void FirstPersonController::MicrowaveItem() {
  if (CarriedItem* item = currentItem.Get()) item->MoveToMicrowave();
}

void FirstPersonController::PlayMusic() {
  if (guitarSounds.empty()) return;
  AudioSource* source = guitarAudioSource.Get();
  if (!source) return;
  if (source->isPlaying()) source->Stop();
  // The index stays below the list's size, and the empty list has already been turned away above.
  const int n = engine().random.Range(0, static_cast<int>(guitarSounds.size()));
  source->clip = guitarSounds[static_cast<size_t>(n)];
  source->Play();
  if (onGuitarPlayed) onGuitarPlayed();
}

void FirstPersonController::UpdateSensitivity(float newSensitivity) {
  // Changes only the live speeds; saving the choice is left to the slider's listener.
  lookSpeedX = newSensitivity;
  lookSpeedY = newSensitivity;
}

bool FirstPersonController::IsMovingForBasketBall() const {
  CharacterController* cc = characterController.Get();
  if (!cc || !cc->isActiveAndEnabled() || !cc->isGrounded()) return false;
  const Vec3 v = cc->velocity();
  // Compares squares to spare a root: 0.04 means a horizontal speed above 0.2. Vertical speed is
  // left out, so falling does not count as moving.
  if (v.x * v.x + v.z * v.z <= 0.04f) return false;
  // Input is required as well, so sliding or being pushed does not count.
  return std::abs(currentInput.x) > 0.01f || std::abs(currentInput.y) > 0.01f;
}

Vec3 FirstPersonController::BasketBallPlanarVelocity() const {
  CharacterController* cc = characterController.Get();
  if (!cc) return Vec3(0);
  Vec3 v = cc->velocity();
  v.y = 0;
  return v;
}

void FirstPersonController::Fields(FieldVisitor& v) {
  v("canSprint", canSprint);
  v("canWalk", canWalk);
  v("canMoveCamera", canMoveCamera);
  v("canJump", canJump);
  v("canCrouch", canCrouch);
  v("canUseHeadBop", canUseHeadBop);
  v("willSlideOnSlopes", willSlideOnSlopes);
  v("canZoomIn", canZoomIn);
  v("canCameraSway", canCameraSway);
  // Key fields go by name, so the list at the top must keep the order of KeyCode or a name would
  // select a different key.
  v.Enum("sprintKey", sprintKey, MURKEL_KEY_NAMES);
  v.Enum("jumpKey", jumpKey, MURKEL_KEY_NAMES);
  v.Enum("crouchKey", crouchKey, MURKEL_KEY_NAMES);
  v.Enum("zoomKey", zoomKey, MURKEL_KEY_NAMES);
  v("walkSpeed", walkSpeed);
  v("sprintSpeed", sprintSpeed);
  v("crouchSpeed", crouchSpeed);
  v("slopeSpeed", slopeSpeed);
  v("lookSpeedX", lookSpeedX);
  v("lookSpeedY", lookSpeedY);
  v("upperLookLimit", upperLookLimit);
  v("lowerLookLimit", lowerLookLimit);
  v("isInversed", isInversed);
  v("leanAmount", leanAmount);
  v("leanSpeed", leanSpeed);
  v("jumpForce", jumpForce);
  v("gravity", gravity);
  v("crouchHeight", crouchHeight);
  v("standingHeight", standingHeight);
  v("timeToCrouch", timeToCrouch);
  v("crouchingCenter", crouchingCenter);
  v("standingCenter", standingCenter);
  v("walkBobSpeed", walkBobSpeed);
  v("walkBobAmount", walkBobAmount);
  v("sprintBobSpeed", sprintBobSpeed);
  v("sprintBobAmount", sprintBobAmount);
  v("crouchBobSpeed", crouchBobSpeed);
  v("crouchBobAmount", crouchBobAmount);
  v("m_FootstepSounds", m_FootstepSounds);
  v("volume", volume);
  v("m_StepInterval", m_StepInterval);
  v("GroundTypes", GroundTypes);
  v("zoomFovAmount", zoomFovAmount);
  v("timeToZoom", timeToZoom);
  v("playerCamera", playerCamera);
  v("jumpScareSound", jumpScareSound);
  v("jumpscareAS", jumpscareAS);
  v("playerEyes", playerEyes);
  v("itemHoldPosition", itemHoldPosition);
  v("itemDropPosition", itemDropPosition);
  v("itemDropButton", itemDropButton);
  v("basketBallBounceButton", basketBallBounceButton);
  v("musicButton", musicButton);
  v("sensitivitySlider", sensitivitySlider);
  v("guitarSounds", guitarSounds);
  v("guitarAudioSource", guitarAudioSource);
  v("m_AudioSource", m_AudioSource);
}

void FirstPersonController::Operations(OperationBinder& b) {
  // The bound functions capture this and are valid only as long as the controller lives.
  b("LockPlayer", [this] { LockPlayer(); });
  b("UnlockPlayer", [this] { UnlockPlayer(); });
  b("PlayerForceLook", [this](GameObject* lookTo) { PlayerForceLook(lookTo); });
  b("DropItem", [this] { DropItem(); });
  b("ThrowBasketBall", [this] { ThrowBasketBall(); });
  b("MicrowaveItem", [this] { MicrowaveItem(); });
  b("PlayMusic", [this] { PlayMusic(); });
  b("UpdateSensitivity", [this](float s) { UpdateSensitivity(s); });
}

}  // namespace murkel
