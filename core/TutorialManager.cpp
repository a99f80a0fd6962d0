/*
 * Runs the lesson as a chain of coroutines: a delayed start, a watch on camera and player once a
 * frame, then a closing step beside the hand-over to the visitors. Start enters the chain only
 * when neither the store nor didTutorial says the lesson is done. The hints are a separate path,
 * begun from outside through ShowHint1 and ShowHint2. Completion of each is kept as a stored flag.
 */
#include "core/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

namespace {
void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
// keeps rounding errors out of acos. The dot product is the cosine of half the angle: 0.9962 gives
// 5 degrees, doubled to 10. Above the threshold, about 0.16 degrees, the result is 0.
float TutorialManager::AngleBetween(const Quat& a, const Quat& b) {
  const float dot = std::min(std::abs(glm::dot(a, b)), 1.f);
  return dot > 0.999999f ? 0.f : glm::degrees(2.f * std::acos(dot));
}

void TutorialManager::Start() {
  auto* store = engine().Get<SettingsStore>();
  if (store && store->GetInt(SaveKeys::Tutorial, 0) == 1) {
    didTutorial = true;
  } else if (!didTutorial) {
    // The locks come off in stages: the camera after the start delay, walking once the player has
    // looked around.
    if (FirstPersonController* player = playerController.Get()) {
      player->canWalk = false;
      player->canMoveCamera = false;
    }
    if (GameManagerNew* night = gameManager.Get()) night->inTutorial = true;
    Log::Info("Tutorial: the first night starts with the lesson");
    StartRoutine(TutorialStartRoutine());
  }
  if (store && store->GetInt(SaveKeys::Hint, 0) == 1) didHints = true;
}

Vec3 TutorialManager::PlayerPosition() const {
  FirstPersonController* player = playerController.Get();
  return player ? player->transform().position() : Vec3(0);
}

Routine TutorialManager::TutorialStartRoutine() {
  co_await WaitForSeconds(kStartDelaySeconds);
  if (FirstPersonController* player = playerController.Get()) player->canMoveCamera = true;
  SetShown(firstTutorialWindow, true);
  SetShown(secondTutorialWindow, false);
  SetShown(thirdTutorialWindow, false);
  // Both starting points are taken after the delay, just before the watch begins, so the lesson
  // measures only what the player does from here on.
  if (GameObject* camera = playerCamera.Get()) initialCameraRotation_ = camera->transform().rotation();
  initialPlayerPosition_ = PlayerPosition();
  StartRoutine(TutorialSequenceRoutine());
}

Routine TutorialManager::TutorialSequenceRoutine() {
  for (;;) {
    co_await NextFrame();
    // Looking comes first: until it is done, the continue below keeps walking from being judged.
    if (!hasCameraMoved_) {
      GameObject* camera = playerCamera.Get();
      if (camera && AngleBetween(camera->transform().rotation(), initialCameraRotation_) > kLookDegrees) {
        hasCameraMoved_ = true;
        if (FirstPersonController* player = playerController.Get()) {
          player->canWalk = true;
          player->canMoveCamera = true;
        }
        SetShown(firstTutorialWindow, false);
        SetShown(secondTutorialWindow, true);
      }
      continue;
    }
    // The straight distance from the starting point counts, not the length of the path walked.
    if (glm::distance(PlayerPosition(), initialPlayerPosition_) > kWalkDistance) {
      SetShown(secondTutorialWindow, false);
      SetShown(thirdTutorialWindow, true);
      // A routine of its own, so the closing window's five seconds do not hold back the visitor.
      StartRoutine(TutorialCloseRoutine());
      HandToVisitor();
      co_return;
    }
  }
}

// The operation is called by name, so this code needs no visitor type. A missing manager or a
// failed call is only logged.
void TutorialManager::HandToVisitor() {
  GameObject* visitors = npcManager.Get();
  if (!visitors) {
    Log::Info("Tutorial: no visitor manager in the scene, the night goes on without a visitor");
    return;
  }
  Log::Info("Tutorial: the visitor manager takes the night");
  std::string error;
  if (!InvokeOperation(*visitors, "NPCManager", "HandleNPC", EventArg{}, &error))
    Log::Warning("Tutorial: the visitor manager could not take the night: " + error);
}

Routine TutorialManager::TutorialCloseRoutine() {
  if (GameManagerNew* night = gameManager.Get()) night->inTutorial = false;
  // Marked before the wait, so the lesson already counts as done while its last window is still
  // up.
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(SaveKeys::Tutorial, 1);
  Log::Info("Tutorial done");
  co_await WaitForSeconds(kWindowSeconds);
  SetShown(thirdTutorialWindow, false);
}

void TutorialManager::ShowHint1(GameObject* hint1Collider) {
  if (didHints) return;
  SetShown(hint1, true);
  StartRoutine(HintRoutine(ObjectRef(hint1Collider), false));
}

void TutorialManager::ShowHint2(GameObject* hint1Collider) {
  if (didHints) return;
  SetShown(hint2, true);
  StartRoutine(HintRoutine(ObjectRef(hint1Collider), true));
}

// Holds a reference to the collider because the object may go away during the wait. Either hint's
// routine hides both windows, but only the second one's marks the hints as done; until then the
// first can be shown again.
Routine TutorialManager::HintRoutine(ObjectRef hint1Collider, bool last) {
  co_await WaitForSeconds(kWindowSeconds);
  SetShown(hint1Collider, false);
  SetShown(hint2, false);
  SetShown(hint1, false);
  if (!last) co_return;
  didHints = true;
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(SaveKeys::Hint, 1);
}

void TutorialManager::Fields(FieldVisitor& v) {
  v("playerCamera", playerCamera);
  v("playerController", playerController);
  v("firstTutorialWindow", firstTutorialWindow);
  v("secondTutorialWindow", secondTutorialWindow);
  v("thirdTutorialWindow", thirdTutorialWindow);
  v("hint1", hint1);
  v("hint2", hint2);
  v("npcManager", npcManager);
  v("gameManager", gameManager);
  v("didTutorial", didTutorial);
  v("didHints", didHints);
}

// Both operations take the collider object, which is hidden along with the hint.
void TutorialManager::Operations(OperationBinder& b) {
  b("ShowHint1", [this](GameObject* collider) { ShowHint1(collider); });
  b("ShowHint2", [this](GameObject* collider) { ShowHint2(collider); });
}

}  // namespace murkel
