#include "core/NightRewards.h"

namespace murkel {

NightRewards* NightRewards::Instance = nullptr;

}  // namespace murkel
