/*
 * Adds the visitor and dream component types to the one global registry, each under a string equal
 * to its class name.
 */
#include "visitors/VisitorsModule.h"

#include "platform/scene_io/ComponentRegistry.h"
#include "visitors/ConversationFlagsManager.h"
#include "visitors/ConversationScreen.h"
#include "visitors/DreamManager.h"
#include "visitors/NPCCharacter.h"
#include "visitors/NPCManager.h"
#include "visitors/NpcIdle.h"

namespace murkel {

void RegisterVisitorComponents() {
  auto& registry = ComponentRegistry::Global();
  // The string is a key of its own: renaming a class needs no change to it, while changing it
  // would lose scene files that use the old one.
  registry.Add<ConversationFlagsManager>("ConversationFlagsManager");
  registry.Add<ConversationScreen>("ConversationScreen");
  registry.Add<NPCCharacter>("NPCCharacter");
  registry.Add<NPCManager>("NPCManager");
  registry.Add<NpcIdle>("NpcIdle");
  registry.Add<DreamManager>("DreamManager");
  registry.Add<NightDreamConfig>("NightDreamConfig");
  registry.Add<DreamDoor>("DreamDoor");
  registry.Add<DreamTeleportPoint>("DreamTeleportPoint");
}

}  // namespace murkel
