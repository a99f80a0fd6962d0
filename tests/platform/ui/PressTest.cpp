/*
 * Checks which button a press reaches and why a press is refused. PressAt takes a screen point,
 * finds the top-most raycast target there and reports either a press or a reason, while
 * PressButton starts from an object and logs why it cannot be pressed. Both are held to the same
 * gates: interactable flags, canvas groups and masks. Listeners that count calls show whether
 * onClick really ran, so a refusal must leave the counts alone.
 */
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UIButtonPress = UIFixture;

TEST_F(UIButtonPress, GoesToTheTopMostElement) {
  int below = 0, above = 0;
  MakeButton("Below", nullptr, {500, 500}, {200, 200}, &below);
  MakeButton("Above", nullptr, {550, 500}, {200, 200}, &above);  // later sibling: drawn on top

  // Below covers x 400..600 and Above 450..650. The point 560 lies in both, while 420 lies in the
  // lower one alone.
  EXPECT_TRUE(ui.PressAt({560, 500}).pressed);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0) << "only the top-most element takes the press";
  EXPECT_TRUE(ui.PressAt({420, 500}).pressed) << "where only the lower one is";
  EXPECT_EQ(below, 1);
  UISystem::Hit miss = ui.PressAt({50, 50});
  EXPECT_FALSE(miss.pressed);
  EXPECT_EQ(miss.reason, "nothing under the pointer");
}

TEST_F(UIButtonPress, HigherSortingOrderCanvasIsOnTopWhateverTheHierarchy) {
  int onBase = 0, onOverlay = 0;
  auto* overlay = engine.scene().CreateObject("Overlay").AddComponent<Canvas>();
  // Base Button is created last and would win by hierarchy, so only the sorting order can put the
  // overlay's button on top.
  overlay->sortingOrder = 5;
  MakeButton("Overlay Button", &overlay->gameObject(), {500, 500}, {100, 100}, &onOverlay);
  MakeButton("Base Button", nullptr, {500, 500}, {100, 100}, &onBase);  // later in the hierarchy
  ui.PressAt({500, 500});
  EXPECT_EQ(onOverlay, 1);
  EXPECT_EQ(onBase, 0);

  // Lowering the order takes effect at the next press. onOverlay must have had its one press
  // already, as the same point now goes to the base canvas.
  overlay->sortingOrder = -1;
  ui.PressAt({500, 500});
  EXPECT_EQ(onBase, 1);
}

TEST_F(UIButtonPress, WhatIsOnTopDecides) {
  // A table of what lies over a button at the pressed point, and whether the button acts.
  struct Case {
    const char* name;
    // Gets the case's own stage and target button, so it can lay a later sibling over the target,
    // add a child to it or change the target itself.
    std::function<void(UIStage&, Button& under)> cover;
    bool pressed;
    // A part of the expected reason, looked up as a substring. It is read only when the press
    // should fail, so rows that succeed leave it empty.
    const char* reason;
  } cases[] = {
      {"nothing", [](UIStage&, Button&) {}, true, ""},
      {"an opaque panel", [](UIStage& f, Button&) { f.Panel("Panel", nullptr, {500, 500}, {400, 400}); }, false,
       "\"Panel\" is on top and takes no presses"},
      {"a panel that is no pointer target",
       [](UIStage& f, Button&) { f.Panel("Glass", nullptr, {500, 500}, {400, 400})->raycastTarget = false; }, true, ""},
      {"an invisible panel (alpha 0 still blocks)",
       [](UIStage& f, Button&) { f.Panel("Ghost", nullptr, {500, 500}, {400, 400})->color.a = 0; }, false,
       "takes no presses"},
      {"a disabled panel", [](UIStage& f, Button&) { f.Panel("Off", nullptr, {500, 500}, {400, 400})->SetEnabled(false); },
       true, ""},
      {"a non-interactable button",
       [](UIStage& f, Button&) { f.MakeButton("Dead", nullptr, {500, 500}, {400, 400}, nullptr)->interactable = false; },
       false, "\"Dead\" is on top but it is not interactable"},
      {"the button itself not interactable", [](UIStage&, Button& b) { b.interactable = false; }, false,
       "is on top but it is not interactable"},
      {"a label child of the button (the press reaches the button)",
       [](UIStage& f, Button& b) { f.Panel("Label", &b.gameObject(), {500, 500}, {50, 50}); }, true, ""},
  };
  for (auto& c : cases) {
    // Covers are never removed, so on a shared stage the panel of one case would still block the
    // next.
    UIStage stage;  // a fresh screen per case
    int presses = 0;
    Button* b = stage.MakeButton("Target", nullptr, {500, 500}, {100, 100}, &presses);
    c.cover(stage, *b);
    UISystem::Hit hit = stage.ui.PressAt({500, 500});
    EXPECT_EQ(hit.pressed, c.pressed) << c.name;
    // Checked apart from hit.pressed, so that a hit reported as refused cannot have run the
    // listener, nor a successful one have skipped it.
    EXPECT_EQ(presses, c.pressed ? 1 : 0) << c.name;
    if (!c.pressed) {
      EXPECT_NE(hit.reason.find(c.reason), std::string::npos) << c.name << ": " << hit.reason;
    }
  }
}

