#pragma once
// The game as it starts: the runtime with every system over a fresh save, from any of its scenes,
// stepped at 1/60 s. Keys can be written before the start as the prefs command writes them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "platform/core/Engine.h"
#include "platform/services/PrefsCommand.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace murkel::test {

class FrontDoorWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  void Prefs(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(dir_.path());
    std::ostringstream out, err;
    ASSERT_EQ(RunPrefsCommand(args, out, err), 0) << err.str();
  }
  Engine& Start(const std::string& scene) {
    RuntimeOptions options;
    options.dataDir = dir_.path();
    runtime = std::make_unique<GameRuntime>(options);
    std::string error;
    EXPECT_TRUE(runtime->Start(error)) << error;
    EXPECT_TRUE(runtime->LoadFirstScene(scene, error)) << error;
    return runtime->engine();
  }
  // Ends the run as quitting does and starts again from `scene` on the same save.
  Engine& Restart(const std::string& scene) {
    runtime.reset();
    return Start(scene);
  }
  Engine& engine() { return runtime->engine(); }
  SettingsStore& store() { return runtime->settings(); }
  void Run(double seconds) {
    const int64_t frames = static_cast<int64_t>(seconds * 60 + 0.5);
    for (int64_t i = 0; i < frames; ++i) engine().Frame(kFrame);
  }
  template <class F>
  bool RunUntil(F done, double seconds) {
    const int64_t frames = static_cast<int64_t>(seconds * 60 + 0.5);
    for (int64_t i = 0; i < frames; ++i) {
      engine().Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }
  GameObject* Id(const std::string& id) { return engine().scene().FindById(id); }
  bool Shown(const std::string& id) {
    GameObject* o = Id(id);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& id) {
    GameObject* o = Id(id);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no label " + id + ">";
  }
  // Presses as the player would: only a shown, interactable button takes it.
  bool Press(const std::string& idOrName) {
    GameObject* o = Id(idOrName);
    if (!o) o = engine().scene().Find(idOrName);
    return o && runtime->ui().PressButton(*o);
  }
  const std::string& dataDir() const { return dir_.path(); }

  std::unique_ptr<GameRuntime> runtime;

 private:
  TempDir dir_{"murkel-front-door"};
};

}  // namespace murkel::test
