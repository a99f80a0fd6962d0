/*
 * Registers the progression asset loaders, then five components in the global component registry,
 * each under a string equal to its class name. The strings are separate from the C++ names, so
 * renaming a class does not change its registered name.
 */
#include "progression/ProgressionModule.h"

#include "platform/scene_io/ComponentRegistry.h"
#include "progression/BackpackObject.h"
#include "progression/BackpackSystem.h"
#include "progression/NotificationSystem.h"
#include "progression/RewardManager.h"
#include "progression/RewardScreenPopupObject.h"
#include "progression/UnlockableItemSO.h"

namespace murkel {

void RegisterProgressionComponents() {
  RegisterProgressionAssetLoaders();
  auto& registry = ComponentRegistry::Global();
  registry.Add<RewardManager>("RewardManager");
  registry.Add<RewardScreenPopupObject>("RewardScreenPopupObject");
  registry.Add<NotificationSystem>("NotificationSystem");
  registry.Add<BackpackSystem>("BackpackSystem");
  registry.Add<BackpackObject>("BackpackObject");
}

}  // namespace murkel
