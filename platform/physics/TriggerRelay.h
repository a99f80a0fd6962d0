#pragma once
// A level-design tool: runs scene events when something with the right tag enters or leaves this
// object's trigger (room volumes, pressure plates, set-piece starters).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

class TriggerRelay : public Component {
 public:
  std::string tagFilter = "Player";  // empty: anything
  SceneEvent onEnter;
  SceneEvent onExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void Fields(FieldVisitor& v) override;

 private:
  bool Accepts(const Collider& other) const;
};

}  // namespace murkel
