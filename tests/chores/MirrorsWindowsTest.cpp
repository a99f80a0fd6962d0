// The mirror and window chores: three mirrors and two sliding windows over the chores' night
// scene, handed out through the task panel and used one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/MirrorTaskManager.h"
#include "chores/WindowsManager.h"
#include "tests/chores/ChoresWorld.h"

using namespace murkel;
using namespace murkel::test;
using Chore = TaskManager::Chore;

namespace {

// Adds both managers with their mirrors and windows to the chores scene. Index i means the same
// mirror in mirrors, dirts and the markers, and likewise for windows, so tests can check a device
// and its marker by one number.
class MirrorsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    w.BuildChores();
    w.scene().BeginBatch();
    GameObject& mm = w.Object("Mirrors");
    mirrorManager = mm.AddComponent<MirrorTaskManager>();
    for (int i = 0; i < 3; ++i) {
      GameObject& dirt = w.Object("Mirror dirt " + std::to_string(i));
      // The dirt starts hidden, so seeing it active later shows that the chore put it there.
      dirt.SetActive(false);
      MirrorObject& mirror = w.Device<MirrorObject>("Mirror " + std::to_string(i));
      mirror.mirrorDirt = &dirt;
      mirror.mirrorFinder = w.m.mirrors[static_cast<size_t>(i)];
      mirrors.push_back(&mirror);
      dirts.push_back(&dirt);
      // The manager's own list is filled inside the batch, before its creation runs, and so is the
      // window list below.
      mirrorManager->mirrors.emplace_back(&mirror);
    }
    GameObject& wm = w.Object("Windows");
    windowManager = wm.AddComponent<WindowsManager>();
    std::vector<GameObject*> windowObjects;
    for (int i = 0; i < 2; ++i) {
      // The windows stand 4 apart along x: window 0 at x = 0 and window 1 at x = 4. The last test
      // measures against the second position.
      GameObject& o = w.Object("Window " + std::to_string(i), "Untagged", Vec3(4.f * i, 1.2f, 0));
      auto* box = o.AddComponent<BoxCollider>();
      WindowObject* window = o.AddComponent<WindowObject>();
      window->windowInteract = box;
      window->windowFinder = w.m.windows[static_cast<size_t>(i)];
      windows.push_back(window);
      windowObjects.push_back(&o);
    }
    // The second window opens along an axis that is not of unit length.
    windows[1]->translationAxis = Vec3(0, 0, 2);
    // The manager's field takes game objects rather than WindowObject components, hence the
    // separate list.
    ChoresWorld::SetPrivate(*windowManager, "windows", windowObjects);
    w.scene().EndBatch();
    w.Frame();
  }

  void DrawNightWith(Chore chore) { ASSERT_TRUE(w.DrawNightWith(chore)) << "the chore was never drawn"; }
  // Needs both signs, hidden and marked completed. A marker that the night's end has put away is
  // hidden too, but its completed flag is cleared, so it does not count as retired.
  bool Retired(GameObject* marker) {
    return !marker->activeSelf() && marker->GetComponent<WaypointObject>()->taskCompleted;
  }
  Vec3 Position(WindowObject* window) { return window->transform().localPosition(); }

  ChoresWorld w;
  MirrorTaskManager* mirrorManager = nullptr;
  WindowsManager* windowManager = nullptr;
  std::vector<MirrorObject*> mirrors;
  std::vector<GameObject*> dirts;
  std::vector<WindowObject*> windows;
};

// Wipes in the order 2, 0, 1, so completion cannot depend on the list's order. The chore has to
// stay open at two of three and close within the third Interaction call, with no frame run in
// between.
TEST_F(MirrorsWindows, MirrorsAreUnusableUntilTheChoreDirtiesThemAndTheLastWipeCompletesIt) {
  for (MirrorObject* mirror : mirrors) EXPECT_FALSE(mirror->colliderMirror.Get()->enabled());
  DrawNightWith(Chore::CleanMirrors);
  EXPECT_TRUE(mirrorManager->taskToDo);
  for (size_t i = 0; i < mirrors.size(); ++i) {
    EXPECT_TRUE(dirts[i]->activeSelf());
    EXPECT_TRUE(mirrors[i]->colliderMirror.Get()->enabled());
  }
  // After these two wipes, mirror 1 is the control: its marker must still be unretired while the
  // other two are.
  mirrors[2]->Interaction();
  mirrors[0]->Interaction();
  EXPECT_EQ(w.GreenRows(), 0) << "two of three mirrors leave the row open";
  EXPECT_TRUE(Retired(w.m.mirrors[0]));
  EXPECT_TRUE(Retired(w.m.mirrors[2]));
  EXPECT_FALSE(Retired(w.m.mirrors[1]));
  EXPECT_FALSE(dirts[0]->activeSelf());
  EXPECT_FALSE(mirrors[0]->colliderMirror.Get()->enabled());
  // Wiping a clean mirror again changes nothing.
  mirrors[0]->Interaction();
  // A repeated wipe must not count as the third one. If uses were merely counted, the row would
  // turn green here with mirror 1 still dirty.
  EXPECT_EQ(w.GreenRows(), 0);
  EXPECT_FALSE(dirts[0]->activeSelf());
  mirrors[1]->Interaction();
  EXPECT_EQ(w.GreenRows(), 1) << "the third mirror completes the chore at once";
  EXPECT_FALSE(mirrorManager->taskToDo);
}

