#pragma once
// The codes on the walls of the house: the first from night 21, the second from night 41, the
// third from night 61.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class CodeUnlocker : public Component {
 public:
  ObjectRef code1, code2, code3;

  // Shows the codes for the stored night ("Night").
  void CheckCode();

  void Start() override { CheckCode(); }
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
