#include "world/WorldModule.h"

#include "platform/scene_io/ComponentRegistry.h"
#include "world/DoorSystemCallback.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

void RegisterWorldComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = ComponentRegistry::Global();
  r.Add<DoorSystem_Tween>("DoorSystem_Tween");
  r.Add<DoorSystemCallback>("DoorSystemCallback");
}

}  // namespace murkel
