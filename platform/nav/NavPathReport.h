#pragma once
// Writes to the log the path an agent would take from this object to `target` on the current
// navigation mesh: whether it is complete, how long it is, and how far short a partial path ends.
// Scripts and designers call `Report` to see what carving (an open door, a locked one) does.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class NavPathReport : public Component {
 public:
  ObjectRef target;
  std::string label;  // names the path in the log; the object's name when empty

  // The line Report writes, without writing it.
  std::string Describe() const;
  void Report() const;

  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
