#pragma once
// A door with scene events at the start and end of each movement and on unlocking, and a twin
// leaf that opens and closes with it (the Living Room's double door).
#include "platform/core/SceneEvent.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

class DoorSystemCallback : public DoorSystem_Tween {
 public:
  bool hasTwinDoor = false;
  Ref<DoorSystemCallback> twinDoor;
  SceneEvent onDoorOpen, onDoorClose, onOpenComplete, onCloseComplete, onDoorUnlock;

  void OpenDoor() override;
  void CloseDoor() override;
  void Unlock() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
