#pragma once
// The guitar chore: while it is on, every clip the carried guitar plays counts, and the fifth
// completes the chore. Plays outside the chore are not counted.
#include "chores/ChoreDevice.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/GuitarWaypoint.h"

namespace murkel {

class GuitarTaskManager : public Component, public ChoreDevice, public GuitarChore {
 public:
  static GuitarTaskManager* instance;
  static constexpr int kPlaysToComplete = 5;

  bool taskToDo = false;
  ObjectRef guitarFinder;  // the guitar's marker

  void StartGuitar() { taskToDo = true; }
  // Told by the player's controller each time a guitar clip is played.
  void PlayedOnce();
  // The night-end reset: the count starts again; the chore's flag is left as it is.
  void ResetGuitar();
  int timesPlayed() const { return timesPlayed_; }
  bool guitarTaskToDo() const override { return taskToDo; }
  void StartChore() override { StartGuitar(); }
  void ResetChore() override { ResetGuitar(); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  int timesPlayed_ = 0;
};

}  // namespace murkel
