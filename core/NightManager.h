#pragma once
// The menu's night selector: a button for every night reached so far; choosing one makes it the
// night the next gameplay scene plays.
#include <vector>

#include "core/NightButton.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class NightManager : public Component {
 public:
  // The buttons stand in rows of `columns`, one cell apart, from the container's top-left corner;
  // when the rows would not fit in the container, cells and buttons shrink alike.
  int columns = 10;
  Vec2 cellSize{160, 120};

  void SelectNight(int night);

  int selectedNight() const { return selectedNight_; }
  int maxSavedNight() const { return maxSavedNight_; }
  const std::vector<Ref<NightButton>>& spawnedButtons() const { return spawnedButtons_; }

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ShowSelection();

  ObjectRef nightButtonTemplate_;
  ObjectRef buttonParent_;
  Color unselectedColor_{1, 1, 1, 1};
  Color selectedColor_{1, 235.f / 255.f, 4.f / 255.f, 1};
  int maxSavedNight_ = 1;
  int selectedNight_ = 1;
  std::vector<Ref<NightButton>> spawnedButtons_;
};

}  // namespace murkel
