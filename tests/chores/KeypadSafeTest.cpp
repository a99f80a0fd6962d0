// The safe's keypad over the chores' night scene: the display, wrong and right codes with the
// enemy's anger, the 2 s block, every kind of input and the hunt closing the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/KeypadSystem.h"
#include "chores/OpenSafe.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "tests/chores/ChoresWorld.h"

using namespace murkel;
using namespace murkel::test;

namespace {

const Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

// Each test starts with the night armed and the keypad panel open on an empty code. MakeSafe
// builds the safe, its door, its content and the panel, and Open uses the safe as the player
// would. Type presses the buttons directly, while Tap goes through the scripted input source and
// needs frames to pass. The world is declared first because the UI and input are built on its
// engine.
class KeypadSafe : public ::testing::Test {
 protected:
  void SetUp() override {
    input.Install();
    input.AddSource(&keys);
    w.BuildChores();
    MakeSafe();
    w.Run(7);  // the night is armed: the enemy watches with its starting anger
    // A fatal failure in SetUp skips the test body, so no test runs against an enemy that is still
    // paused.
    ASSERT_FALSE(w.enemy->aiPaused);
    Open();
  }
  // The scene's objects go while the UI, the input and the key source still exist, since members
  // are destroyed only after TearDown.
  void TearDown() override { w.scene().DestroyEverything(); }

  // A safe with its door, content and keypad panel (3 x 3 keys), the panel closed.
  void MakeSafe() {
    // On a repeated call the earlier panel is closed first. The earlier objects stay in the scene,
    // and the fixture's pointers move on to the new ones.
    if (panel) panel->SetActive(false);
    w.scene().BeginBatch();
    safe = &w.Object("Safe");
    safeBox = safe->AddComponent<BoxCollider>();
    safeSource = safe->AddComponent<AudioSource>();
    safeSource->playOnAwake = false;
    openSafe = safe->AddComponent<OpenSafe>();
    GameObject& doorObject = w.Object("Safe door");
    doorObject.transform().SetParent(&safe->transform());
    door = doorObject.AddComponent<DoorSystem_Tween>();
    door->locked = true;
    // A swing of 1 s is what lets a test wait 1.2 s and find the door open.
    door->duration = 1;
    content = &w.Object("Bomb");
    content->SetActive(false);

    GameObject& canvas = w.Object("Canvas");
    canvas.AddComponent<Canvas>();
    panel = &w.Object("Keypad panel");
    panel->transform().SetParent(&canvas.transform());
    RectTransform::Of(*panel).sizeDelta = Vec2(600, 800);
    panel->SetActive(false);
    display = &w.Label("Display");
    display->transform().SetParent(&panel->transform());
    frame = &RectTransform::Of(w.Object("Frame"));
    frame->transform().SetParent(&panel->transform());
    keypad = panel->AddComponent<KeypadSystem>();
    // Index i holds digit i + 1, in rows of three from the top left. Digit 6 is index 5: column 2,
    // row 1, at (320, -150). There is no key for 0.
    for (int i = 0; i < 9; ++i) {
      GameObject& key = w.Object("Key " + std::to_string(i + 1));
      key.transform().SetParent(&panel->transform());
      RectTransform& r = RectTransform::Of(key);
      r.anchoredPosition = Vec2((i % 3) * 160.f, -(i / 3) * 150.f);
      r.sizeDelta = Vec2(140, 130);
      key.AddComponent<Image>();
      keypad->numberButtons.emplace_back(key.AddComponent<Button>());
    }
    keypad->displayText = display;
    keypad->safeAudioSource = safeSource;
    keypad->errorSound = Asset<AudioClip>(Clip("error", 0.4f));
    keypad->unlockSound = Asset<AudioClip>(Clip("unlock", 0.4f));
    keypad->buttonClick = Asset<AudioClip>(Clip("click", 0.05f));
    keypad->safeUI = panel;
    keypad->safeCollider = safeBox;
    // Six digits, each of which has a key; the code is checked as soon as the sixth is entered.
    keypad->correctCode = "739184";
    keypad->doorSafe = door;
    keypad->bomb = content;
    keypad->selectionFrame = frame;
    openSafe->safeUI = panel;
    w.scene().EndBatch();
    w.Frame();
  }

