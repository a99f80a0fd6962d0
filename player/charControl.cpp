/*
 * Turns the input axes into a move of the CharacterController and a turn of the view, once per
 * frame. Awake finds the camera and controller that Update uses and locks the cursor. Yaw turns
 * the whole object but pitch only the camera, so looking up or down does not tilt the walking
 * direction.
 */
#include "player/charControl.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void charControl::LockCursor(CursorLockMode lockMode) {
  TouchInput* in = engine().Get<TouchInput>();
  if (!in) return;
  in->SetCursorLockState(lockMode);
  in->SetCursorVisible(lockMode != CursorLockMode::Locked);
}

void charControl::Awake() {
  playerCamera = gameObject().GetComponentInChildren<Camera>(true);
  characterController = gameObject().GetComponent<CharacterController>();
  LockCursor(CursorLockMode::Locked);
}

void charControl::Update() {
  TouchInput* in = engine().Get<TouchInput>();
  const float dt = engine().time.deltaTime;
  forward = transform().forward();
  right = transform().right();
  const float vertical = in ? in->GetAxis("Vertical") : 0.f;
  const float horizontal = in ? in->GetAxis("Horizontal") : 0.f;
  currentInput = Vec2(walkingSpeed * vertical, walkingSpeed * horizontal);
  // The walking part is rebuilt from input every frame, but y carries the fall speed gathered so
  // far and has to survive that.
  const float keepY = moveDirection.y;
  moveDirection = forward * currentInput.x + right * currentInput.y;
  moveDirection.y = keepY;

  const float mouseX = in ? in->GetAxis("Mouse X") : 0.f;
  const float mouseY = in ? in->GetAxis("Mouse Y") : 0.f;
  rotationX += -mouseY * lookSpeedY;
  // Looking up lowers rotationX, so the upper limit is the negative end: the defaults allow -80 to
  // 80, short of tipping over.
  rotationX = math::Clamp(rotationX, -upperLookLimit, lowerLookLimit);
  if (Camera* cam = playerCamera.Get()) cam->transform().SetLocalRotation(math::Euler(Vec3(rotationX, 0, 0)));
  transform().Rotate(Vec3(0, mouseX * lookSpeedX, 0));

  CharacterController* cc = characterController.Get();
  // Comes after the look code, so the view still turns without a controller.
  if (!cc) return;
  // The time step enters twice, here for speed and in Move for distance: at gravity 8, half a
  // second of falling gives a speed of 4.
  if (!cc->isGrounded()) moveDirection.y -= gravity * dt;
  cc->Move(moveDirection * dt);
}

void charControl::Fields(FieldVisitor& v) {
  v("walkingSpeed", walkingSpeed);
  v("gravity", gravity);
  v("lookSpeedX", lookSpeedX);
  v("lookSpeedY", lookSpeedY);
  v("upperLookLimit", upperLookLimit);
  v("lowerLookLimit", lowerLookLimit);
}

void charControl::Operations(OperationBinder& b) {
  // Any text other than these two names frees the cursor.
  b("LockCursor", [this](const std::string& mode) {
    LockCursor(mode == "Locked" ? CursorLockMode::Locked
                                : (mode == "Confined" ? CursorLockMode::Confined : CursorLockMode::None));
  });
}

}  // namespace murkel
