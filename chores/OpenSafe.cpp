/*
 * Shows the keypad panel when the safe is used; with no panel set, using it does nothing.
 */
#include "chores/OpenSafe.h"

#include "platform/core/SceneEvent.h"

namespace murkel {

void OpenSafe::Interaction() {
  if (GameObject* panel = safeUI.Get()) panel->SetActive(true);
}

void OpenSafe::Fields(FieldVisitor& v) { v("safeUI", safeUI); }

void OpenSafe::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
