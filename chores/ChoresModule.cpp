/*
 * Adds the chore components to the global ComponentRegistry, each under a string equal to its
 * class name. The work is done on the first call of RegisterChoresComponents, and later calls
 * return at once. A new chore component needs its header included above and an Add line in that
 * function.
 */
#include "chores/ChoresModule.h"

#include "chores/AutoExplode.h"
#include "chores/BathObject.h"
#include "chores/BathtubSystem.h"
#include "chores/BroadcastPicture.h"
#include "chores/CatScript.h"
#include "chores/CleanPoolTask.h"
#include "chores/ClockManager.h"
#include "chores/ComputerManager.h"
#include "chores/ComputerTurnOnSequence.h"
#include "chores/FillTaskManager.h"
#include "chores/MicrowaveEffect.h"
#include "chores/MicrowaveSystem.h"
#include "chores/GuitarTaskManager.h"
#include "chores/KeypadSystem.h"
#include "chores/MirrorObject.h"
#include "chores/MirrorTaskManager.h"
#include "chores/OpenSafe.h"
#include "chores/Piano.h"
#include "chores/PlacingMicro.h"
#include "chores/PopCornObject.h"
#include "chores/Popcornmanager.h"
#include "chores/RadioManager.h"
#include "chores/TaskHintPopup.h"
#include "chores/TaskManager.h"
#include "chores/TaskObject.h"
#include "chores/TVTurnOn.h"
#include "chores/WaypointManager.h"
#include "chores/WaypointObject.h"
#include "chores/WindowObject.h"
#include "chores/WindowsManager.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterChoresComponents() {
  // The flag is set before the first Add, so a repeated call adds nothing twice. It is a plain
  // bool without a lock, so the guard holds for calls made one after another, not for calls from
  // several threads at once.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = ComponentRegistry::Global();
  // The string is given separately from the type, so renaming a class leaves its registered name
  // as it was unless the string is changed too.
  r.Add<TaskManager>("TaskManager");
  r.Add<TaskObject>("TaskObject");
  r.Add<TaskHintPopup>("TaskHintPopup");
  r.Add<WaypointManager>("WaypointManager");
  r.Add<WaypointObject>("WaypointObject");
  r.Add<FillTaskManager>("FillTaskManager");
  r.Add<BathObject>("BathObject");
  r.Add<CleanPoolTask>("CleanPoolTask");
  r.Add<ClockManager>("ClockManager");
  r.Add<RadioManager>("RadioManager");
  r.Add<CatScript>("CatScript");
  r.Add<BathtubSystem>("BathtubSystem");
  r.Add<MirrorTaskManager>("MirrorTaskManager");
  r.Add<MirrorObject>("MirrorObject");
  r.Add<WindowsManager>("WindowsManager");
  r.Add<WindowObject>("WindowObject");
  r.Add<GuitarTaskManager>("GuitarTaskManager");
  r.Add<Piano>("Piano");
  r.Add<TVTurnOn>("TVTurnOn");
  r.Add<BroadcastPicture>("BroadcastPicture");
  r.Add<MicrowaveSystem>("MicrowaveSystem");
  r.Add<PlacingMicro>("PlacingMicro");
  r.Add<MicrowaveEffect>("MicrowaveEffect");
  r.Add<Popcornmanager>("Popcornmanager");
  r.Add<PopCornObject>("PopCornObject");
  // AutoExplode looks for a MicrowaveEffect on its own object only when its delay ends, so it does
  // nothing visible on an object without one.
  r.Add<AutoExplode>("AutoExplode");
  r.Add<OpenSafe>("OpenSafe");
  r.Add<KeypadSystem>("KeypadSystem");
  r.Add<ComputerManager>("ComputerManager");
  r.Add<ComputerTurnOnSequence>("ComputerTurnOnSequence");
}

}  // namespace murkel