  // The frames after the use take the panel past the one it was opened in, where a press of the
  // use key types nothing.
  void Open() {
    openSafe->Interaction();
    w.Frame();
    w.Frame();
  }
  // Turns a digit into its button's index, so '7' presses index 6. Only '1' to '9' are valid here,
  // because '0' would give an index below the first button.
  void Type(const std::string& digits) {
    for (char c : digits) keypad->numberButtons[static_cast<size_t>(c - '1')].Get()->Press();
  }
  std::string Shown() const { return display->text; }
  // A key pressed for a frame and let go for the next, as fingers do.
  void Tap(KeyCode key) {
    keys.TapKey(key);
    w.Frame();
    w.Frame();
  }

  ChoresWorld w;
  UISystem ui{*w.engine};
  TouchInput input{*w.engine};
  ScriptedInputSource keys;
  GameObject *safe = nullptr, *panel = nullptr, *content = nullptr;
  BoxCollider* safeBox = nullptr;
  AudioSource* safeSource = nullptr;
  OpenSafe* openSafe = nullptr;
  DoorSystem_Tween* door = nullptr;
  Text* display = nullptr;
  RectTransform* frame = nullptr;
  KeypadSystem* keypad = nullptr;
};

TEST_F(KeypadSafe, TheDisplayPadsTheDigitsWithStarsAndASeventhPressAddsNothing) {
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Shown(), "******");
  EXPECT_EQ(display->color, kWhite);
  Type("123");
  EXPECT_EQ(Shown(), "123***");
  Type("456");
  EXPECT_EQ(Shown(), "Error") << "six digits are checked at once";
  // The error is still showing, so a further press must neither extend the code nor start a new
  // one.
  Type("7");
  EXPECT_EQ(Shown(), "Error");
}

TEST_F(KeypadSafe, SixWrongDigitsShowErrorAngerTheEnemyBy70AndBlockTheKeysFor2Seconds) {
  // Starting from 10 leaves the whole rise visible: 10 + 70 = 80, the two numbers the log line
  // must carry.
  w.enemy->anger = 10;
  ScopedLogCapture log;
  Type("123456");
  EXPECT_EQ(Shown(), "Error");
  EXPECT_EQ(display->color, kRed);
  EXPECT_FLOAT_EQ(w.enemy->anger, 80);
  EXPECT_TRUE(log->Contains("Safe code wrong: enemy anger 10 -> 80"));
  EXPECT_FALSE(log->Contains("123456")) << "what was typed stays off the log";
  EXPECT_FALSE(keypad->canUse());
  EXPECT_FALSE(door->isOpen);
  EXPECT_FALSE(content->activeSelf());

  // The checks at 1.9 s and 2.05 s bracket the 2 s block. The 7 pressed in between must be
  // dropped, not kept for later, or the display would not come back as six stars.
  w.Run(1.9);
  Type("7");
  EXPECT_EQ(Shown(), "Error") << "presses during the block are ignored";
  w.Run(0.15);
  EXPECT_EQ(Shown(), "******");
  EXPECT_EQ(display->color, kWhite);
  Type("7");
  EXPECT_EQ(Shown(), "7*****") << "the keys take digits again, from an empty code";
  EXPECT_FLOAT_EQ(w.enemy->anger, 80) << "one wrong code angers once";
}

TEST_F(KeypadSafe, SixRightDigitsOpenTheSafeCalmTheEnemyAndBringOutItsContent) {
  struct Case {
    float before, after;
  };
  // The first case shows the full drop, 50 - 30 = 20. The second would reach -20 and has to stop
  // at 0.
  for (const Case c : {Case{50, 20}, Case{10, 0}}) {
    SCOPED_TRACE(c.before);
    MakeSafe();  // a fresh keypad and safe over the same scene each time
    Open();
    w.enemy->anger = c.before;
    Type("739184");
    EXPECT_EQ(Shown(), "Unlocked");
    EXPECT_EQ(display->color, kGreen);
    EXPECT_FLOAT_EQ(w.enemy->anger, c.after) << "30 lower, never below 0";
    EXPECT_TRUE(content->activeSelf());
    EXPECT_FALSE(safeBox->enabled()) << "the opened safe can no longer be used";
    EXPECT_FALSE(door->locked);
    // Taken before any frame runs after the code, so it is the door's rotation before the swing.
    const Quat closed = door->transform().localRotation();
    w.Run(1.2);
    EXPECT_TRUE(door->isOpen);
    // The product is the turn from one rotation to the other, and its angle is in radians: more
    // than 1 means over 57 degrees.
    EXPECT_GT(std::abs(glm::angle(closed * glm::inverse(door->transform().localRotation()))), 1.f)
        << "the door has swung open";
    // More presses change nothing: the safe is open once, the enemy calmed once.
    Type("739184");
    // Only the first case can show a second calming, as 20 would drop to 0; in the other the anger
    // is at 0 already.
    EXPECT_FLOAT_EQ(w.enemy->anger, c.after);
    EXPECT_EQ(Shown(), "Unlocked");
  }
}

