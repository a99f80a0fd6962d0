// The difficulty screen: what it selects and stores, the locked hard modes, and the marker that
// tells the menu the choice has been shown.
#include <gtest/gtest.h>

#include "core/DifficultySystem.h"
#include "core/EnabledDiff.h"
#include "platform/ui/Image.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

// Builds the difficulty screen by hand and checks which button looks selected, which description
// shows and which text the save holds. A test writes its save keys, calls Open and then steps a
// frame: enabling the screen applies the locks and writes the shown marker, and the first frame
// makes the selection. Buttons, NameOf, Look and Shown read the result back from the screen's own
// button records, so they need Open to have run. The store shows the current value, while Flushed
// shows what has been made durable.
struct DifficultyScreen : NightWorld {
  DifficultySystem* screen = nullptr;
  // Three separate objects of the same size: the tests compare sprite pointers, so sharing one
  // texture between two looks would make those looks impossible to tell apart.
  std::shared_ptr<Texture> selected = std::make_shared<Texture>(1, 1), unselected = std::make_shared<Texture>(1, 1),
                           locked = std::make_shared<Texture>(1, 1);

  void Open() {
    scene().BeginBatch();
    GameObject& root = Object("Difficulty screen");
    // The root is switched off before the components are added, so the screen is not enabled while
    // its sprites and buttons are still empty.
    root.SetActive(false);
    screen = root.AddComponent<DifficultySystem>();
    root.AddComponent<EnabledDiff>();
    screen->selectedSprite = Asset<Texture>(selected);
    screen->unselectedSprite = Asset<Texture>(unselected);
    screen->lockedSprite = Asset<Texture>(locked);
    for (auto* b : Buttons()) {
      std::string name = NameOf(*b);
      GameObject& o = Object(name + " button");
      o.AddComponent<Image>();
      b->button = o.AddComponent<Button>();
      b->description = &Object(name + " description");
      // The level text is the same lower-case name that NameOf returns, which lets a test compare
      // the stored text with the selected button's name directly.
      b->difficultyLevel = name;
    }
    scene().EndBatch();
    // Enabling comes last, when all references are set. Tests can check the locks and the shown
    // marker right after this, with no frame in between.
    root.SetActive(true);
  }
  // The order must match the names array in NameOf, which pairs the two by index.
  std::vector<DifficultySystem::DifficultyButton*> Buttons() {
    return {&screen->ghostButton, &screen->easyButton,    &screen->normalButton,
            &screen->hardButton,  &screen->madnessButton, &screen->impossibleButton};
  }
  // Matches by address, so it needs one of the screen's own button records; a copy gives an empty
  // string.
  std::string NameOf(const DifficultySystem::DifficultyButton& b) {
    const char* names[] = {"ghost", "easy", "normal", "hard", "madness", "impossible"};
    auto all = Buttons();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == &b) return names[i];
    return {};
  }
  Texture* Look(const DifficultySystem::DifficultyButton& b) {
    return b.button.Get()->gameObject().GetComponent<Image>()->sprite.get();
  }
  bool Shown(const DifficultySystem::DifficultyButton& b) { return b.description.Get()->activeSelf(); }
};

TEST(DifficultyScreen, FirstOpeningSelectsNormalAndLocksTheHardModes) {
  DifficultyScreen w;
  w.Open();
  EXPECT_EQ(w.store.GetInt(SaveKeys::DifficultyUnlocked), 1);  // as soon as the screen is enabled
  EXPECT_EQ(w.Look(w.screen->madnessButton), w.locked.get());
  EXPECT_FALSE(w.screen->madnessButton.button.Get()->interactable);
  EXPECT_FALSE(w.screen->impossibleButton.button.Get()->interactable);
  // The locks above were in place without a frame; the selection and its write to the save are
  // checked after one.
  w.Frame();
  EXPECT_EQ(w.screen->selectedDifficultyButton(), &w.screen->normalButton);
  EXPECT_EQ(w.Look(w.screen->normalButton), w.selected.get());
  EXPECT_EQ(w.Look(w.screen->hardButton), w.unselected.get());
  EXPECT_EQ(w.Look(w.screen->madnessButton), w.locked.get()) << "a locked mode keeps its locked picture";
  EXPECT_TRUE(w.Shown(w.screen->normalButton));
  EXPECT_FALSE(w.Shown(w.screen->hardButton));
  // Reads the durable copy, so a selection that stayed in memory would fail here.
  auto flushed = w.Flushed(SaveKeys::Difficulty);
  ASSERT_TRUE(flushed.has_value());
  EXPECT_EQ(std::get<std::string>(*flushed), "normal");
  // A locked button cannot be pressed.
  EXPECT_FALSE(w.screen->madnessButton.button.Get()->Press());
  EXPECT_EQ(w.store.GetString(SaveKeys::Difficulty), "normal");
}

