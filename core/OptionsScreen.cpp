/*
 * Binds the option controls to the settings store in both directions. Awake hooks the sliders and
 * buttons to setters and toggles; each of those writes one key, then Changed has GameOptions apply
 * the whole set and redraws the screen from GameOptions::Read. The screen keeps no copy of the
 * options, so what it shows is what was read back, not what a control was dragged to. Redrawing
 * sets the sliders silently, which keeps the path from looping into the setters. The store is
 * flushed when the screen is disabled.
 */
#include "core/OptionsScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/GameOptions.h"
#include "core/OptionKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"
#include "player/FirstPersonController.h"  // complete for clang, which instantiates Ref<FirstPersonController> here
#include "platform/ui/Image.h"

namespace murkel {

namespace {
// A label that is not set is skipped, so a scene may leave out any of the texts.
void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.Get()) t->SetText(text);
}
std::string OnOff(bool on) { return on ? Localize("OptionOn") : Localize("OptionOff"); }
// Adding half before the cast rounds to the nearest whole percent: 0.296 gives 29.6 + 0.5 = 30.1,
// shown as "30%".
std::string Percent(float share) { return std::to_string(static_cast<int>(share * 100 + 0.5f)) + "%"; }
// A slider shows its value as the fill of its "Fill" image, when it has one.
void ShowFill(Slider* slider) {
  // Show passes its slider pointers on unchecked, so null has to be accepted here.
  if (!slider) return;
  for (Transform* child : slider->gameObject().transform().children())
    if (child->gameObject().name == "Fill")
      if (auto* image = child->gameObject().GetComponent<Image>()) image->SetFillAmount(slider->normalizedValue());
}
}  // namespace

void OptionsScreen::Awake() {
  // The controls call back through their events; listeners are added once.
  if (listening_) return;
  listening_ = true;
  // The listeners hold a reference instead of a bare pointer, so that they can test whether the
  // screen still exists when a control fires.
  Ref<OptionsScreen> self(this);
  // One helper serves three sliders by taking the setter as a member pointer. The event carries no
  // number, so the listener reads the slider's current value itself.
  auto onSlider = [self](const Ref<Slider>& slider, void (OptionsScreen::*set)(float)) {
    if (Slider* s = slider.Get()) {
      Ref<Slider> source(s);
      s->onValueChanged.AddListener([self, source, set] {
        if (self && source) (self.Get()->*set)(source.Get()->value());
      });
    }
  };
  // The range equals the clamp in SetLookSensitivity, so the slider covers exactly what can be
  // stored.
  if (Slider* s = sensitivitySlider.Get()) {
    s->minValue = OptionKeys::kMinLookSensitivity;
    s->maxValue = OptionKeys::kMaxLookSensitivity;
  }
  for (Slider* s : {masterVolumeSlider.Get(), effectsVolumeSlider.Get()})
    if (s) {
      s->minValue = 0;
      s->maxValue = 1;
    }
  onSlider(sensitivitySlider, &OptionsScreen::SetLookSensitivity);
  onSlider(masterVolumeSlider, &OptionsScreen::SetMasterVolume);
  onSlider(effectsVolumeSlider, &OptionsScreen::SetEffectsVolume);
  // A click carries no state either; the toggles work out the new value from the stored one.
  auto onButton = [self](const Ref<Button>& button, void (OptionsScreen::*toggle)()) {
    if (Button* b = button.Get()) b->onClick.AddListener([self, toggle] {
        if (self) (self.Get()->*toggle)();
      });
  };
  onButton(invertButton, &OptionsScreen::ToggleInvertLook);
  onButton(captionsButton, &OptionsScreen::ToggleCaptions);
  onButton(frameRateButton, &OptionsScreen::ToggleFrameRate);
  onButton(fullScreenButton, &OptionsScreen::ToggleFullScreen);
}

// Redrawn at each enabling, so a change made while the screen was hidden is picked up.
void OptionsScreen::OnEnable() { Show(); }

void OptionsScreen::OnDisable() {
  // Closing the screen makes the choices durable.
  if (auto* store = engine().Get<SettingsStore>()) store->Flush();
}