TEST_F(KeypadSafe, EveryKindOfInputTypesTheCode) {
  enum class Kind { TouchOrMouse, DigitRow, Gamepad };
  for (Kind kind : {Kind::TouchOrMouse, Kind::DigitRow, Kind::Gamepad}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // An opened safe accepts no more digits, so each kind of input gets a new one.
    MakeSafe();
    Open();
    for (char c : std::string("739184")) {
      const int index = c - '1';
      switch (kind) {
        case Kind::TouchOrMouse:
          // A tap and a click are one press at the key's place on screen.
          ASSERT_TRUE(ui.PressButton(keypad->numberButtons[static_cast<size_t>(index)].Get()->gameObject()));
          break;
        case Kind::DigitRow:
          // Relies on the digit key codes being consecutive, so '7' becomes Alpha0 + 7.
          Tap(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0')));
          break;
        case Kind::Gamepad: {
          // The d-pad walks the frame over the 3 x 3 keys to the digit, the use key presses it.
          for (int step = 0; step < 4; ++step) {
            // The selection is row * 3 + column and carries over from the previous digit. Each
            // pass moves at most one column and one row, and no key is more than two away in
            // either, so four passes are enough. From 7 (index 6) to 3 (index 2) takes two passes
            // of right and up; the others do nothing.
            if (keypad->selected() % 3 < index % 3) Tap(KeyCode::DPadRight);
            if (keypad->selected() % 3 > index % 3) Tap(KeyCode::DPadLeft);
            if (keypad->selected() / 3 < index / 3) Tap(KeyCode::DPadDown);
            if (keypad->selected() / 3 > index / 3) Tap(KeyCode::DPadUp);
          }
          ASSERT_EQ(keypad->selected(), index);
          const RectTransform& key = RectTransform::Of(keypad->numberButtons[static_cast<size_t>(index)].Get()->gameObject());
          EXPECT_EQ(frame->anchoredPosition, key.anchoredPosition) << "the frame shows the selected key";
          Tap(KeyCode::E);
          break;
        }
      }
      // The 4 is the last digit and occurs once in the code; the display after it is checked below
      // the loop.
      if (c != '4') {
        ASSERT_NE(Shown(), "Error");
      }
    }
    EXPECT_EQ(Shown(), "Unlocked");
  }
}

TEST_F(KeypadSafe, TheFrameStaysOnTheKeysAndThePressThatOpenedThePanelTypesNothing) {
  keypad->CloseSafeUI();
  // No frame runs between this press and the opening, so the keypad first updates with the use key
  // just pressed. Had it counted, a digit would show.
  keys.TapKey(KeyCode::E);
  openSafe->Interaction();  // the use key opened the panel in this frame
  w.Frame();
  EXPECT_EQ(Shown(), "******");
  for (KeyCode k : {KeyCode::DPadUp, KeyCode::DPadLeft}) Tap(k);
  EXPECT_EQ(keypad->selected(), 0);
  // Four presses are two more than the row has room for, so wrapping or moving on to the next row
  // would show.
  for (int i = 0; i < 4; ++i) Tap(KeyCode::DPadRight);
  EXPECT_EQ(keypad->selected(), 2) << "right stops at the row's end";
  // Down keeps the column: 2, 5, 8, and then it stays at the bottom.
  for (int i = 0; i < 4; ++i) Tap(KeyCode::DPadDown);
  EXPECT_EQ(keypad->selected(), 8);
  Tap(KeyCode::Alpha0);
  EXPECT_EQ(Shown(), "******") << "no key enters 0";
}

TEST_F(KeypadSafe, TheHuntClosesThePanelAndEmptiesTheCodeAlsoDuringTheBlock) {
  Type("12");
  w.enemy->ResetUI();
  EXPECT_FALSE(panel->activeSelf());
  Open();
  EXPECT_EQ(Shown(), "******");

  Type("111111");
  ASSERT_FALSE(keypad->canUse());
  // Closes the panel while the block still has nearly its full 2 s to run. The 7 below is typed
  // without waiting for it.
  w.enemy->ResetUI();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(keypad->canUse()) << "closing unblocks the keys";
  Open();
  Type("7");
  EXPECT_EQ(Shown(), "7*****");
  EXPECT_EQ(display->color, kWhite);
}

}  // namespace
