// The backpack: its button and first-time notice, the rows of unlocked items, the locators.
#include <gtest/gtest.h>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "progression/BackpackObject.h"
#include "progression/BackpackSystem.h"
#include "progression/NotificationSystem.h"
#include "tests/progression/ProgressionWorld.h"

namespace murkel::test {
namespace {

// Wires a BackpackSystem to a notice panel, a chores panel, four locators and a sound, then lets
// tests drive it by key, by row or directly. Build must come first, since the pointers are null
// until then, and tests that need save keys write them before calling it, so that the backpack
// finds them at creation. RowNames, Locators and Tap read the live objects afterwards and so show
// the state after the last frame or tap.
class Backpack : public ::testing::Test {
 protected:
  // Builds the backpack over `items`; creation and the first frame run here.
  void Build(std::vector<std::shared_ptr<UnlockableItemSO>> items = ProgressionWorld::Track()) {
    RegisterAudioComponents();
    // The batch holds creation back until the fields below are set, so BackpackSystem never starts
    // half wired.
    w.scene().BeginBatch();
    GameObject& canvas = w.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& notice = w.Ui("Notice", &canvas);
    notices = w.scene().CreateObject("Notices").AddComponent<NotificationSystem>();
    notices->popupRect = RectTransform::On(notice);
    notices->popupText = w.Ui("Notice text", &notice).AddComponent<Text>();
    choresPanel = &w.Ui("Chores", &canvas);
    // The chores panel starts hidden because the first-time notice waits for it; a test shows it
    // when the notice may come.
    choresPanel->SetActive(false);
    button = &w.Ui("Backpack button", &canvas);
    panel = &w.Ui("Backpack panel", &canvas);
    GameObject& rows = w.Ui("Rows", panel);
    GameObject& row = w.Ui("Row", panel);
    auto* entry = row.AddComponent<BackpackObject>();
    entry->itemButton = row.AddComponent<Button>();
    entry->itemText = w.Ui("Name", &row).AddComponent<Text>();
    entry->descriptionText = w.Ui("Description", &row).AddComponent<Text>();
    // The row gets its button and texts before it becomes the template, because the spawned rows
    // are read through those same BackpackObject fields.
    w.scene().MakeTemplate(row);
    backpack = w.scene().CreateObject("Backpack").AddComponent<BackpackSystem>();
    backpack->panelParent = panel;
    backpack->spawnContainer = RectTransform::On(rows);
    backpack->backpackButton = button;
    backpack->rowTemplate = &row;
    backpack->choresPanel = choresPanel;
    for (const auto& item : items) backpack->allItems.emplace_back(item);
    // Each pair holds the address of a field in the backpack, so the loop can create a locator,
    // switch it off and store it in one place. Locators() therefore reads "0000" to begin with.
    for (auto [name, field] : {std::pair{"attic", &backpack->locatorAttic}, std::pair{"cellar", &backpack->locatorUnderground},
                               std::pair{"car", &backpack->locatorCarKey}, std::pair{"bomb", &backpack->locatorBomb}}) {
      GameObject& locator = w.scene().CreateObject(std::string("Locator ") + name);
      locator.SetActive(false);
      *field = &locator;
    }
    GameObject& sound = w.scene().CreateObject("Locate sound");
    locate = sound.AddComponent<AudioSource>();
    // With playOnAwake off, the sound can only be playing because a tap started it.
    locate->playOnAwake = false;
    std::string error;
    // ASSERT_TRUE can only be used in a function that returns void, so Build hands its results
    // back through the members.
    ASSERT_TRUE(locate->clip.Load("sounds/ui_click.wav", error)) << error;
    backpack->locateAudio = locate;
    w.scene().EndBatch();
    w.Frame();
  }
  // Gives the texts in spawn order and skips references whose object is gone.
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (const ObjectRef& row : backpack->spawnedObjects())
      if (GameObject* o = row.Get()) names.push_back(o->GetComponent<BackpackObject>()->itemText.Get()->text);
    return names;
  }
  // Which locators are on, in the order attic, cellar, car, bomb.
  std::string Locators() {
    std::string on;
    for (const ObjectRef* l : {&backpack->locatorAttic, &backpack->locatorUnderground, &backpack->locatorCarKey,
                               &backpack->locatorBomb})
      on += l->Get()->activeSelf() ? '1' : '0';
    return on;
  }
  // Finds the row by the name on screen, "Attic Key", not by the id "AtticKey". A missing row or a
  // button that refuses the press fails the test.
  void Tap(const std::string& name) {
    for (const ObjectRef& row : backpack->spawnedObjects())
      if (GameObject* o = row.Get(); o && o->GetComponent<BackpackObject>()->itemText.Get()->text == name) {
        ASSERT_TRUE(o->GetComponent<Button>()->Press());
        return;
      }
    FAIL() << "no row " << name;
  }

