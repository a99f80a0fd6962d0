/*
 * Adds each player component type to the global registry under a string name, once per process.
 */
#include "player/PlayerModule.h"

#include "platform/scene_io/ComponentRegistry.h"
#include "player/AddForceInteract.h"
#include "player/DeactivateInSeconds.h"
#include "player/DelayActivate.h"
#include "player/DoorScript.h"
#include "player/FeedbackMessageObject.h"
#include "player/FirstPersonController.h"
#include "player/GroundType.h"
#include "player/InteractableObject.h"
#include "player/InteractionFeedback.h"
#include "player/InteractionRaycaster.h"
#include "player/ItemObject.h"
#include "player/KeyScript.h"
#include "player/charControl.h"

namespace murkel {

void RegisterPlayerComponents() {
  // A static flag makes repeated calls harmless, so several callers may ask for the registration
  // without agreeing on who goes first.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = ComponentRegistry::Global();
  // The string is the name the registry knows the type by and does not follow a renamed class. A
  // new component needs its header above and a line here.
  r.Add<FirstPersonController>("FirstPersonController");
  r.Add<GroundType>("GroundType");
  r.Add<InteractionRaycaster>("InteractionRaycaster");
  r.Add<InteractableObject>("InteractableObject");
  r.Add<AddForceInteract>("AddForceInteract");
  r.Add<KeyScript>("KeyScript");
  r.Add<DoorScript>("DoorScript");
  r.Add<InteractionFeedback>("InteractionFeedback");
  r.Add<FeedbackMessageObject>("FeedbackMessageObject");
  r.Add<DeactivateInSeconds>("DeactivateInSeconds");
  r.Add<DelayActivate>("DelayActivate");
  r.Add<charControl>("charControl");
  r.Add<ItemObject>("ItemObject");
}

}  // namespace murkel
