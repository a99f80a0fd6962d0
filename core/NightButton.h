/*
 * Holds one night button's state: its night, its two colours and whether it is selected. The
 * manager has to call Initialize first; until then the night is 0 and a click reaches no manager.
 */
#pragma once
// One button of the night selector: "Night 7", coloured when it is the chosen night.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

// A forward declaration is enough here and avoids a cycle, since NightManager.h includes this
// header.
class NightManager;

class NightButton : public Component {
 public:
  void Initialize(NightManager* manager, int night, Color unselected, Color selected);
  void SetSelected(bool selected);
  void OnButtonClicked();

  int nightNumber() const { return nightNumber_; }
  bool isSelected() const { return isSelected_; }

  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Ref<Image> buttonImage_;
  Ref<Text> nightText_;
  Color unselectedColor_{1, 1, 1, 1};
  Color selectedColor_{1, 235.f / 255.f, 4.f / 255.f, 1};
  int nightNumber_ = 0;
  bool isSelected_ = false;
  Ref<NightManager> manager_;
};

}  // namespace murkel