// Nests Continue in an inner group inside an outer one, with Behind underneath all of them. Each
// step changes one flag and presses the same point, so the two counters tell who received it.
TEST_F(UIButtonPress, CanvasGroupsGateInteractionAndHits) {
  int presses = 0, behind = 0;
  MakeButton("Behind", nullptr, {500, 500}, {300, 300}, &behind);
  GameObject& screen = Element("Screen", nullptr, {500, 500}, {400, 400});
  auto* outer = screen.AddComponent<CanvasGroup>();
  GameObject& inner = Element("Inner", &screen, {500, 500}, {200, 200});
  auto* innerGroup = inner.AddComponent<CanvasGroup>();
  Button* b = MakeButton("Continue", &inner, {500, 500}, {100, 100}, &presses);

  outer->interactable = false;
  UISystem::Hit hit = ui.PressAt({500, 500});
  EXPECT_FALSE(hit.pressed);
  EXPECT_NE(hit.reason.find("a canvas group above it is not interactable"), std::string::npos) << hit.reason;
  EXPECT_EQ(behind, 0) << "a group that is not interactable still blocks";

  // The outer group is still not interactable here. Ignoring parents cuts the inner group off from
  // it, and this is the only press that Continue gets in the whole test.
  innerGroup->ignoreParentGroups = true;
  EXPECT_TRUE(ui.PressAt({500, 500}).pressed) << "a group that ignores its parents";
  innerGroup->ignoreParentGroups = false;
  outer->interactable = true;

  // The inner group follows its parents again, so Continue and everything else under the outer
  // group stops taking hits, and the press lands on Behind.
  outer->blocksRaycasts = false;
  hit = ui.PressAt({500, 500});
  EXPECT_TRUE(hit.pressed);
  EXPECT_EQ(hit.selectable->gameObject().name, "Behind") << "presses pass through a group that does not block";
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(behind, 1);

  // Alphas multiply down the hierarchy.
  outer->alpha = 0.5f;
  innerGroup->alpha = 0.5f;
  b->targetGraphic = b->gameObject().GetComponent<Image>();
  // 0.5 * 0.5 = 0.25. The group alphas show in drawColor(), the colour used for drawing, rather
  // than being read from the image's own colour field.
  EXPECT_FLOAT_EQ(b->targetGraphic.Get()->drawColor().a, 0.25f);
}

