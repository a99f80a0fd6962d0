/*
 * Wraps the base door's OpenCore and CloseCore with scene events and passes each movement on to
 * the twin. The core sets isOpen before the twin is called, so when two leaves name each other the
 * isOpen test ends the mutual calls.
 */
#include "world/DoorSystemCallback.h"

namespace murkel {

void DoorSystemCallback::OpenDoor() {
  Tween animation;
  // A locked door stops here: no event fires and the twin is not asked.
  if (!OpenCore(animation)) return;
  onDoorOpen.Invoke();
  if (animation) animation.OnComplete([this] { onOpenComplete.Invoke(); });
  else onOpenComplete.Invoke();
  // The twin's own lock still holds: a locked twin stays shut and sounds locked.
  if (hasTwinDoor)
    if (DoorSystemCallback* twin = twinDoor.Get(); twin && !twin->isOpen) twin->OpenDoor();
}

void DoorSystemCallback::CloseDoor() {
  Tween animation;
  CloseCore(animation);
  onDoorClose.Invoke();
  // An empty animation means the door has already jumped to its end pose, so completion is
  // reported at once.
  if (animation) animation.OnComplete([this] { onCloseComplete.Invoke(); });
  else onCloseComplete.Invoke();
  if (hasTwinDoor)
    if (DoorSystemCallback* twin = twinDoor.Get(); twin && twin->isOpen) twin->CloseDoor();
}

void DoorSystemCallback::Unlock() {
  DoorSystem_Tween::Unlock();
  onDoorUnlock.Invoke();
}

void DoorSystemCallback::Fields(FieldVisitor& v) {
  DoorSystem_Tween::Fields(v);
  v("hasTwinDoor", hasTwinDoor);
  v("twinDoor", twinDoor);
  v("onDoorOpen", onDoorOpen);
  v("onDoorClose", onDoorClose);
  v("onOpenComplete", onOpenComplete);
  v("onCloseComplete", onCloseComplete);
  v("onDoorUnlock", onDoorUnlock);
}

}  // namespace murkel
