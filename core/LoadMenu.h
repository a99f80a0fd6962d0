#pragma once
// The start-up scene's only behaviour: after a short title card it loads the menu in the
// background and waits, frame by frame, until the load is done.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace murkel {

class LoadMenu : public Component {
 public:
  float delaySeconds = 5;  // game time the start-up scene stays on screen

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  Routine LoadMenuRoutine();
  std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace murkel
