/*
 * Fills a tub through one timed routine, guarded by two flags: a use is ignored while the tub is
 * filling or already full. Only a reset clears the full state and makes the tub usable again.
 */
#include "chores/BathtubSystem.h"

#include "platform/core/SceneEvent.h"

namespace murkel {

namespace {
constexpr double kTubFillSeconds = 14;

void Show(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void BathtubSystem::Interaction() {
  if (isFilling_ || isFilled_) return;
  StartRoutine(FillTub());
}

Routine BathtubSystem::FillTub() {
  isFilling_ = true;
  Show(tubWater, true);
  Show(fillingWater, true);
  if (AudioSource* sound = fillingSound.Get()) sound->Play();
  co_await WaitForSeconds(kTubFillSeconds);
  Show(fillingWater, false);
  isFilling_ = false;
  isFilled_ = true;
}

void BathtubSystem::ResetBath() {
  // The routine must stop before the flags are cleared. After a reset 5 s into a fill, it would
  // otherwise wake 9 s later and mark the emptied tub as full.
  StopAllRoutines();
  isFilling_ = false;
  isFilled_ = false;
  Show(tubWater, false);
  Show(fillingWater, false);
  if (AudioSource* sound = fillingSound.Get()) sound->Stop();
}

void BathtubSystem::Fields(FieldVisitor& v) {
  v("tubWater", tubWater);
  v("fillingWater", fillingWater);
  v("fillingSound", fillingSound);
}

void BathtubSystem::Operations(OperationBinder& b) {
  b("ResetBath", [this] { ResetBath(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
