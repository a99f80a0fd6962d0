#pragma once
// What a carried guitar asks of the chores: whether tonight has the guitar chore, and the guitar's
// waypoint marker, hidden when the guitar is taken on a night without it. The chores publish each
// as `Instance` while they live; without them the item skips the step.
namespace murkel {

class GuitarChore {
 public:
  static inline GuitarChore* Instance = nullptr;
  virtual ~GuitarChore() = default;
  virtual bool guitarTaskToDo() const = 0;
};

class GuitarWaypointMarker {
 public:
  static inline GuitarWaypointMarker* Instance = nullptr;
  virtual ~GuitarWaypointMarker() = default;
  virtual void SetActiveForGuitarWaypoint(bool active) = 0;
};

}  // namespace murkel
