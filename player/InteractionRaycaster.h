#pragma once
// The use ray: from the camera along the view, five times a second. While it rests on something
// on the interaction layers the use button shows, and pressing it sends the use message to the
// object whose collider the ray hit last; a short cooldown follows every use.
#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"

namespace murkel {

class InteractionRaycaster : public Component {
 public:
  int interactionLayer = 0;  // layer bits of usable objects
  float interactDistance = 5;
  Ref<Button> interactionButton;
  bool isReadyToInteract = true;

  static constexpr double kRayInterval = 0.2;
  static constexpr double kCooldown = 0.4;

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  Routine RayRoutine();
  void InteractWithObject(GameObject& target);
  Routine InteractEvent();
};

}  // namespace murkel
