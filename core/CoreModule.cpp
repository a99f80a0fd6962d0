/*
 * Ties component classes to the text names under which the registry knows them. The work is split
 * into two functions, each filling the same global registry, so both must have run before a scene
 * that uses components from both groups is loaded.
 */
#include "core/CoreModule.h"

#include "core/CodeUnlocker.h"
#include "core/DifficultySystem.h"
#include "core/EnabledDiff.h"
#include "core/GameManager.h"
#include "core/GameManagerNew.h"
#include "core/GameOptions.h"
#include "core/IntroCutscene.h"
#include "core/KillTrigger.h"
#include "core/LanguageDropdown.h"
#include "core/LoadGameplay.h"
#include "core/LoadMenu.h"
#include "core/LoadingSkip.h"
#include "core/LocalizedLabel.h"
#include "core/MemoryChecker.h"
#include "core/Menu.h"
#include "core/NightButton.h"
#include "core/NightManager.h"
#include "core/NoteData.h"
#include "core/NoteNightSpawner.h"
#include "core/NoteObject.h"
#include "core/OptionsScreen.h"
#include "core/PanelSwitch.h"
#include "core/QualityDropdown.h"
#include "core/TutorialManager.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterNightComponents() {
  auto& registry = ComponentRegistry::Global();
  // The template argument picks the class and the text is its name in scene files. When a class is
  // renamed, the text has to stay, or scenes already written no longer find it.
  registry.Add<GameManagerNew>("GameManagerNew");
  registry.Add<DifficultySystem>("DifficultySystem");
  registry.Add<EnabledDiff>("EnabledDiff");
  registry.Add<KillTrigger>("KillTrigger");
  registry.Add<LocalizedLabel>("LocalizedLabel");
}

void RegisterMenuComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<LoadMenu>("LoadMenu");
  registry.Add<Menu>("Menu");
  registry.Add<NightManager>("NightManager");
  registry.Add<NightButton>("NightButton");
  registry.Add<LoadingSkip>("LoadingSkip");
  registry.Add<LoadGameplay>("LoadGameplay");
  registry.Add<MemoryChecker>("MemoryChecker");
  registry.Add<QualityDropdown>("QualityDropdown");
  registry.Add<LanguageDropdown>("LanguageDropdown");
  registry.Add<GameManager>("GameManager");
  registry.Add<IntroCutscene>("IntroCutscene");
  registry.Add<PanelSwitch>("PanelSwitch");
  registry.Add<TutorialManager>("TutorialManager");
  // NoteData is an asset, not a component, so it registers a loader in place of a registry entry.
  NoteData::RegisterAssetLoader();
  registry.Add<NoteObject>("NoteObject");
  registry.Add<NoteNightSpawner>("NoteNightSpawner");
  registry.Add<CodeUnlocker>("CodeUnlocker");
  registry.Add<GameOptions>("GameOptions");
  registry.Add<OptionsScreen>("OptionsScreen");
}

}  // namespace murkel
