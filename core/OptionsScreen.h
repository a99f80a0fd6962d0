#pragma once
// The options screen, from the menu and from the pause menu: look sensitivity (a quarter to four
// times the scene's look speed), invert look, master and effects volume, captions, 30 or 60
// frames a second and, on the desktop, full screen. Every change is stored and takes effect at
// once.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

class OptionsScreen : public Component {
 public:
  Ref<Slider> sensitivitySlider;
  Ref<Text> sensitivityText;  // "1.50x"
  Ref<Button> invertButton;
  Ref<Text> invertText;
  Ref<Slider> masterVolumeSlider;
  Ref<Text> masterVolumeText;  // "80%"
  Ref<Slider> effectsVolumeSlider;
  Ref<Text> effectsVolumeText;
  Ref<Button> captionsButton;
  Ref<Text> captionsText;
  Ref<Button> frameRateButton;
  Ref<Text> frameRateText;
  Ref<Button> fullScreenButton;
  Ref<Text> fullScreenText;
  ObjectRef fullScreenRow;  // shown only where there is a window to fill the screen with

  void ToggleInvertLook();
  void ToggleCaptions();
  void ToggleFrameRate();
  void ToggleFullScreen();
  void SetLookSensitivity(float times);
  void SetMasterVolume(float volume);
  void SetEffectsVolume(float volume);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void Show();
  void Changed();
  bool listening_ = false;
};

}  // namespace murkel