TEST_F(MirrorsWindows, AMirrorLeftDirtyStaysUsableAfterTheNightButOnlyANewDirtyingCanCompleteTheChore) {
  DrawNightWith(Chore::CleanMirrors);
  mirrors[0]->Interaction();
  // The reset clears isCleanMirror on all three but leaves the dirt and the colliders as they
  // were, so mirror 0 looks clean while its flag says it is not.
  w.tasks->ResetAllPuzzles();
  for (MirrorObject* mirror : mirrors) EXPECT_FALSE(mirror->isCleanMirror);
  EXPECT_FALSE(w.m.mirrors[0]->GetComponent<WaypointObject>()->taskCompleted);
  // The wiped mirror stays clean to look at; the others are still dirty and usable.
  EXPECT_FALSE(dirts[0]->activeSelf());
  EXPECT_TRUE(dirts[1]->activeSelf());
  EXPECT_TRUE(mirrors[1]->colliderMirror.Get()->enabled());

  // Wiping those next night cleans them, but the chore is not reported: the first one counts as
  // not clean any more.
  mirrors[1]->Interaction();
  mirrors[2]->Interaction();
  EXPECT_FALSE(dirts[1]->activeSelf());
  // Mirrors 1 and 2 are flagged clean now and mirror 0 is not, so the chore stays to do although
  // no dirt is left to see.
  EXPECT_TRUE(mirrorManager->taskToDo);

  // Drawn again, every mirror is dirty once more and all three must be wiped.
  DrawNightWith(Chore::CleanMirrors);
  EXPECT_TRUE(dirts[0]->activeSelf());
  mirrors[1]->Interaction();
  mirrors[2]->Interaction();
  EXPECT_EQ(w.GreenRows(), 0);
  // Mirror 0 goes last this time: it had been wiped on the earlier night, and the chore must wait
  // for its new wipe.
  mirrors[0]->Interaction();
  EXPECT_EQ(w.GreenRows(), 1);
  EXPECT_FALSE(mirrorManager->taskToDo);
}

// Plays the whole chore twice, closing window 0 first and then window 1 first. The second pass
// also shows that a closed window can be opened again from where it started.
TEST_F(MirrorsWindows, WindowsSlideOpenAlongTheirNormalisedAxisAndCloseInAnyOrder) {
  const Vec3 closed0 = Position(windows[0]), closed1 = Position(windows[1]);
  for (WindowObject* window : windows) EXPECT_FALSE(window->windowInteract.Get()->enabled());
  for (const std::vector<int>& order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
    SCOPED_TRACE(order[0]);
    DrawNightWith(Chore::CloseWindows);
    // Longer than the slide, so the positions below are final ones and not points along the way.
    w.Run(1.1);
    EXPECT_LT(glm::distance(Position(windows[0]), closed0 + Vec3(0, 0, 1)), 1e-4f);
    EXPECT_LT(glm::distance(Position(windows[1]), closed1 + Vec3(0, 0, 1)), 1e-4f) << "an axis of (0, 0, 2) opens by 1";
    for (WindowObject* window : windows) {
      EXPECT_TRUE(window->isOpenWindow);
      EXPECT_TRUE(window->windowInteract.Get()->enabled());
    }
    windows[static_cast<size_t>(order[0])]->Interaction();
    EXPECT_EQ(w.GreenRows(), 0);
    EXPECT_TRUE(Retired(w.m.windows[static_cast<size_t>(order[0])]));
    EXPECT_FALSE(windows[static_cast<size_t>(order[0])]->windowInteract.Get()->enabled());
    // Short enough that the first window is still sliding when the second is used; the two
    // movements must not disturb each other.
    w.Run(0.2);
    windows[static_cast<size_t>(order[1])]->Interaction();
    EXPECT_EQ(w.GreenRows(), 1) << "the last window completes the chore before its slide ends";
    // The window stood 1 from its closed place when it was used and no time has passed since, so
    // it is still more than 0.5 away. The row turned green on the use, not on arrival.
    EXPECT_GT(glm::distance(Position(windows[static_cast<size_t>(order[1])]), order[1] ? closed1 : closed0), 0.5f);
    w.Run(1.1);
    EXPECT_LT(glm::distance(Position(windows[0]), closed0), 1e-4f);
    EXPECT_LT(glm::distance(Position(windows[1]), closed1), 1e-4f);
    // Clears the markers' completed flags and the night's state, so that the next order starts
    // afresh.
    w.tasks->ResetAllPuzzles();
    EXPECT_FALSE(w.m.windows[0]->GetComponent<WaypointObject>()->taskCompleted);
  }
}

// Window 0 is closed by hand and window 1 is left open, so the reset meets both states. The flags
// and colliders must change at once, while the slide still takes time.
TEST_F(MirrorsWindows, TheNightEndSlidesOpenWindowsShutAndLeavesThemUnusable) {
  DrawNightWith(Chore::CloseWindows);
  w.Run(1.1);
  windows[0]->Interaction();
  w.tasks->ResetAllPuzzles();
  for (WindowObject* window : windows) {
    EXPECT_FALSE(window->isOpenWindow);
    EXPECT_FALSE(window->windowInteract.Get()->enabled());
  }
  // Nobody used window 1, so its marker was never retired; it is the reset that hides it.
  EXPECT_FALSE(w.m.windows[1]->activeSelf());
  // The reset starts a slide rather than moving the window in one step, so the position is checked
  // after the slide has had time to end.
  w.Run(1.1);
  EXPECT_LT(glm::distance(Position(windows[1]), Vec3(4, 1.2f, 0)), 1e-4f);
}

}  // namespace
