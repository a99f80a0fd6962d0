/*
 * Slides one window between two local positions and keeps its collider, marker and open flag in
 * step. Awake records the closed position, from which the open one is derived. OpenWindow starts
 * the chore's part; CloseWindow and ResetTask share SlideShut, but only CloseWindow marks the step
 * as completed and reports to WindowsManager.
 */
#include "chores/WindowObject.h"

#include "chores/WaypointObject.h"
#include "chores/WindowsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Tweener.h"

namespace murkel {

namespace {
constexpr float kSlideSeconds = 1;
}

void WindowObject::Awake() {
  // The window must stand shut at this moment, as both slides are measured from here.
  closedPosition = transform().localPosition();
  if (Collider* c = windowInteract.Get()) c->SetEnabled(false);
}

void WindowObject::Interaction() { CloseWindow(); }

Vec3 WindowObject::OpenPosition() const {
  // An axis of (0, 0, 2) with distance 1.5 moves the window 1.5, not 3. An axis of almost no
  // length gives no movement instead of a division by zero.
  const float length = glm::length(translationAxis);
  const Vec3 axis = length > 1e-5f ? translationAxis / length : Vec3(0);
  return closedPosition + axis * translationDistance;
}

void WindowObject::OpenWindow() {
  if (auto* tweener = engine().Get<Tweener>()) {
    // A slide still under way (shut at the night's end) must not pull the window back later.
    tweener->Kill(&transform());
    tweener->DoLocalMove(transform(), OpenPosition(), kSlideSeconds).SetEase(Ease::InOutQuad);
  }
  // Set as the slide begins, so a window still moving already counts as open.
  isOpenWindow = true;
  if (Collider* c = windowInteract.Get()) c->SetEnabled(true);
}

void WindowObject::SlideShut() {
  // Switched off before the slide, so the window cannot be used again while it moves.
  if (Collider* c = windowInteract.Get()) c->SetEnabled(false);
  if (GameObject* marker = windowFinder.Get()) marker->SetActive(false);
  if (auto* tweener = engine().Get<Tweener>()) {
    tweener->Kill(&transform());
    // The window may be destroyed during the slide; the reference then yields null where a
    // captured `this` would dangle.
    Ref<WindowObject> self(this);
    tweener->DoLocalMove(transform(), closedPosition, kSlideSeconds).SetEase(Ease::InOutQuad).OnComplete([self] {
      if (WindowObject* window = self.Get()) window->isOpenWindow = false;
    });
  }
}

void WindowObject::CloseWindow() {
  SlideShut();
  WaypointObject::SetCompleted(windowFinder, true);
  // Must precede CheckWindows: the slide's callback clears the flag only a second later, and the
  // check would still find this window open.
  isOpenWindow = false;
  if (WindowsManager* manager = WindowsManager::instance) manager->CheckWindows();
}

// Does not call CheckWindows, so a reset is not taken for a finished chore.
void WindowObject::ResetTask() {
  SlideShut();
  WaypointObject::SetCompleted(windowFinder, false);
  isOpenWindow = false;
}

void WindowObject::Fields(FieldVisitor& v) {
  v("windowFinder", windowFinder);
  v("isOpenWindow", isOpenWindow);
  v("windowInteract", windowInteract);
  v("translationAxis", translationAxis);
  v("translationDistance", translationDistance);
}

void WindowObject::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("OpenWindow", [this] { OpenWindow(); });
  b("CloseWindow", [this] { CloseWindow(); });
  b("ResetTask", [this] { ResetTask(); });
}

}  // namespace murkel
