/*
 * Switches the component's own object on or off, through three operations that can be bound by
 * name.
 */
#include "core/PanelSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void PanelSwitch::Show() { gameObject().SetActive(true); }
void PanelSwitch::Hide() { gameObject().SetActive(false); }
// Flips the object's own flag, whatever the state of its parents.
void PanelSwitch::Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }

void PanelSwitch::Operations(OperationBinder& b) {
  b("Show", [this] { Show(); });
  b("Hide", [this] { Hide(); });
  b("Toggle", [this] { Toggle(); });
}

}  // namespace murkel
