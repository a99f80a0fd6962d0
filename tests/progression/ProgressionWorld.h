/*
 * Runs the unlock track on a real Engine without a window or the player's own save. The store and
 * the localizer are given to the engine before any component exists, and the tweener, input and
 * audio are then attached to it. A test writes save keys to the store, builds the screen and then
 * the manager that opens it, and steps time with Frame or Run. Because migration runs while the
 * manager is created, keys that it should see must be written before BuildManager. The destructor
 * takes everything apart with the scene first.
 */
#pragma once
// A small world for the unlock track: a settings store in a fresh directory, the game's
// translations, the tweener, scripted input, silent sound, and helpers that build the reward
// screen, the notice panel and the backpack in code. Tests step it at 1/60 s.
#include <memory>
#include <string>
#include <vector>

#include "core/SaveKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"
#include "platform/services/Tweener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/RewardManager.h"
#include "progression/RewardScreenPopupObject.h"
#include "progression/UnlockableItemSO.h"
#include "tests/support/TempDir.h"

namespace murkel::test {

class ProgressionWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  ProgressionWorld() : dir_("murkel-progression") {
    store.Open(dir_.path());
    std::string error;
    localizer.Load(ContentPath("i18n"), error);
    localizer.SetCurrentLanguage("en");
    engine = std::make_unique<Engine>();
    // The engine gets the addresses of members, so it must be gone before they are; the destructor
    // resets it in its body, while the store and the localizer still exist.
    engine->Provide(&store);
    engine->Provide(&localizer);
    tweener = std::make_unique<Tweener>(*engine);
    tweener->Install();
    input = std::make_unique<TouchInput>(*engine);
    input->AddSource(&scripted);
    input->Install();
    audio = AudioSystem::CreateSilent();
    audio->Attach(*engine);
  }
  // The scene goes first, while the services its components may use are still there. Input and
  // tweener were built on the engine and go before it. The store is closed here because dir_, the
  // last member, is destroyed first once this body ends.
  ~ProgressionWorld() {
    engine->scene().DestroyEverything();
    audio->Detach();
    input.reset();
    tweener.reset();
    engine.reset();
    store.Close();
  }
  // The engine and the input hold pointers to this object's members, so a copy would still point
  // into the first world.
  ProgressionWorld(const ProgressionWorld&) = delete;
  ProgressionWorld& operator=(const ProgressionWorld&) = delete;

  Scene& scene() { return engine->scene(); }
  void Frame() { engine->Frame(kFrame); }
  // Steps whole frames until the time is reached, so 0.5 is 30 frames and a part of a frame counts
  // as one more. The 1e-9 absorbs rounding: thirty additions of 1/60 may end just below 0.5 and
  // would otherwise cost a 31st frame. Zero runs no frame.
  void Run(double seconds) {
    const double end = engine->time.time + seconds - 1e-9;
    while (engine->time.time < end) Frame();
  }

  // The description is a translation key made from the id, such as "Desc_AtticKey", which the
  // backpack test looks up with Localize.
  static std::shared_ptr<UnlockableItemSO> Item(const std::string& id, int expRequired = 100) {
    auto item = std::make_shared<UnlockableItemSO>();
    item->id = id;
    item->description = "Desc_" + id;
    item->expRequired = expRequired;
    return item;
  }
  // The track the game ships: attic key, cellar key, car key, bomb.
  static std::vector<std::shared_ptr<UnlockableItemSO>> Track() {
    // The order matters: CurrentUnlockIndex counts along it, and the migration test takes the
    // cellar key as track[1]. Each call makes new items, so tests can't share changes.
    return {Item("AtticKey"), Item("UndergroundKey"), Item("CarKey"), Item("Bomb")};
  }

  // A null parent puts the object at the top of the scene. The scene owns it.
  GameObject& Ui(const std::string& name, GameObject* parent) {
    GameObject& o = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    o.AddComponent<RectTransform>();
    return o;
  }

  // The reward screen with every reference set, hidden; returns its component.
  RewardScreenPopupObject& BuildRewardScreen() {
    scene().BeginBatch();
    GameObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& root = Ui("Reward screen", &canvas);
    // Switched off before the screen component is added, so the screen stays hidden until the
    // manager opens it.
    root.SetActive(false);
    auto* group = root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<RewardScreenPopupObject>();
    GameObject& itemBlock = Ui("Item", &root);
    GameObject& textBlock = Ui("Text", &root);
    screen->currentItemTransform = &itemBlock;
    screen->textTransform = &textBlock;
    screen->currentItem = Ui("Icon", &itemBlock).AddComponent<Image>();
    Image* filler = Ui("Cover", &itemBlock).AddComponent<Image>();
    // The cover must be a filled image because the screen shows progress by shrinking it: 1 covers
    // the whole icon, 0 none of it.
    filler->type = Image::Type::Filled;
    screen->currentItemFiller = filler;
    screen->popUpUnlock = Ui("Badge", &itemBlock).AddComponent<Image>();
    screen->percentageText = Ui("Percentage", &textBlock).AddComponent<Text>();
    screen->unlockedName = Ui("Unlocked name", &textBlock).AddComponent<Text>();
    GameObject& extra = Ui("Extra reward", &root);
    extra.AddComponent<Image>();
    screen->rewardExtraButton = extra.AddComponent<Button>();
    screen->rewardExtraCanvasGroup = extra.AddComponent<CanvasGroup>();
    screen->percentageRewardText = Ui("Extra label", &extra).AddComponent<Text>();
    GameObject& cont = Ui("Continue", &root);
    cont.AddComponent<Image>();
    screen->continueButton = cont.AddComponent<Button>();
    screen->continueCanvasGroup = cont.AddComponent<CanvasGroup>();
    screen->mainCanvasGroup = group;
    scene().EndBatch();
    return *screen;
  }

  // The manager over `track`, with the reward screen when given. Creation (and migration) runs
  // before this returns.
  RewardManager& BuildManager(const std::vector<std::shared_ptr<UnlockableItemSO>>& track,
                              RewardScreenPopupObject* screen = nullptr,
                              std::shared_ptr<IdRemapList> remaps = nullptr) {
    // The track, the screen and the remaps are set inside the batch because migration reads its
    // items and remaps as soon as the manager is created.
    scene().BeginBatch();
    auto* manager = scene().CreateObject("Reward manager").AddComponent<RewardManager>();
    for (const auto& item : track) manager->unlockOrder.emplace_back(item);
    manager->popup = screen;
    if (remaps) manager->legacyIdRemaps = Asset<IdRemapList>(remaps);
    scene().EndBatch();
    return *manager;
  }

  // The fallback of -1 tells a missing key from a stored 0, which the migration cases depend on.
  int Int(const std::string& key, int fallback = -1) const { return store.GetInt(key, fallback); }

  SettingsStore store;
  Localizer localizer;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Tweener> tweener;
  ScriptedInputSource scripted;
  std::unique_ptr<TouchInput> input;
  std::unique_ptr<AudioSystem> audio;

 private:
  TempDir dir_;
};

}  // namespace murkel::test
