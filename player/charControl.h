#pragma once
// A bare first-person walker: walks with the movement axes and looks with the look axes, falls
// when off the ground. Nothing locks it.
#include "platform/core/Component.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/services/TouchInput.h"

namespace murkel {

class charControl : public Component {
 public:
  void LockCursor(CursorLockMode lockMode);

  void Awake() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

  // Read by tests and tools.
  float pitch() const { return rotationX; }
  const Vec3& velocity() const { return moveDirection; }

 private:
  float walkingSpeed = 3;
  float gravity = 8;
  float lookSpeedX = 2;
  float lookSpeedY = 2;
  float upperLookLimit = 80;
  float lowerLookLimit = 80;
  Ref<Camera> playerCamera;
  Ref<CharacterController> characterController;
  Vec3 forward{0, 0, 1}, right{1, 0, 0};
  Vec3 moveDirection{0};
  Vec2 currentInput{0};
  float rotationX = 0;
};

}  // namespace murkel
