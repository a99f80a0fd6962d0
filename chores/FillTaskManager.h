#pragma once
// The hold-still fill of the bath, pool, clock, radio and cat chores: the player is held, the
// enemy paused and the night clock stopped while the progress image fills over the given time;
// then everything is let go, the enemy reset, and the device's callback reports the chore.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace murkel {

class FillTaskManager : public Component {
 public:
  static FillTaskManager* instance;
  Ref<Image> fillImage;
  ObjectRef fillPanel;  // shown while a fill runs (the image and its frame); the image alone when unset

  // Runs a fill; a fill already running is stopped and its callback never runs.
  void StartFill(float duration, std::function<void()> callback);
  bool filling() const { return static_cast<bool>(fill_); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 private:
  Routine FillRoutine(float duration, std::function<void()> callback);
  void SetFill(float amount);
  void ShowPanel(bool shown);
  RoutineHandle fill_;
};

}  // namespace murkel
