/*
 * Each OnEnable starts a routine that waits timeToDeactivate seconds and then deactivates the
 * object.
 */
#include "player/DeactivateInSeconds.h"

#include "platform/core/GameObject.h"

namespace murkel {

void DeactivateInSeconds::OnEnable() { StartRoutine(DeactivateRoutine()); }

Routine DeactivateInSeconds::DeactivateRoutine() {
  co_await WaitForSeconds(timeToDeactivate);
  gameObject().SetActive(false);
}

}  // namespace murkel
