/*
 * Ties three enemy component classes to name strings in the global registry; the strings are
 * spelled exactly like the class names.
 */
#include "enemy/EnemyModule.h"

#include "enemy/EnemyAnimationOnly.h"
#include "enemy/MurkelAI.h"
#include "enemy/SafeZoneManager.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterEnemyComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<MurkelAI>("MurkelAI");
  registry.Add<SafeZoneManager>("SafeZoneManager");
  registry.Add<EnemyAnimationOnly>("EnemyAnimationOnly");
}

}  // namespace murkel
