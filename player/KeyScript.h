#pragma once
// A key picked up by walking into it: it unlocks its door and disappears.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class KeyScript : public Component {
 public:
  std::string PlayerTag = "Player";
  ObjectRef Door;

  void OnTriggerEnter(Collider& other) override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
