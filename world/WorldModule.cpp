/*
 * Registers the component types of the world code under their names, once per run of the program.
 */
#include "world/WorldModule.h"

#include "platform/scene_io/ComponentRegistry.h"
#include "world/AtticManager.h"
#include "world/CarManager.h"
#include "world/CaveManager.h"
#include "world/DoorSystemCallback.h"
#include "world/DoorSystem_Tween.h"
#include "world/NightSetPieces.h"
#include "world/UndergroundManager.h"

namespace murkel {

void RegisterWorldComponents() {
  // The static flag keeps its value between calls, so a second call returns before adding a name
  // twice.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = ComponentRegistry::Global();
  r.Add<DoorSystem_Tween>("DoorSystem_Tween");
  r.Add<DoorSystemCallback>("DoorSystemCallback");
  r.Add<AtticManager>("AtticManager");
  r.Add<AtticObject>("AtticObject");
  r.Add<UndergroundManager>("UndergroundManager");
  // The registered name repeats the class's own spelling, without the first r; anything that looks
  // the type up must use exactly this string.
  r.Add<UndegroundObject>("UndegroundObject");
  r.Add<UndergroundKey>("UndergroundKey");
  r.Add<CaveManager>("CaveManager");
  r.Add<CaveObject>("CaveObject");
  r.Add<CarManager>("CarManager");
  r.Add<CashierManager>("CashierManager");
  r.Add<EvilHouseManager>("EvilHouseManager");
  r.Add<SymbolManager>("SymbolManager");
  r.Add<SantaManager>("SantaManager");
}

}  // namespace murkel
