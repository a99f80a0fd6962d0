/*
 * Switches marker objects on and off chore by chore and logs the outcome. The setters pass a
 * single reference to SetSingle or, where a chore has several markers, a list to SetList; both
 * read the marker's WaypointObject so that a retired one is not brought back. The door takes its
 * own path without that look. Awake claims the shared `instance` and the guitar's hook, Start
 * hides the chore markers, and OnDestroy gives both pointers back.
 */
#include "chores/WaypointManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

WaypointManager* WaypointManager::instance = nullptr;

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A marker object without a WaypointObject counts as not retired, so it can be shown and hidden
// freely.
bool Retired(GameObject& marker) {
  auto* w = marker.GetComponent<WaypointObject>();
  return w && w->taskCompleted;
}
}  // namespace

void WaypointManager::Awake() {
  // The first manager to wake keeps the place. A later one destroys its whole game object, other
  // components included, and leaves both pointers alone.
  if (!instance) {
    instance = this;
    GuitarWaypointMarker::Instance = this;  // the carried guitar hides its marker through it
  } else if (instance != this) {
    scene().Destroy(gameObject());
  }
}

void WaypointManager::OnDestroy() {
  // A destroyed duplicate never held the place, so it must not clear the pointer to the manager
  // still in use.
  if (instance != this) return;
  instance = nullptr;
  // The hook is a separate pointer that may have been set to another object since Awake, so it is
  // cleared only while it still points here.
  if (GuitarWaypointMarker::Instance == this) GuitarWaypointMarker::Instance = nullptr;
}

// Chore markers begin hidden whatever state the scene gave them; the door marker keeps its own.
void WaypointManager::Start() { SetActiveForAllWaypoints(false); }

// With `taskCompleted` set, a request to show returns before the log line, while a request to hide
// is carried out and logged.
void WaypointManager::SetSingle(const ObjectRef& marker, std::string_view logName, bool isActive) {
  GameObject* m = marker.Get();
  if (!m) {
    // A string_view does not join with a literal through +, so the name is copied into a string
    // first.
    Log::Warning(std::string(logName) + " is null, cannot set active state.");
    return;
  }
  // A retired marker is never shown; hiding always goes through.
  if (isActive && Retired(*m)) return;
  m->SetActive(isActive);
  Log::Info(std::string(logName) + " set to active: " + TrueFalse(isActive));
}

// A missing entry is logged and skipped, and the rest are still handled. With three markers of
// which the second is retired, a call to hide changes the first and the third. An empty list
// changes nothing and logs nothing.
void WaypointManager::SetList(const std::vector<ObjectRef>& markers, std::string_view logName, bool isActive) {
  for (const ObjectRef& ref : markers) {
    GameObject* m = ref.Get();
    if (!m) {
      Log::Warning(std::string(logName) + " is null, cannot set active state.");
      continue;
    }
    // A retired element keeps its state, for showing and for hiding alike.
    if (!Retired(*m)) m->SetActive(isActive);
    Log::Info(std::string(logName) + " set to active: " + TrueFalse(isActive));
  }
}

// The door marker is left out on purpose of its own setter, so clearing the chore markers does not
// take it away. Passing true does not bring back retired markers, since the setters called here
// hold them back.
void WaypointManager::SetActiveForAllWaypoints(bool isActive) {
  SetActiveForCatWaypoint(isActive);
  SetActiveForGuitarWaypoint(isActive);
  SetActiveForRadioWaypoint(isActive);
  SetActiveForPopcornWaypoint(isActive);
  SetActiveForClockWaypoint(isActive);
  SetActiveForBathWaypoint(isActive);
  SetActiveForAllMirrorWaypoints(isActive);
  SetActiveForAllWindowsWaypoints(isActive);
  SetActiveForPoolWaypoint(isActive);
  Log::Info(std::string("All Waypoints set to active: ") + TrueFalse(isActive));
}

// Does not go through SetSingle: `taskCompleted` is not read here, so that flag on the door's
// marker does not keep it hidden.
void WaypointManager::SetActiveForDoorWaypoint(bool isActive) {
  GameObject* m = doorWaypoint.Get();
  if (!m) {
    Log::Warning("DoorWaypoint is null, cannot set active state.");
    return;
  }
  m->SetActive(isActive);
  Log::Info(std::string("DoorWaypoint set to active: ") + TrueFalse(isActive));
}

