#pragma once
// The safe itself: using it opens its keypad.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class OpenSafe : public Component {
 public:
  ObjectRef safeUI;  // the keypad panel

  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
