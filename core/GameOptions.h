#pragma once
// Puts the player's options into effect: the look speed and direction of the player's controller,
// the master and effects volume, the frame-rate cap and full screen. It does so when its scene
// starts and whenever the options screen changes one.
#include "platform/core/Component.h"

namespace murkel {

class FirstPersonController;

class GameOptions : public Component {
 public:
  static GameOptions* instance;

  // The options as stored, with their defaults.
  struct Values {
    float lookSensitivity = 1;
    bool invertLook = false;
    float masterVolume = 1;
    float effectsVolume = 1;
    bool captions = true;
    int frameRate = 60;
    bool fullScreen = false;
  };
  static Values Read(Engine& engine);
  // Applies the stored options to what the engine holds now (any scene).
  static void ApplyAll(Engine& engine);
  // Whether captions are to be shown.
  static bool CaptionsOn(Engine& engine) { return Read(engine).captions; }

  float baseLookSpeedX() const { return baseLookSpeedX_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyLook(const Values& v);
  Ref<FirstPersonController> player_;
  float baseLookSpeedX_ = 0, baseLookSpeedY_ = 0;
};

}  // namespace murkel
