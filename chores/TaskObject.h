#pragma once
// One row of the task panel: its label, its body, the button over it and the selection mark. A
// row is done when its label is green; it keeps no flag of its own.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

class TaskObject : public Component {
 public:
  Ref<Text> taskText;
  ObjectRef taskBody;
  Ref<Button> taskButton;
  ObjectRef selectedBall;

  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
