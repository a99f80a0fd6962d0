/*
 * Offers layered calls over one set of marker references. The Show and Hide pairs call the
 * SetActiveFor methods with a fixed bool, and those hand the work to the private SetSingle and
 * SetList, except for the door, which is switched directly. The references are filled in through
 * Fields, and the same calls are bound by name in Operations. Other code reaches the manager
 * through the static `instance`.
 */
#pragma once
// Holds the markers by chore and shows or hides them on request: the task manager shows the
// selected chore's markers and hides the others, the visitors show and hide the door marker.
// A marker retired by its device (`taskCompleted`) is never shown until its reset.
#include <string_view>
#include <vector>

#include "chores/WaypointObject.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/GuitarWaypoint.h"

namespace murkel {

// The second base lets code that knows only GuitarWaypointMarker switch the guitar's marker
// without depending on this class.
class WaypointManager : public Component, public GuitarWaypointMarker {
 public:
  // Null before the first Awake and again after that manager is destroyed, so test it before use.
  static WaypointManager* instance;

  std::vector<Ref<WaypointObject>> waypointFinders;  // appended to by RegisterWaypoint

  void SetActiveForAllWaypoints(bool isActive);
  // Hides the chore markers but leaves their `taskCompleted` flags alone: a retired marker is
  // still retired afterwards. The flag is cleared through WaypointObject.
  void ResetAllWaypoints() { SetActiveForAllWaypoints(false); }
  void SetActiveForDoorWaypoint(bool isActive);
  void SetActiveForCatWaypoint(bool isActive);
  void SetActiveForGuitarWaypoint(bool isActive) override;
  void SetActiveForRadioWaypoint(bool isActive);
  void SetActiveForClockWaypoint(bool isActive);
  void SetActiveForBathWaypoint(bool isActive);
  void SetActiveForPoolWaypoint(bool isActive);
  void SetActiveForPopcornWaypoint(bool isActive);
  void SetActiveForAllMirrorWaypoints(bool isActive);
  void SetActiveForAllWindowsWaypoints(bool isActive);
  void ShowDoorWaypoint() { SetActiveForDoorWaypoint(true); }
  void HideDoorWaypoint() { SetActiveForDoorWaypoint(false); }
  void ShowCatWaypoint() { SetActiveForCatWaypoint(true); }
  void HideCatWaypoint() { SetActiveForCatWaypoint(false); }
  void ShowGuitarWaypoint() { SetActiveForGuitarWaypoint(true); }
  void HideGuitarWaypoint() { SetActiveForGuitarWaypoint(false); }
  void ShowRadioWaypoint() { SetActiveForRadioWaypoint(true); }
  void HideRadioWaypoint() { SetActiveForRadioWaypoint(false); }
  void ShowPopcornWaypoint() { SetActiveForPopcornWaypoint(true); }
  void HidePopcornWaypoint() { SetActiveForPopcornWaypoint(false); }
  void ShowClockWaypoint() { SetActiveForClockWaypoint(true); }
  void HideClockWaypoint() { SetActiveForClockWaypoint(false); }
  void ShowAllMirrorWaypoints() { SetActiveForAllMirrorWaypoints(true); }
  void HideAllMirrorWaypoints() { SetActiveForAllMirrorWaypoints(false); }
  void ShowAllWindowsWaypoints() { SetActiveForAllWindowsWaypoints(true); }
  void HideAllWindowsWaypoints() { SetActiveForAllWindowsWaypoints(false); }
  void ShowBathWaypoint() { SetActiveForBathWaypoint(true); }
  void HideBathWaypoint() { SetActiveForBathWaypoint(false); }
  void ShowPoolWaypoint() { SetActiveForPoolWaypoint(true); }
  void HidePoolWaypoint() { SetActiveForPoolWaypoint(false); }
  void RegisterWaypoint(WaypointObject* waypoint);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  // Both helpers work on their arguments alone, hence static; `logName` goes into the log text and
  // plays no part in finding the marker.
  static void SetSingle(const ObjectRef& marker, std::string_view logName, bool isActive);
  static void SetList(const std::vector<ObjectRef>& markers, std::string_view logName, bool isActive);

  // Not touched by SetActiveForAllWaypoints; it changes only through its own setter.
  ObjectRef doorWaypoint;
  ObjectRef catWaypoint;
  ObjectRef guitarWaypoint;
  ObjectRef radioWaypoint;
  ObjectRef clockWaypoint;
  ObjectRef bathWaypoint;
  ObjectRef poolWaypoints;  // one marker
  // These chores have several markers, switched together; each element is checked for retirement
  // by itself.
  std::vector<ObjectRef> popcornWaypoint;
  std::vector<ObjectRef> mirrorWaypoints;
  std::vector<ObjectRef> windowsWaypoints;
};

}  // namespace murkel
