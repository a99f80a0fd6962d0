#include "core/CoreModule.h"

#include "core/DifficultySystem.h"
#include "core/EnabledDiff.h"
#include "core/GameManagerNew.h"
#include "core/KillTrigger.h"
#include "core/LocalizedLabel.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterNightComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<GameManagerNew>("GameManagerNew");
  registry.Add<DifficultySystem>("DifficultySystem");
  registry.Add<EnabledDiff>("EnabledDiff");
  registry.Add<KillTrigger>("KillTrigger");
  registry.Add<LocalizedLabel>("LocalizedLabel");
}

}  // namespace murkel