void OptionsScreen::Show() {
  const GameOptions::Values v = GameOptions::Read(engine());
  // A notifying write would call SetLookSensitivity, whose Changed comes back to Show.
  if (Slider* s = sensitivitySlider.Get()) s->SetValueWithoutNotify(v.lookSensitivity);
  char times[32];
  std::snprintf(times, sizeof times, "%.2fx", static_cast<double>(v.lookSensitivity));
  SetLabel(sensitivityText, times);
  if (Slider* s = masterVolumeSlider.Get()) s->SetValueWithoutNotify(v.masterVolume);
  if (Slider* s = effectsVolumeSlider.Get()) s->SetValueWithoutNotify(v.effectsVolume);
  SetLabel(masterVolumeText, Percent(v.masterVolume));
  SetLabel(effectsVolumeText, Percent(v.effectsVolume));
  // Has to follow the slider writes above, because the fill is taken from the slider's position.
  for (Slider* s : {sensitivitySlider.Get(), masterVolumeSlider.Get(), effectsVolumeSlider.Get()}) ShowFill(s);
  SetLabel(invertText, OnOff(v.invertLook));
  SetLabel(captionsText, OnOff(v.captions));
  SetLabel(frameRateText, std::to_string(v.frameRate));
  SetLabel(fullScreenText, OnOff(v.fullScreen));
  if (GameObject* row = fullScreenRow.Get()) row->SetActive(engine().hasWindow);
}

// The common end of the setters and toggles. It also runs when there is no store: nothing was
// written then, and Show puts the controls back to what Read returns.
void OptionsScreen::Changed() {
  GameOptions::ApplyAll(engine());
  Show();
}

// The clamp matters because this is also bound as an operation and may get a number no slider
// would give: 10 is stored as 4, and 0 as 0.25.
void OptionsScreen::SetLookSensitivity(float times) {
  if (auto* store = engine().Get<SettingsStore>())
    store->SetFloat(OptionKeys::LookSensitivity,
                    std::clamp(times, OptionKeys::kMinLookSensitivity, OptionKeys::kMaxLookSensitivity));
  Changed();
}

void OptionsScreen::SetMasterVolume(float volume) {
  if (auto* store = engine().Get<SettingsStore>()) store->SetFloat(OptionKeys::MasterVolume, std::clamp(volume, 0.f, 1.f));
  Changed();
}

void OptionsScreen::SetEffectsVolume(float volume) {
  if (auto* store = engine().Get<SettingsStore>()) store->SetFloat(OptionKeys::EffectsVolume, std::clamp(volume, 0.f, 1.f));
  Changed();
}

// Flips the value from GameOptions::Read, not the raw key, so the first click on a key never
// written starts from its default.
void OptionsScreen::ToggleInvertLook() {
  const GameOptions::Values v = GameOptions::Read(engine());
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(OptionKeys::InvertLook, v.invertLook ? 0 : 1);
  Changed();
}

void OptionsScreen::ToggleCaptions() {
  const GameOptions::Values v = GameOptions::Read(engine());
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(OptionKeys::Captions, v.captions ? 0 : 1);
  Changed();
}

// Any rate other than 60 turns into 60, so the stored value is one of the two choices.
void OptionsScreen::ToggleFrameRate() {
  const GameOptions::Values v = GameOptions::Read(engine());
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(OptionKeys::FrameRate, v.frameRate == 60 ? 30 : 60);
  Changed();
}

void OptionsScreen::ToggleFullScreen() {
  const GameOptions::Values v = GameOptions::Read(engine());
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(OptionKeys::FullScreen, v.fullScreen ? 0 : 1);
  Changed();
}

// Each control may stay unset: the code above tests them all before use.
void OptionsScreen::Fields(FieldVisitor& v) {
  v("sensitivitySlider", sensitivitySlider);
  v("sensitivityText", sensitivityText);
  v("invertButton", invertButton);
  v("invertText", invertText);
  v("masterVolumeSlider", masterVolumeSlider);
  v("masterVolumeText", masterVolumeText);
  v("effectsVolumeSlider", effectsVolumeSlider);
  v("effectsVolumeText", effectsVolumeText);
  v("captionsButton", captionsButton);
  v("captionsText", captionsText);
  v("frameRateButton", frameRateButton);
  v("frameRateText", frameRateText);
  v("fullScreenButton", fullScreenButton);
  v("fullScreenText", fullScreenText);
  v("fullScreenRow", fullScreenRow);
}

// A button that Awake already hooks should not also be bound to the same toggle by name, since two
// calls per click would flip the option and flip it back.
void OptionsScreen::Operations(OperationBinder& b) {
  b("ToggleInvertLook", [this] { ToggleInvertLook(); });
  b("ToggleCaptions", [this] { ToggleCaptions(); });
  b("ToggleFrameRate", [this] { ToggleFrameRate(); });
  b("ToggleFullScreen", [this] { ToggleFullScreen(); });
  b("SetLookSensitivity", [this](float t) { SetLookSensitivity(t); });
  b("SetMasterVolume", [this](float t) { SetMasterVolume(t); });
  b("SetEffectsVolume", [this](float t) { SetEffectsVolume(t); });
}

}  // namespace murkel
