#include "enemy/EnemyModule.h"

#include "enemy/MurkelAI.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterEnemyComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<MurkelAI>("MurkelAI");
}

}  // namespace murkel
