#pragma once
// The ears of the scene, usually on the player's camera: 3D sounds are heard from its position
// and turned with its rotation. One enabled listener is used; with several, the last one enabled.
#include "platform/core/Component.h"

namespace murkel {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace murkel
