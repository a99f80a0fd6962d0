/*
 * Each enabling starts a routine that waits, then calls FinalExplodeUnder on the object's
 * MicrowaveEffect, if it has one.
 */
#include "chores/AutoExplode.h"

#include "chores/MicrowaveEffect.h"
#include "platform/core/GameObject.h"

namespace murkel {

void AutoExplode::OnEnable() { StartRoutine(DelayBomb()); }

Routine AutoExplode::DelayBomb() {
  co_await WaitForSeconds(kDelaySeconds);
  if (auto* effect = gameObject().GetComponent<MicrowaveEffect>()) effect->FinalExplodeUnder();
}

}  // namespace murkel
