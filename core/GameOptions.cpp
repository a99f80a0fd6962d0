#include "core/GameOptions.h"

#include <algorithm>

#include "core/OptionKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "player/FirstPersonController.h"

namespace murkel {

GameOptions* GameOptions::instance = nullptr;

GameOptions::Values GameOptions::Read(Engine& engine) {
  Values v;
  auto* store = engine.Get<SettingsStore>();
  // Without a store the struct's defaults are returned, and ApplyAll then overwrites the engine's
  // own frame rate and full-screen values with them.
  if (!store) return v;
  v.lookSensitivity = std::clamp(store->GetFloat(OptionKeys::LookSensitivity, 1), OptionKeys::kMinLookSensitivity,
                                 OptionKeys::kMaxLookSensitivity);
  v.invertLook = store->GetInt(OptionKeys::InvertLook, 0) == 1;
  v.masterVolume = std::clamp(store->GetFloat(OptionKeys::MasterVolume, 1), 0.f, 1.f);
  v.effectsVolume = std::clamp(store->GetFloat(OptionKeys::EffectsVolume, 1), 0.f, 1.f);
  v.captions = store->GetInt(OptionKeys::Captions, 1) != 0;
  // Only two caps come out: a stored 30 or less gives 30, while 45 gives 60. With nothing stored,
  // the engine's current cap is rounded the same way.
  v.frameRate = store->GetInt(OptionKeys::FrameRate, engine.targetFrameRate) <= 30 ? 30 : 60;
  v.fullScreen = store->HasKey(OptionKeys::FullScreen) ? store->GetInt(OptionKeys::FullScreen) == 1 : engine.fullScreen;
  return v;
}

void GameOptions::Awake() {
  instance = this;
  player_ = scene().FindObjectOfType<FirstPersonController>();
}

void GameOptions::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameOptions::Start() {
  // The scene's look speed is what the sensitivity multiplies; the player's pause-menu slider
  // stores a multiple of it too, and the look direction is applied again after it moves.
  if (FirstPersonController* player = player_.Get()) {
    baseLookSpeedX_ = player->sceneLookSpeedX();
    baseLookSpeedY_ = player->sceneLookSpeedY();
    if (Slider* slider = player->sensitivitySlider.Get()) {
      Engine* owner = &engine();
      slider->onValueChanged.AddListener([owner] { ApplyAll(*owner); });
    }
  }
  ApplyAll(engine());
}

void GameOptions::ApplyAll(Engine& engine) {
  const Values v = Read(engine);
  if (auto* audio = engine.Get<AudioSystem>()) {
    audio->SetMasterVolume(v.masterVolume);
    audio->SetEffectsVolume(v.effectsVolume);
  }
  engine.targetFrameRate = v.frameRate;
  engine.fullScreen = v.fullScreen;
  // The instance may belong to a different engine, whose player must stay untouched.
  if (instance && &instance->engine() == &engine) instance->ApplyLook(v);
}

void GameOptions::ApplyLook(const Values& v) {
  FirstPersonController* player = player_.Get();
  if (!player) return;
  player->lookSpeedX = baseLookSpeedX_ * v.lookSensitivity;
  // A negative vertical speed turns the view the other way up.
  player->lookSpeedY = baseLookSpeedY_ * v.lookSensitivity * (v.invertLook ? -1.f : 1.f);
  // The pause menu's slider follows a choice made on the options screen.
  if (Slider* slider = player->sensitivitySlider.Get()) slider->SetValueWithoutNotify(player->lookSpeedX);
}

}  // namespace murkel
