#pragma once
// A door with a key lock, as far as a key needs to know it: the lock's unlocked flag. The doors
// themselves (opening, closing, carried keys) replace this with their own component.
#include "platform/core/Component.h"

namespace murkel {

class DoorScript : public Component {
 public:
  struct KeySystem {
    bool isUnlock = false;
  };
  KeySystem keySystem;

  void Fields(FieldVisitor& v) override { v("isUnlock", keySystem.isUnlock); }
};

}  // namespace murkel
