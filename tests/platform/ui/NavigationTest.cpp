// Keys and the gamepad over the interface: the focus moves by the places of the selectables on
// the screen, stays on what a press could reach, and presses or steps what it is on.
#include "platform/services/TouchInput.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

// A full-screen menu panel with a grid of buttons (three columns, two rows, the middle of the
// lower row missing) and a slider below them:
//   A1 A2 A3
//   B1    B3
//      --      (the slider)
struct NavigationStage : UIFixture {
  NavigationStage() {
    input.Install();
    input.AddSource(&keys);
    menu = &Element("Menu", nullptr, {500, 500}, {1000, 1000});
    menu->AddComponent<Image>();
    const char* names[] = {"A1", "A2", "A3", "B1", "B3"};
    const Vec2 places[] = {{200, 800}, {500, 800}, {800, 800}, {200, 600}, {800, 600}};
    for (int i = 0; i < 5; ++i) buttons[names[i]] = MakeButton(names[i], menu, places[i], {200, 100}, &presses[names[i]]);
    GameObject& s = Element("Slider", menu, {500, 400}, {200, 60});
    s.AddComponent<Image>();
    slider = s.AddComponent<Slider>();
    engine.Frame(1.0 / 60);
  }
  // A frame with `key` pressed, then one with it up again.
  void Tap(KeyCode key) {
    keys.TapKey(key);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
  }
  std::string Focused() const {
    const Selectable* s = ui.navigation().focused();
    return s ? s->gameObject().name : "<none>";
  }

  TouchInput input{engine};
  ScriptedInputSource keys;
  GameObject* menu = nullptr;
  std::map<std::string, Button*> buttons;
  std::map<std::string, int> presses;
  Slider* slider = nullptr;
};

TEST_F(NavigationStage, TheFirstKeyShowsTheFocusTopLeftThenArrowsPickTheNearestThatWay) {
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(ui.navigation().visible()) << "no key yet: the pointer player sees no focus";
  Tap(KeyCode::DownArrow);
  ASSERT_TRUE(ui.navigation().visible());
  EXPECT_EQ(Focused(), "A1") << "the first key shows the focus and moves nothing";
  EXPECT_TRUE(buttons["A1"]->hasKeyFocus());
  struct Step {
    KeyCode key;
    const char* to;
  } steps[] = {
      {KeyCode::RightArrow, "A2"}, {KeyCode::DPadRight, "A3"}, {KeyCode::RightArrow, "A3"},  // the edge: stays
      {KeyCode::DownArrow, "B3"},  {KeyCode::LeftArrow, "B1"},  // over the gap to the same row
      {KeyCode::UpArrow, "A1"},    {KeyCode::RightArrow, "A2"},
      {KeyCode::DPadDown, "Slider"},  // straight below the gap: the slider, not a neighbour of the row
      {KeyCode::UpArrow, "A2"},
  };
  for (const Step& s : steps) {
    Tap(s.key);
    EXPECT_EQ(Focused(), s.to) << "after " << KeyCodeName(s.key);
  }
  EXPECT_FALSE(buttons["A1"]->hasKeyFocus());
  Tap(KeyCode::Return);
  EXPECT_EQ(presses["A2"], 1);
  EXPECT_EQ(presses["A1"] + presses["A3"] + presses["B1"] + presses["B3"], 0);

  // A pointer press hides the focus again.
  ui.PressAt({20, 20});
  EXPECT_FALSE(ui.navigation().visible());
}

TEST_F(NavigationStage, HiddenAndDeadSelectablesAreSkippedAndAFocusedOneThatGoesAwayHandsOn) {
  buttons["A2"]->interactable = false;
  buttons["B3"]->gameObject().SetActive(false);
  Tap(KeyCode::Return);
  ASSERT_EQ(Focused(), "A1");
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "A3") << "past the one that is not interactable";
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Slider") << "past the hidden one";
  // A selectable that a panel lying over it covers cannot be pressed, so it cannot be focused.
  Panel("Cover", menu, {800, 800}, {220, 120});
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "A1") << "within 45 degrees of up before the nearer B1 off to the side";
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Slider") << "A2 dead, A3 covered: the only one to the right";
  slider->gameObject().SetActive(false);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "A1") << "the focus never stays on a hidden object";
  EXPECT_EQ(presses["A1"], 0) << "the key that showed the focus pressed nothing";
}