  ProgressionWorld w;
  BackpackSystem* backpack = nullptr;
  NotificationSystem* notices = nullptr;
  AudioSource* locate = nullptr;
  GameObject *button = nullptr, *panel = nullptr, *choresPanel = nullptr;
};

TEST_F(Backpack, NothingUnlockedHidesTheButtonAndAnnouncesNothing) {
  Build();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  // Shows the panel the notice waits for, so the only thing still missing is an unlocked item.
  choresPanel->SetActive(true);
  w.Run(3);
  EXPECT_FALSE(notices->isShowingPopup());
  EXPECT_FALSE(w.store.HasKey(SaveKeys::HasBackpack));
}

TEST_F(Backpack, TheFirstUnlockIsAnnouncedOnceTheChoresPanelShows) {
  w.store.SetInt(SaveKeys::AtticKey, 1);
  Build();
  EXPECT_TRUE(button->activeSelf());
  w.Run(4);
  EXPECT_FALSE(notices->isShowingPopup()) << "the chores panel has not shown yet";
  choresPanel->SetActive(true);
  // The two runs pin the delay between 1.4 and 1.6 seconds after the chores panel shows. The save
  // key must be absent before that and written along with the notice.
  w.Run(1.4);
  EXPECT_FALSE(w.store.HasKey(SaveKeys::HasBackpack));
  w.Run(0.2);
  EXPECT_EQ(w.Int(SaveKeys::HasBackpack), 1);
  EXPECT_TRUE(notices->isShowingPopup());
  EXPECT_EQ(notices->popupText.Get()->text, Localize("backpackUnlock"));
}

TEST_F(Backpack, AnAnnouncedBackpackShowsItsButtonEvenWithNothingInIt) {
  w.store.SetInt(SaveKeys::HasBackpack, 1);
  Build();
  EXPECT_TRUE(button->activeSelf());
  // A scripted tap takes effect in the next frame, so a Frame follows before anything is checked.
  w.scripted.TapKey(KeyCode::U);
  w.Frame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(RowNames().empty());
  choresPanel->SetActive(true);
  w.Run(3);
  EXPECT_FALSE(notices->isShowingPopup()) << "announced once, long ago";
}

TEST_F(Backpack, RowsListTheUnlockedItemsAndLocatorsFollowTheTaps) {
  for (const char* id : {"AtticKey", "CarKey"}) w.store.SetInt(id, 1);
  w.store.SetInt("UndergroundKey", 0);  // reached by an old save's migration, not earned
  Build();
  w.scripted.TapKey(KeyCode::U);
  w.Frame();
  w.Frame();  // the key is up again
  // The cellar key has a save entry, but its value is 0, so it gets no row: the value counts, not
  // the presence of the key.
  ASSERT_EQ(RowNames(), (std::vector<std::string>{"Attic Key", "Car Key"}));
  EXPECT_EQ(backpack->spawnedObjects()[0].Get()->GetComponent<BackpackObject>()->descriptionText.Get()->text,
            Localize("Desc_AtticKey"));

  Tap("Attic Key");
  EXPECT_EQ(Locators(), "1000");
  EXPECT_TRUE(locate->isPlaying());
  // Stopped by hand so that the next isPlaying check hears only the sound of the next tap.
  locate->Stop();
  Tap("Car Key");
  EXPECT_EQ(Locators(), "0010");
  EXPECT_TRUE(locate->isPlaying());
  locate->Stop();
  Tap("Car Key");
  EXPECT_EQ(Locators(), "0000");
  EXPECT_FALSE(locate->isPlaying()) << "turning a locator off is silent";

  // U again closes the panel and its rows go; the next opening builds fresh ones.
  std::vector<ObjectRef> old = backpack->spawnedObjects();
  w.scripted.TapKey(KeyCode::U);
  w.Frame();
  w.Frame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(backpack->spawnedObjects().empty());
  // These copies outlive the cleared list, and an ObjectRef gives null once its object has been
  // destroyed, so this proves the rows are gone and not just forgotten.
  for (const ObjectRef& row : old) EXPECT_FALSE(row.Get());
}

// An explicit empty list replaces the default track, since ActivateLocator needs no rows.
// "CarBomb" holds two of the words and lights the car's locator alone. "Lantern" matches none and
// switches off the one that "CarBomb" left on.
TEST_F(Backpack, LocatorsAreChosenByTheWordsInTheId) {
  Build({});
  const std::pair<const char*, const char*> cases[] = {
      {"AtticKey", "1000"}, {"UndergroundKey", "0100"}, {"CarKey", "0010"}, {"Bomb", "0001"},
      {"CarBomb", "0010"}, {"Lantern", "0000"}};
  for (auto [id, expected] : cases) {
    backpack->ActivateLocator(id);
    EXPECT_EQ(Locators(), expected) << id;
  }
}

}  // namespace
}  // namespace murkel::test
