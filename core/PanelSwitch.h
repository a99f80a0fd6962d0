#pragma once
// Lets a button show or hide a screen: put it on the screen's object and bind the button to
// Show, Hide or Toggle.
#include "platform/core/Component.h"

namespace murkel {

class PanelSwitch : public Component {
 public:
  void Show();
  void Hide();
  void Toggle();
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
