#pragma once
// A sliding window of the window chore: the chore slides it open along its axis and makes it
// usable; one use slides it shut, retires its marker and tells the windows manager.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace murkel {

class WindowObject : public Component {
 public:
  ObjectRef windowFinder;  // this window's marker
  bool isOpenWindow = false;
  Ref<Collider> windowInteract;  // what the player uses the window through
  Vec3 translationAxis{0, 0, 1};  // the opening direction, normalised before use
  float translationDistance = 1;

  void OpenWindow();
  void CloseWindow();
  // The night-end reset: slides shut and unusable, its marker hidden but no longer retired.
  void ResetTask();
  // Where the window stands when open (local).
  Vec3 OpenPosition() const;

  void Awake() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void SlideShut();
  Vec3 closedPosition{0};
};

}  // namespace murkel
