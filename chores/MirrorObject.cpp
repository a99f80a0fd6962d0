/*
 * Moves a mirror between dirty and clean by switching its dirt object and its collider. The
 * collider goes on with the dirt and off with the wipe, so a use reaches Clean once DirtyMirror
 * has run. Clean then reports to the mirror manager, which reads isCleanMirror.
 */
#include "chores/MirrorObject.h"

#include "chores/MirrorTaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void MirrorObject::Awake() {
  colliderMirror = gameObject().GetComponent<BoxCollider>();
  if (Collider* c = colliderMirror.Get()) c->SetEnabled(false);
}

void MirrorObject::Interaction() { Clean(); }

void MirrorObject::Clean() {
  // A second wipe would otherwise retire the marker and report to the manager again.
  if (isCleanMirror) return;
  if (Collider* c = colliderMirror.Get()) c->SetEnabled(false);
  if (GameObject* dirt = mirrorDirt.Get()) dirt->SetActive(false);
  // Set before CheckMirror runs, which would otherwise still count this mirror as dirty.
  isCleanMirror = true;
  WaypointObject::Retire(mirrorFinder);
  if (MirrorTaskManager* manager = MirrorTaskManager::instance) manager->CheckMirror();
}

void MirrorObject::DirtyMirror() {
  if (GameObject* dirt = mirrorDirt.Get()) dirt->SetActive(true);
  if (Collider* c = colliderMirror.Get()) c->SetEnabled(true);
}

void MirrorObject::ResetMirror() {
  isCleanMirror = false;
  WaypointObject::SetCompleted(mirrorFinder, false);
}

void MirrorObject::Fields(FieldVisitor& v) {
  v("mirrorFinder", mirrorFinder);
  v("isCleanMirror", isCleanMirror);
  v("mirrorDirt", mirrorDirt);
}

void MirrorObject::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("Clean", [this] { Clean(); });
  b("DirtyMirror", [this] { DirtyMirror(); });
  b("ResetMirror", [this] { ResetMirror(); });
}

}  // namespace murkel
