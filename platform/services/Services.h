#pragma once
// The platform services in one include, and the usual way to set them up for a run.
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Ease.h"
#include "platform/services/Localizer.h"
#include "platform/services/ScriptPlayer.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"
#include "platform/services/Tweener.h"

namespace murkel {

// The services of one run, owned together. Destroy it before the engine.
struct PlatformServices {
  explicit PlatformServices(Engine& engine) : tweener(engine), input(engine) {}
  SettingsStore settings;
  Localizer localizer;
  Tweener tweener;
  TouchInput input;
  ScriptedInputSource scriptedInput;

  struct Report {
    SettingsOpenResult settings;
    bool translationsOk = true;
    std::string translationErrors;
  };
  // Opens the store in `dataDir`, reads the translations in `i18nDir`, installs the tweener and
  // the input layer, and provides every service to `engine`. Problems are in the report (and in
  // the log); the services work regardless.
  Report Install(Engine& engine, const std::string& dataDir, const std::string& i18nDir);
};

}  // namespace murkel
