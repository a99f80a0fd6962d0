/*
 * Enters the navigation component types in the global component registry, each keyed by its own
 * class name, so that a single call covers all of them.
 */
#include "platform/nav/NavModule.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavPathReport.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterNavComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<NavMeshSettings>("NavMeshSettings");
  registry.Add<NavMeshAgent>("NavMeshAgent");
  registry.Add<NavMeshObstacle>("NavMeshObstacle");
  registry.Add<NavPathReport>("NavPathReport");
}

}  // namespace murkel