TEST(DifficultyScreen, StoredTextSelectsItsButtonExactly) {
  struct Case {
    const char* stored;
    const char* selected;
  };
  // The match is case sensitive: "Hard" equals no level text, so normal is selected and "normal"
  // replaces it in the save. "madness" is selected although no unlock key is set.
  for (const Case& c : {Case{"ghost", "ghost"}, Case{"easy", "easy"}, Case{"hard", "hard"}, Case{"Hard", "normal"},
                        Case{"", "normal"}, Case{"madness", "madness"}}) {
    SCOPED_TRACE(c.stored);
    DifficultyScreen w;
    w.store.SetString(SaveKeys::Difficulty, c.stored);
    w.Open();
    w.Frame();
    ASSERT_NE(w.screen->selectedDifficultyButton(), nullptr);
    EXPECT_EQ(w.NameOf(*w.screen->selectedDifficultyButton()), c.selected);
    EXPECT_EQ(w.store.GetString(SaveKeys::Difficulty), c.selected);  // written back
  }
}

TEST(DifficultyScreen, PressingAButtonStoresAndShowsIt) {
  DifficultyScreen w;
  w.Open();
  w.Frame();
  ASSERT_TRUE(w.screen->hardButton.button.Get()->Press());
  // No frame runs after the press, so the button's handler itself must both store and flush the
  // choice.
  EXPECT_EQ(std::get<std::string>(*w.Flushed(SaveKeys::Difficulty)), "hard");
  EXPECT_EQ(w.screen->selectedDifficultyButton(), &w.screen->hardButton);
  EXPECT_EQ(w.Look(w.screen->hardButton), w.selected.get());
  EXPECT_EQ(w.Look(w.screen->normalButton), w.unselected.get());
  // Changing the selection must not repaint a locked button with the unselected picture.
  EXPECT_EQ(w.Look(w.screen->impossibleButton), w.locked.get());
  EXPECT_TRUE(w.Shown(w.screen->hardButton));
  EXPECT_FALSE(w.Shown(w.screen->normalButton));
}

// A locked mode that is stored (an older save, or one set by hand) is selected on opening; the
// next press must leave only the pressed button looking selected.
TEST(DifficultyScreen, StoredLockedModeReturnsToItsLockedLookWhenAnotherIsPressed) {
  DifficultyScreen w;
  w.store.SetString(SaveKeys::Difficulty, "madness");
  w.Open();
  w.Frame();
  // The selected look replaces the locked one here, which is the state the next press has to undo.
  ASSERT_EQ(w.Look(w.screen->madnessButton), w.selected.get());
  ASSERT_TRUE(w.screen->easyButton.button.Get()->Press());
  int selectedLooks = 0;
  // Each comparison adds 0 or 1 over the six buttons. If madness kept its selected look after easy
  // is pressed, the sum would be 2.
  for (auto* b : w.Buttons()) selectedLooks += w.Look(*b) == w.selected.get();
  EXPECT_EQ(selectedLooks, 1);
  EXPECT_EQ(w.Look(w.screen->easyButton), w.selected.get());
  EXPECT_EQ(w.Look(w.screen->normalButton), w.unselected.get());
  EXPECT_EQ(w.Look(w.screen->madnessButton), w.locked.get());
  EXPECT_FALSE(w.Shown(w.screen->madnessButton));
  EXPECT_TRUE(w.Shown(w.screen->easyButton));
}

TEST(DifficultyScreen, UnlockedModesCanBeChosen) {
  DifficultyScreen w;
  // The impossible key stays unset, so the same run shows that one unlock does not open the other
  // mode.
  w.store.SetInt(SaveKeys::MadnessUnlocked, 1);
  w.store.SetString(SaveKeys::Difficulty, "madness");
  w.Open();
  w.Frame();
  // The unlock comes after the selection: the selected mode shows the unselected look, and its
  // description.
  EXPECT_EQ(w.screen->selectedDifficultyButton(), &w.screen->madnessButton);
  EXPECT_EQ(w.Look(w.screen->madnessButton), w.unselected.get());
  EXPECT_TRUE(w.Shown(w.screen->madnessButton));
  EXPECT_TRUE(w.screen->madnessButton.button.Get()->interactable);
  EXPECT_FALSE(w.screen->impossibleButton.button.Get()->interactable);
  // An unlocked button takes the press even though its mode is already the selected one.
  EXPECT_TRUE(w.screen->madnessButton.button.Get()->Press());
}

}  // namespace
}  // namespace murkel::test
