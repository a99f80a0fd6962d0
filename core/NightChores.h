#pragma once
// What the night needs from the chores: at a night's end the panel is hidden and every chore
// device reset; when the next night starts the night's rows are removed and the panel hidden.
// The task manager implements it and publishes itself as `NightChores::Instance` while it lives.
namespace murkel {

class NightChores {
 public:
  static inline NightChores* Instance = nullptr;
  virtual ~NightChores() = default;
  // Hides the task panel and resets the chore devices.
  virtual void ResetAllPuzzles() = 0;
  // Hides the task panel and removes the night's rows.
  virtual void HideAndClearTasks() = 0;
};

}  // namespace murkel