TEST_F(UIButtonPress, MasksClipHitsAndMarkWhatIsOutside) {
  int presses = 0, hidden = 0;
  GameObject& viewport = Element("Viewport", nullptr, {500, 500}, {200, 200});  // 400..600
  viewport.AddComponent<RectMask>();
  Button* row = MakeButton("Row", &viewport, {580, 500}, {100, 50}, &presses);  // 530..630: sticks out
  Button* away = MakeButton("Away", &viewport, {800, 500}, {100, 50}, &hidden);  // wholly outside

  // Row spans 530..630 and the viewport ends at 600. So 560 is in both, while 620 is within the
  // row but clipped.
  EXPECT_TRUE(ui.PressAt({560, 500}).pressed) << "inside the mask";
  EXPECT_FALSE(ui.PressAt({620, 500}).pressed) << "the part outside the mask is not hit";
  EXPECT_FALSE(ui.PressAt({800, 500}).pressed);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(hidden, 0);

  // The culled flags are read after a frame has run. Row still overlaps the viewport and stays
  // drawn, while Away, at 750..850, has no part inside.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(row->gameObject().GetComponent<Image>()->culled());
  EXPECT_TRUE(away->gameObject().GetComponent<Image>()->culled());

  ScopedLogCapture cap;
  // Pressing by object needs no pointer position, yet the mask still counts. Row passes because
  // part of it is visible, although its right end is clipped.
  EXPECT_FALSE(ui.PressButton(away->gameObject()));
  EXPECT_TRUE(cap->Contains("the mask on \"Viewport\" clips it away"));
  EXPECT_TRUE(ui.PressButton(row->gameObject()));
}

TEST_F(UIButtonPress, PressButtonByObjectSaysWhyNot) {
  int presses = 0;
  Button* b = MakeButton("Play", nullptr, {500, 500}, {100, 100}, &presses);
  GameObject& go = b->gameObject();
  // The group sits on the canvas object, so it is above the button and reaches it through the
  // hierarchy.
  auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
  struct Case {
    const char* name;
    // Each undo must restore exactly what its set changed. A leftover would give the next case the
    // wrong reason and make the final press fail.
    std::function<void()> set, undo;
    const char* logged;
  } cases[] = {
      {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }, "it is not interactable"},
      {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, "it is disabled"},
      {"inactive", [&] { go.SetActive(false); }, [&] { go.SetActive(true); }, "its object is inactive"},
      {"group not interactable", [&] { group->interactable = false; }, [&] { group->interactable = true; },
       "a canvas group above it is not interactable"},
      {"group lets presses through", [&] { group->blocksRaycasts = false; }, [&] { group->blocksRaycasts = true; },
       "a canvas group above it lets presses through"},
  };
  for (auto& c : cases) {
    c.set();
    ScopedLogCapture cap;
    EXPECT_FALSE(ui.PressButton(go)) << c.name;
    EXPECT_TRUE(cap->Contains(std::string("PressButton: \"Play\" cannot be pressed: ") + c.logged)) << c.name;
    c.undo();
  }
  EXPECT_EQ(presses, 0);
  // With every change undone, the same object can be pressed again, which shows that the refusals
  // came from the settings alone.
  EXPECT_TRUE(ui.PressButton(go));
  EXPECT_EQ(presses, 1);

  GameObject& plain = engine.scene().CreateObject("Plain");
  ScopedLogCapture cap;
  EXPECT_FALSE(ui.PressButton(plain));
  EXPECT_TRUE(cap->Contains("it has no Button"));
}

TEST_F(UIButtonPress, ListenersAndSceneOperations) {
  int a = 0, b = 0;
  Button* button = MakeButton("Menu", nullptr, {500, 500}, {100, 100}, nullptr);
  int idA = button->onClick.AddListener([&] { ++a; });
  button->onClick.AddListener([&] { ++b; });
  std::string error;
  ASSERT_TRUE(InvokeOperation(button->gameObject(), "Button", "Press", {}, &error)) << error;
  // The id returned by AddListener removes just that listener. The scene operation ran both, so a
  // stays at 1 and b goes from 1 to 2 with the next press.
  button->onClick.RemoveListener(idA);
  ui.PressAt({500, 500});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  button->interactable = false;
  // The operation itself succeeds, because the Button and its Press were found. Success does not
  // mean that onClick ran, so b has to be checked as well.
  ASSERT_TRUE(InvokeOperation(button->gameObject(), "Button", "Press", {}, &error));
  EXPECT_EQ(b, 2) << "a scene event's press respects interactable too";
}

}  // namespace
}  // namespace murkel
