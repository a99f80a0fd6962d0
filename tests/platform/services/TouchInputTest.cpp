/*
 * Drives a TouchInput through whole engine frames and checks the axes, keys and cursor state it
 * then reports. Input comes from sources registered with AddSource, which add their part to a
 * shared InputSample; a test sets something on a source, runs frames and reads the result. The
 * smoothing numbers rest on the 60 Hz step: 3 units per second is 0.05 per frame. Sources on a
 * test's stack are removed before they go out of scope, because the fixture's input outlives them.
 */
#include "platform/services/TouchInput.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace murkel {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A source that reports a pointer movement, like a mouse would.
struct PointerSource : InputSource {
  Vec2 delta{0};
  void Sample(const Time&, InputSample& s) override {
    s.pointerDelta += delta;
    // Hands the movement over once; left in place, it would be added again in the next frame and
    // the axis would not return to 0.
    delta = Vec2(0);
  }
};

struct TouchInputTest : ::testing::Test {
  Engine engine;
  TouchInput input{engine};
  ScriptedInputSource keys;
  TouchInputTest() {
    input.Install();
    input.AddSource(&keys);
  }
  void Frames(int n) { engine.RunFrames(n, kFrame); }
};

TEST_F(TouchInputTest, MovementAxesEaseTowardsTheKeysAndSnapOnReversal) {
  keys.SetKey(KeyCode::D, true);
  Frames(10);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
  // Ten frames of 0.05 make 0.5 on the eased axis, while the raw axis shows the key's full 1.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-5) << "3 units per second";
  Frames(30);
  EXPECT_EQ(input.GetAxis("Horizontal"), 1);

  keys.SetKey(KeyCode::D, false);
  Frames(5);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.75f, 1e-5) << "falls back at 3 units per second";

  // The eased axis stands at 0.75 here, so plain easing would give 0.70 after one frame; the
  // reversal drops it to 0 first.
  keys.SetKey(KeyCode::LeftArrow, true);
  Frames(1);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1);
  EXPECT_NEAR(input.GetAxis("Horizontal"), -0.05f, 1e-5) << "snapped to 0, then one step towards -1";

  keys.SetKey(KeyCode::D, true);  // both ways at once cancel out
  Frames(1);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);

  keys.SetKey(KeyCode::W, true);
  engine.time.timeScale = 0;  // smoothing runs on real time
  // Twenty steps of 0.05 are just enough to reach 1, provided the steps ignore the time scale.
  Frames(20);
  EXPECT_EQ(input.GetAxis("Vertical"), 1);
}

TEST_F(TouchInputTest, AnAnalogueStickIsNotSmoothed) {
  struct Stick : InputSource {
    void Sample(const Time&, InputSample& s) override {
      s.vertical += 0.4f;
      // Turns the easing off: an eased axis would read only 0.05 after the single frame below.
      s.analogMove = true;
    }
  } stick;
  input.AddSource(&stick);
  Frames(1);
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.4f, 1e-6);
  keys.SetKey(KeyCode::W, true);
  Frames(1);
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 1) << "keys and stick add up, clamped";
  input.RemoveSource(&stick);
}

TEST_F(TouchInputTest, KeysArePressedHeldAndReleasedOnTheRightFrames) {
  keys.SetKey(KeyCode::LeftShift, true);
  Frames(1);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
  Frames(1);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
  keys.SetKey(KeyCode::LeftShift, false);
  Frames(1);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::LeftShift));
  EXPECT_FALSE(input.GetKey(KeyCode::LeftShift));
  Frames(1);
  EXPECT_FALSE(input.GetKeyUp(KeyCode::LeftShift));

  // A tap (down and up between two frames) is seen as one frame down.
  keys.TapKey(KeyCode::Space);
  // Both changes arrive before this frame, so the release is held back until the next one;
  // otherwise GetKey would miss the tap.
  Frames(1);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(input.GetKey(KeyCode::Space));
  Frames(1);
  EXPECT_FALSE(input.GetKey(KeyCode::Space));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
}

TEST_F(TouchInputTest, LookAxesAreThisFramesMovementTimesTheSensitivity) {
  PointerSource mouse;
  input.AddSource(&mouse);
  input.lookSensitivity = 0.1f;
  mouse.delta = Vec2(40, -20);
  keys.AddLook(1.5f, 0);  // scripted look is already in axis units
  Frames(1);
  // 40 * 0.1 from the pointer plus 1.5 of scripted look, which the sensitivity does not scale.
  EXPECT_NEAR(input.GetAxis("Mouse X"), 5.5f, 1e-5);
  EXPECT_NEAR(input.GetAxisRaw("Mouse Y"), -2.f, 1e-5);
  Frames(1);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0) << "a delta, not a position";
  input.RemoveSource(&mouse);
}

TEST_F(TouchInputTest, CursorChangesAreReportedOnce) {
  std::vector<std::string> seen;
  input.onCursorChanged = [&](bool visible, CursorLockMode mode) {
    seen.push_back(std::string(visible ? "shown " : "hidden ") + std::string(CursorLockModeName(mode)));
  };
  // Four calls give three reports: the repeated false changes nothing, and each report carries
  // both settings as they then stand.
  input.SetCursorLockState(CursorLockMode::Locked);
  input.SetCursorVisible(false);
  input.SetCursorVisible(false);
  input.SetCursorLockState(CursorLockMode::Confined);
  EXPECT_EQ(seen, (std::vector<std::string>{"shown Locked", "hidden Locked", "hidden Confined"}));
  EXPECT_FALSE(input.cursorVisible());
  EXPECT_EQ(input.cursorLockState(), CursorLockMode::Confined);
}

TEST_F(TouchInputTest, TheGamesKeysHaveTheirNamesAndUnknownAxesReadZero) {
  for (const char* name : {"LeftShift", "Space", "LeftControl", "Mouse1", "Y", "U", "W", "A", "S", "D", "E",
                           "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Escape"}) {
    auto key = ParseKeyCode(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(KeyCodeName(*key), name);
  }
  EXPECT_FALSE(ParseKeyCode("None"));
  EXPECT_FALSE(ParseKeyCode("Shift"));
  // Has to exist before the lookups, whose two reads of the same unknown axis log the message once
  // between them.
  ScopedLogCapture log;
  EXPECT_EQ(input.GetAxis("Jump"), 0);
  EXPECT_EQ(input.GetAxisRaw("Jump"), 0);
  EXPECT_EQ(log->Count("no axis \"Jump\""), 1);
}

}  // namespace
}  // namespace murkel
