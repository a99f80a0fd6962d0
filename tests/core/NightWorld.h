#pragma once
// A small night scene built in code: the night controller with its panels and labels, the enemy
// with observe and stalk points, a player and its spawn point, over a settings store in a fresh
// directory and the game's translations. Tests step it frame by frame at 1/60 s.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManagerNew.h"
#include "core/NightRewards.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Text.h"
#include "tests/support/TempDir.h"

namespace murkel::test {

class NightWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  NightWorld() : dir_("murkel-night") {
    store.Open(dir_.path());
    std::string error;
    localizer.Load(ContentPath("i18n"), error);
    localizer.SetCurrentLanguage("en");
    engine = std::make_unique<Engine>();
    engine->Provide(&store);
    engine->Provide(&localizer);
  }
  ~NightWorld() {
    engine.reset();
    store.Close();
  }
  NightWorld(const NightWorld&) = delete;
  NightWorld& operator=(const NightWorld&) = delete;

  Scene& scene() { return engine->scene(); }
  const std::string& dataDir() const { return dir_.path(); }

  GameObject& Object(const std::string& name, const std::string& tag = "Untagged", Vec3 position = Vec3(0)) {
    GameObject& o = scene().CreateObject(name);
    o.tag = tag;
    o.transform().SetPosition(position);
    return o;
  }
  Text& Label(const std::string& name, const std::string& initial = {}) {
    Text* t = Object(name).AddComponent<Text>();
    t->text = initial;
    return *t;
  }

  // The enemy and its points; the night controller when asked. Creation runs when this returns.
  void Build(bool withManager = true, bool withEnemy = true) {
    scene().BeginBatch();
    player = &Object("Player", "Player", Vec3(5, 0, 5));
    spawn = &Object("Spawn", "Untagged", Vec3(1, 0, 2));
    for (int i = 0; i < 3; ++i) Object("Observe " + std::to_string(i), "ObservePoints", Vec3(20 + i, 0, 0));
    for (int i = 0; i < 2; ++i) Object("Stalk " + std::to_string(i), "StalkPoint", Vec3(0, 0, 3 + i));
    Object("Attic stalk", "StalkPointAttic", Vec3(0, 5, 0));
    Object("Cellar stalk", "StalkPointUnderground", Vec3(0, -3, 0));
    if (withEnemy) {
      GameObject& e = Object("Murkel");
      killVolume = &Object("Kill volume");
      killVolume->transform().SetParent(&e.transform());
      enemy = e.AddComponent<MurkelAI>();
      enemy->killPlayerCollider = killVolume;
    }
    if (withManager) {
      GameObject& g = Object("Game Manager", "GameManager");
      nightsPanel = &Object("Nights panel");
      optionPanel = &Object("Option panel");
      optionPanel->SetActive(false);
      ghostMessage = &Object("Ghost message");
      ghostMessage->SetActive(false);
      keyUnder = &Object("Cellar key");
      keyUnder->SetActive(false);
      cat = &Object("Cat");
      daysText = &Label("Days text");
      nightText = &Label("Night text");
      hourText = &Label("Hour text", "12 AM");
      manager = g.AddComponent<GameManagerNew>();
      manager->player = player;
      manager->playerSpawnPoint = spawn;
      manager->nightsPanel = nightsPanel;
      manager->optionPanel = optionPanel;
      manager->ghostMessage = ghostMessage;
      manager->keyUnder = keyUnder;
      manager->daysText = daysText;
      manager->currentNightText = nightText;
      manager->hourText = hourText;
      manager->cat = cat;
      for (int i = 0; i < 3; ++i)
        manager->catSpawn.emplace_back(&Object("Cat place " + std::to_string(i), "Untagged", Vec3(-10 - i, 0, 0)));
    }
    scene().EndBatch();
  }

  void Frame() { engine->Frame(kFrame); }
  // Steps whole frames until `seconds` of game time have passed (at time scale 1).
  void Run(double seconds) {
    const double end = engine->time.time + seconds - 1e-9;
    while (engine->time.time < end) Frame();
  }
  // Steps until `done` holds, at most `seconds`; false when it never did.
  template <class F>
  bool RunUntil(F done, double seconds) {
    const double end = engine->time.time + seconds;
    while (engine->time.time < end) {
      Frame();
      if (done()) return true;
    }
    return false;
  }

  // What a fresh run of the game would read back: only flushed writes survive.
  std::optional<SettingValue> Flushed(const std::string& key) {
    SettingsStore reader;
    SettingsOpenOptions options;
    options.readOnly = true;
    reader.Open(dir_.path(), options);
    const SettingValue* v = reader.Find(key);
    return v ? std::optional<SettingValue>(*v) : std::nullopt;
  }

  SettingsStore store;
  Localizer localizer;
  std::unique_ptr<Engine> engine;

  GameManagerNew* manager = nullptr;
  MurkelAI* enemy = nullptr;
  GameObject *player = nullptr, *spawn = nullptr, *killVolume = nullptr, *nightsPanel = nullptr, *optionPanel = nullptr,
             *ghostMessage = nullptr, *keyUnder = nullptr, *cat = nullptr;
  Text *daysText = nullptr, *nightText = nullptr, *hourText = nullptr;

 private:
  TempDir dir_;
};

// A reward screen that opens whenever asked, or never.
class FakeRewards : public Component, public NightRewards {
 public:
  bool opensScreen = true;
  int granted = 0;
  bool GiveNightExp() override {
    ++granted;
    return opensScreen;
  }
  void Awake() override { NightRewards::Instance = this; }
  void OnDestroy() override {
    if (NightRewards::Instance == this) NightRewards::Instance = nullptr;
  }
};

}  // namespace murkel::test
