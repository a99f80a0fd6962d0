#pragma once
// Warns on the menu when the device has less than 2 GB of memory.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class MemoryChecker : public Component {
 public:
  ObjectRef lowMemoryWarningObject;

  // The device's memory in whole gigabytes as the warning counts it (megabytes / 1024, truncated).
  static int MemoryGigabytes(int systemMemoryMB) { return systemMemoryMB / 1024; }

  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
