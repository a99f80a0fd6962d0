#pragma once
// The first night's lesson: with the clock stopped and the controls locked, three windows teach
// looking around and walking; once the player has done both, the clock runs and the night is
// handed to the visitor manager. Two hints, set off by the scene, are shown once ever.
#include "core/GameManagerNew.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/FirstPersonController.h"

namespace murkel {

class TutorialManager : public Component {
 public:
  static constexpr double kStartDelaySeconds = 6;
  static constexpr double kWindowSeconds = 5;  // the closing window and the hints
  static constexpr float kLookDegrees = 10;
  static constexpr float kWalkDistance = 1;

  ObjectRef playerCamera;
  Ref<FirstPersonController> playerController;
  ObjectRef firstTutorialWindow, secondTutorialWindow, thirdTutorialWindow;
  ObjectRef hint1, hint2;
  ObjectRef npcManager;  // the visitor manager: its HandleNPC takes the night over
  Ref<GameManagerNew> gameManager;
  bool didTutorial = false;
  bool didHints = false;

  void ShowHint1(GameObject* hint1Collider);
  void ShowHint2(GameObject* hint1Collider);

  // The angle between two rotations, in degrees, as the engine measures it (0 for nearly equal).
  static float AngleBetween(const Quat& a, const Quat& b);
  bool hasCameraMoved() const { return hasCameraMoved_; }

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine TutorialStartRoutine();
  Routine TutorialSequenceRoutine();
  Routine TutorialCloseRoutine();
  Routine HintRoutine(ObjectRef hint1Collider, bool last);
  Vec3 PlayerPosition() const;
  void HandToVisitor();

  Quat initialCameraRotation_{1, 0, 0, 0};
  Vec3 initialPlayerPosition_{0};
  bool hasCameraMoved_ = false;
};

}  // namespace murkel
