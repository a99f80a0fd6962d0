#pragma once
// A loose object that gets a push when used.
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

namespace murkel {

class AddForceInteract : public Component {
 public:
  float forceAddx = -100;
  float forceAddy = 0;
  float forceAddZ = 0;

  void Start() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;

 private:
  Ref<Rigidbody> rb;
};

}  // namespace murkel
