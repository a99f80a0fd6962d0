/*
 * When a collider with the right tag enters, sets isUnlock on the door's DoorScript and destroys
 * its own object.
 */
#include "player/KeyScript.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "player/DoorScript.h"

namespace murkel {

void KeyScript::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(PlayerTag)) return;
  if (GameObject* door = Door.Get())
    if (auto* lock = door->GetComponent<DoorScript>()) lock->keySystem.isUnlock = true;
  // Reached even when no door is set or the door has no DoorScript.
  scene().Destroy(gameObject());
}

void KeyScript::Fields(FieldVisitor& v) {
  v("PlayerTag", PlayerTag);
  v("Door", Door);
}

}  // namespace murkel
