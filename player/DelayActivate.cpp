/*
 * Each OnEnable starts a routine that waits in real time, then activates the target, if any.
 */
#include "player/DelayActivate.h"

namespace murkel {

void DelayActivate::OnEnable() { StartRoutine(ActivateRoutine()); }

Routine DelayActivate::ActivateRoutine() {
  co_await WaitForSecondsRealtime(delayTime);
  if (GameObject* target = ObjectActivate.Get()) target->SetActive(true);
}

}  // namespace murkel
