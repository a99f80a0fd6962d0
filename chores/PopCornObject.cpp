/*
 * Keeps a bag's shape, marker and popped flag in step with the chore. Popcorned retires the
 * marker, while ResetPopcorn restores the shape and sets isPopcorn, which lets the next microwave
 * run pop the bag.
 */
#include "chores/PopCornObject.h"

#include "chores/MicrowaveEffect.h"
#include "chores/WaypointObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void PopCornObject::Awake() {
  // References already set are kept; only empty ones are looked up.
  if (!popcornSkinned) popcornSkinned = gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
  if (!microwaveEffect) microwaveEffect = gameObject().GetComponent<MicrowaveEffect>();
}

void PopCornObject::Popcorned() {
  if (GameObject* marker = popcornFinder.Get()) marker->SetActive(false);
  WaypointObject::SetCompleted(popcornFinder, true);
}

void PopCornObject::ResetPopcorn() {
  if (SkinnedMeshRenderer* shape = popcornSkinned.Get()) shape->SetBlendShapeWeight(0, kUnpopped);
  // Marks the marker as not completed but does not show it.
  WaypointObject::SetCompleted(popcornFinder, false);
  if (MicrowaveEffect* effect = microwaveEffect.Get()) effect->isPopcorn = true;
}

void PopCornObject::Fields(FieldVisitor& v) {
  v("popcornSkinned", popcornSkinned);
  v("popcornFinder", popcornFinder);
  v("microwaveEffect", microwaveEffect);
}

void PopCornObject::Operations(OperationBinder& b) {
  b("Popcorned", [this] { Popcorned(); });
  b("ResetPopcorn", [this] { ResetPopcorn(); });
}

}  // namespace murkel
