#pragma once
// A household device that one of the night's chores runs on. The task manager starts the chore
// on it when the chore is drawn and resets it at the end of every night; the device reports the
// chore done through the task manager's completion operation for it (CompleteBathQuest, ...).
namespace murkel {

class ChoreDevice {
 public:
  virtual ~ChoreDevice() = default;
  // The chore's start action on the device: it becomes usable for the chore (`taskToDo`).
  virtual void StartChore() = 0;
  // The night-end reset: its markers may be shown again; what else it restores is its own.
  virtual void ResetChore() = 0;
};

}  // namespace murkel