void WaypointManager::SetActiveForCatWaypoint(bool isActive) { SetSingle(catWaypoint, "CatWaypoint", isActive); }
// Overrides the GuitarWaypointMarker method, so a call through that interface gets the same check
// for a retired marker.
void WaypointManager::SetActiveForGuitarWaypoint(bool isActive) {
  SetSingle(guitarWaypoint, "GuitarWaypoint", isActive);
}
void WaypointManager::SetActiveForRadioWaypoint(bool isActive) { SetSingle(radioWaypoint, "RadioWaypoint", isActive); }
void WaypointManager::SetActiveForClockWaypoint(bool isActive) { SetSingle(clockWaypoint, "ClockWaypoint", isActive); }
void WaypointManager::SetActiveForBathWaypoint(bool isActive) { SetSingle(bathWaypoint, "BathWaypoint", isActive); }
void WaypointManager::SetActiveForPoolWaypoint(bool isActive) { SetSingle(poolWaypoints, "PoolWaypoint", isActive); }
void WaypointManager::SetActiveForPopcornWaypoint(bool isActive) { SetList(popcornWaypoint, "Popcorn", isActive); }
void WaypointManager::SetActiveForAllMirrorWaypoints(bool isActive) {
  SetList(mirrorWaypoints, "MirrorWaypoint", isActive);
}
void WaypointManager::SetActiveForAllWindowsWaypoints(bool isActive) {
  SetList(windowsWaypoints, "WindowsWaypoint", isActive);
}

// Appends without looking for an earlier entry: registering the same waypoint twice gives two
// entries.
void WaypointManager::RegisterWaypoint(WaypointObject* waypoint) { waypointFinders.emplace_back(waypoint); }

// The quoted names are separate from the members: renaming a member must leave its text as it is,
// or data stored under the old name no longer matches.
void WaypointManager::Fields(FieldVisitor& v) {
  v("doorWaypoint", doorWaypoint);
  v("catWaypoint", catWaypoint);
  v("guitarWaypoint", guitarWaypoint);
  v("radioWaypoint", radioWaypoint);
  v("clockWaypoint", clockWaypoint);
  v("bathWaypoint", bathWaypoint);
  v("poolWaypoints", poolWaypoints);
  v("popcornWaypoint", popcornWaypoint);
  v("mirrorWaypoints", mirrorWaypoints);
  v("windowsWaypoints", windowsWaypoints);
}

// Each lambda captures `this`, so a binding may be called only while this component lives. The
// Show and Hide entries need no argument; the SetActive entries pass their bool on.
void WaypointManager::Operations(OperationBinder& b) {
  b("SetActiveForAllWaypoints", [this](bool a) { SetActiveForAllWaypoints(a); });
  b("ResetAllWaypoints", [this] { ResetAllWaypoints(); });
  b("ShowDoorWaypoint", [this] { ShowDoorWaypoint(); });
  b("HideDoorWaypoint", [this] { HideDoorWaypoint(); });
  b("ShowCatWaypoint", [this] { ShowCatWaypoint(); });
  b("HideCatWaypoint", [this] { HideCatWaypoint(); });
  b("ShowGuitarWaypoint", [this] { ShowGuitarWaypoint(); });
  b("HideGuitarWaypoint", [this] { HideGuitarWaypoint(); });
  b("ShowRadioWaypoint", [this] { ShowRadioWaypoint(); });
  b("HideRadioWaypoint", [this] { HideRadioWaypoint(); });
  b("ShowPopcornWaypoint", [this] { ShowPopcornWaypoint(); });
  b("HidePopcornWaypoint", [this] { HidePopcornWaypoint(); });
  b("ShowClockWaypoint", [this] { ShowClockWaypoint(); });
  b("HideClockWaypoint", [this] { HideClockWaypoint(); });
  b("ShowAllMirrorWaypoints", [this] { ShowAllMirrorWaypoints(); });
  b("HideAllMirrorWaypoints", [this] { HideAllMirrorWaypoints(); });
  b("ShowAllWindowsWaypoints", [this] { ShowAllWindowsWaypoints(); });
  b("HideAllWindowsWaypoints", [this] { HideAllWindowsWaypoints(); });
  b("ShowBathWaypoint", [this] { ShowBathWaypoint(); });
  b("HideBathWaypoint", [this] { HideBathWaypoint(); });
  b("ShowPoolWaypoint", [this] { ShowPoolWaypoint(); });
  b("HidePoolWaypoint", [this] { HidePoolWaypoint(); });
  b("SetActiveForDoorWaypoint", [this](bool a) { SetActiveForDoorWaypoint(a); });
  b("SetActiveForCatWaypoint", [this](bool a) { SetActiveForCatWaypoint(a); });
  b("SetActiveForGuitarWaypoint", [this](bool a) { SetActiveForGuitarWaypoint(a); });
  b("SetActiveForRadioWaypoint", [this](bool a) { SetActiveForRadioWaypoint(a); });
  b("SetActiveForClockWaypoint", [this](bool a) { SetActiveForClockWaypoint(a); });
  b("SetActiveForBathWaypoint", [this](bool a) { SetActiveForBathWaypoint(a); });
  b("SetActiveForPoolWaypoint", [this](bool a) { SetActiveForPoolWaypoint(a); });
  b("SetActiveForPopcornWaypoint", [this](bool a) { SetActiveForPopcornWaypoint(a); });
  b("SetActiveForAllMirrorWaypoints", [this](bool a) { SetActiveForAllMirrorWaypoints(a); });
  b("SetActiveForAllWindowsWaypoints", [this](bool a) { SetActiveForAllWindowsWaypoints(a); });
}

}  // namespace murkel