TEST_F(NavigationStage, APopUpKeepsTheFocusInsideItselfAndClosingItGivesItBack) {
  Tap(KeyCode::Return);
  ASSERT_EQ(Focused(), "A1");
  GameObject& popup = Element("Pop-up", nullptr, {500, 500}, {1000, 1000});
  popup.AddComponent<Image>()->color = Color{0, 0, 0, 0.7f};
  int ok = 0, cancel = 0;
  MakeButton("OK", &popup, {400, 500}, {150, 80}, &ok);
  MakeButton("Cancel", &popup, {600, 500}, {150, 80}, &cancel);
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "OK") << "a panel that opens takes the focus";
  for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow}) {
    Tap(k);
    EXPECT_EQ(Focused(), "OK") << "nothing below the pop-up is reached, " << KeyCodeName(k);
  }
  Tap(KeyCode::RightArrow);
  Tap(KeyCode::Return);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ok + presses["A1"], 0);
  popup.SetActive(false);
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "A1");
}

TEST_F(NavigationStage, ASliderStepsByATenthOrByOneAndKeepsUpAndDownForLeaving) {
  slider->minValue = 0;
  slider->maxValue = 2;
  slider->SetValue(1);
  int told = 0;
  slider->onValueChanged.AddListener([&told] { ++told; });
  Tap(KeyCode::Return);
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(Focused(), "Slider");
  Tap(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(slider->value(), 1.2f);
  EXPECT_EQ(told, 1) << "the change is told, as a drag tells it";
  Tap(KeyCode::DPadLeft);
  Tap(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(slider->value(), 0.8f);
  slider->SetValue(0);
  for (int i = 0; i < 3; ++i) Tap(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(slider->value(), 0.f) << "held at its end";
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  Tap(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  Tap(KeyCode::Return);
  EXPECT_FLOAT_EQ(slider->value(), 1.f) << "Return does nothing to a slider";
  Tap(KeyCode::UpArrow);
  EXPECT_NE(Focused(), "Slider");
}

TEST_F(NavigationStage, TheKeysAreThePlayersWhileTheCursorIsLockedOrNoMenuPanelIsUp) {
  // Walking: the cursor locked for looking, the same menu on screen.
  input.SetCursorLockState(CursorLockMode::Locked);
  for (KeyCode k : {KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::DPadUp, KeyCode::Return}) Tap(k);
  EXPECT_FALSE(ui.navigation().visible());
  EXPECT_EQ(ui.navigation().focused(), nullptr);
  EXPECT_EQ(presses["A1"], 0);
  // The cursor free but no full-screen panel: on-screen buttons of the game's own view.
  input.SetCursorLockState(CursorLockMode::None);
  menu->GetComponent<Image>()->SetEnabled(false);
  for (KeyCode k : {KeyCode::DownArrow, KeyCode::Return}) Tap(k);
  EXPECT_FALSE(ui.navigation().visible());
  EXPECT_EQ(presses["A1"], 0);
  menu->GetComponent<Image>()->SetEnabled(true);
  engine.Frame(1.0 / 60);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "A1");
  // A panel that runs its own keys keeps the general focus away from it.
  ui.navigation().LeaveToOwnKeys(*menu);
  Tap(KeyCode::RightArrow);
  EXPECT_FALSE(ui.navigation().visible());
  Tap(KeyCode::Return);
  EXPECT_EQ(presses["A1"] + presses["A2"], 0);
}

TEST_F(NavigationStage, AFocusedDropDownOpensAndItsListTakesTheKeys) {
  GameObject& d = Element("Quality", menu, {500, 200}, {300, 60});
  d.AddComponent<Image>();
  auto* dropdown = d.AddComponent<Dropdown>();
  dropdown->options = {"Low", "Medium", "High"};
  engine.Frame(1.0 / 60);
  Tap(KeyCode::Return);
  for (int i = 0; i < 3; ++i) Tap(KeyCode::DownArrow);
  ASSERT_EQ(Focused(), "Quality");
  Tap(KeyCode::Return);
  ASSERT_TRUE(dropdown->isExpanded());
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Quality") << "the list's keys do not move the focus";
  Tap(KeyCode::Return);
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 2);
}

}  // namespace
}  // namespace murkel
