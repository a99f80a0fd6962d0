// The simple walker: its own pitch limits and its gravity that is never reset.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "player/charControl.h"

namespace murkel::test {
namespace {

// A walker with its controller and a child camera, built in one batch so that charControl is
// created only when both are there. The world is a member, so the two pointers are good for as
// long as this object lives.
struct WalkerWorld {
  PlayerWorld w;
  charControl* walker = nullptr;
  Camera* camera = nullptr;
  explicit WalkerWorld(const Vec3& feet) {
    w.scene().BeginBatch();
    GameObject& go = w.scene().CreateObject("Walker");
    go.transform().SetPosition(feet);
    auto* cc = go.AddComponent<CharacterController>();
    cc->center = Vec3(0, 1, 0);
    cc->radius = 0.3f;
    camera = w.scene().CreateObject("Camera", &go.transform()).AddComponent<Camera>();
    walker = go.AddComponent<charControl>();
    w.scene().EndBatch();
  }
};

TEST(Walker, LooksUpAndDownToEightyDegreesAndLocksTheCursor) {
  WalkerWorld s(Vec3(0));
  s.w.Floor();
  EXPECT_EQ(s.w.input.cursorLockState(), CursorLockMode::Locked);
  EXPECT_FALSE(s.w.input.cursorVisible());
  // Looking up makes the pitch negative. Both limits are reached if one unit of look turns at
  // least 0.8 degrees: 80 out of 100 here, then the 160 from -80 to 80 out of 200.
  s.w.keys.AddLook(0, 100);  // up
  s.w.Frame();
  EXPECT_FLOAT_EQ(s.walker->pitch(), -80);
  s.w.keys.AddLook(0, -200);  // down
  s.w.Frame();
  EXPECT_FLOAT_EQ(s.walker->pitch(), 80);
  s.walker->LockCursor(CursorLockMode::None);
  EXPECT_TRUE(s.w.input.cursorVisible());
}

TEST(Walker, FallsAtEightUnitsPerSecondSquaredAndKeepsItsFallSpeed) {
  // A ledge: a high floor for z < 1, the ground 3 units below beyond.
  WalkerWorld s(Vec3(0, 3, 0));
  s.w.Floor(nullptr, Vec3(0, 2.5f, -4), Vec3(8, 1, 10));
  s.w.Floor(nullptr, Vec3(0, -0.5f, 10), Vec3(8, 1, 20));
  // Lets the walker settle on the ledge; if it were not grounded yet, the loop below would end
  // before it had walked off.
  s.w.Frames(3);
  s.w.keys.SetAxis("Vertical", 1);
  auto* cc = s.walker->gameObject().GetComponent<CharacterController>();
  for (int i = 0; i < 120 && cc->isGrounded(); ++i) s.w.Frame();
  ASSERT_FALSE(cc->isGrounded());
  // The fall is timed from the first frame off the ground, so half a second should give about -4.
  // This also shows that standing on the ledge built up no fall speed.
  const double left = s.w.engine.time.time;
  s.w.Run(0.5);
  const double elapsed = s.w.engine.time.time - left;
  EXPECT_NEAR(s.walker->velocity().y, -8 * elapsed, 0.2f);
  s.w.keys.SetAxis("Vertical", 0);
  for (int i = 0; i < 180 && !cc->isGrounded(); ++i) s.w.Frame();
  ASSERT_TRUE(cc->isGrounded());
  const float landed = s.walker->velocity().y;
  EXPECT_LT(landed, -6.f);  // about 7 units per second after a fall of 3
  s.w.Run(1);
  // An exact match after a second on the ground: landing neither clears the speed nor lets it
  // grow.
  EXPECT_FLOAT_EQ(s.walker->velocity().y, landed);
}

}  // namespace
}  // namespace murkel::test
