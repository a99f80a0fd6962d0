/*
 * Asks the current AdsSystem for one interstitial, at Start or after a wait in game time; with no
 * manager present the request is dropped.
 */
#include "ads/Interstitial.h"

#include "ads/AdsSystem.h"

namespace murkel {

namespace {
void Request() {
  if (AdsSystem* ads = AdsSystem::instance) ads->OnShow_Interstitial();
}
}  // namespace

void Interstitial::Start() {
  if (delay)
    StartRoutine(DelayRoutine());
  else
    Request();
}

Routine Interstitial::DelayRoutine() {
  co_await WaitForSeconds(delaySeconds);
  Request();
}

void Interstitial::Fields(FieldVisitor& v) {
  v("delay", delay);
  v("delaySeconds", delaySeconds);
}

}  // namespace murkel
