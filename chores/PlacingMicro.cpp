/*
 * Makes one spot serve for both taking out and putting in, with taking out first.
 */
#include "chores/PlacingMicro.h"

#include "chores/MicrowaveSystem.h"
#include "platform/core/Scene.h"
#include "player/FirstPersonController.h"

namespace murkel {

void PlacingMicro::Interaction() {
  MicrowaveSystem* microwave = scene().FindObjectOfType<MicrowaveSystem>(true);
  if (!microwave) return;
  if (CarriedItem* inside = microwave->currentItem.Get()) {
    inside->PickUp();
    // Code and reference are cleared together, so the next run finds the microwave empty and logs
    // it so.
    microwave->currentItemCode.clear();
    microwave->currentItem = Ref<CarriedItem>();
    return;
  }
  FirstPersonController* player = scene().FindObjectOfType<FirstPersonController>();
  if (player && player->currentItem) player->MicrowaveItem();
}

}  // namespace murkel
