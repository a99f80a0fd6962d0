// Desktop input into the game's input layer, fed with the SDL events a keyboard, a controller and
// a touch screen send: what the game reads afterwards through TouchInput.
#include <gtest/gtest.h>

#include "app/desktop/DesktopInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {
namespace {

// Stands in for the player's interaction ray: the component that names the use button.
class UseButtonHolder : public Component {
 public:
  ObjectRef interactionButton;
  void Fields(FieldVisitor& v) override { v("interactionButton", interactionButton); }
};

class DesktopInputTest : public ::testing::Test {
 protected:
  DesktopInputTest() : input(engine), ui(engine) {
    input.Install();
    ui.screenWidth = 800;
    ui.screenHeight = 600;
    GameObject& canvas = engine.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // A 100 x 100 button in the bottom-right corner, as the phone's use button sits.
    button = &engine.scene().CreateObject("Use Button", &canvas.transform());
    RectTransform& rt = RectTransform::Of(*button);
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 0};
    rt.sizeDelta = {100, 100};
    button->AddComponent<Image>();
    button->AddComponent<Button>()->onClick.AddListener([this] { ++presses; });
    desktop = std::make_unique<DesktopInput>(engine, input, &ui);
    desktop->SetScreen(800, 600, 800, 600);
    engine.Frame(1.0 / 60);
  }
  void Send(SDL_Event e) { desktop->HandleEvent(e); }
  void Key(SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    Send(e);
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // of the window, top-left origin
    e.tfinger.y = y;
    Send(e);
  }
  void Frame() { engine.Frame(1.0 / 60); }

  Engine engine;
  TouchInput input;
  UISystem ui;
  GameObject* button = nullptr;
  int presses = 0;
  std::unique_ptr<DesktopInput> desktop;
};

TEST_F(DesktopInputTest, KeysDriveTheAxesAndTheGameKeys) {
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_LSHIFT, true);
  Frame();
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.f);
  EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
  // A tap between two frames is still seen as a press.
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_SPACE, false);
  Key(SDL_SCANCODE_W, false);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.f);
  EXPECT_EQ(presses, 0);
}

TEST_F(DesktopInputTest, TheUseKeyPressesTheUseButtonOnlyWhileItIsShown) {
  ComponentType::Of<UseButtonHolder>().name = "InteractionRaycaster";
  engine.scene().CreateObject("Player Camera").AddComponent<UseButtonHolder>()->interactionButton = button;
  Key(SDL_SCANCODE_E, true);
  Key(SDL_SCANCODE_E, false);
  EXPECT_EQ(presses, 1);
  button->SetActive(false);  // nothing usable in view: the button is hidden
  Key(SDL_SCANCODE_E, true);
  Key(SDL_SCANCODE_E, false);
  EXPECT_EQ(presses, 1);
}

TEST_F(DesktopInputTest, TouchSticksLooksAndPressesButtons) {
  // Left half: a virtual stick. Dragging right by more than its radius is full right.
  Finger(SDL_FINGERDOWN, 1, 0.2f, 0.6f);
  Finger(SDL_FINGERMOTION, 1, 0.4f, 0.6f);
  // Right half: looking around.
  Finger(SDL_FINGERDOWN, 2, 0.6f, 0.3f);
  Finger(SDL_FINGERMOTION, 2, 0.65f, 0.3f);
  Frame();
  EXPECT_NEAR(input.GetAxisRaw("Horizontal"), 1.f, 1e-4f);
  EXPECT_NEAR(input.GetAxisRaw("Vertical"), 0.f, 1e-4f);
  EXPECT_GT(input.GetAxisRaw("Mouse X"), 0.f);
  Finger(SDL_FINGERUP, 1, 0.4f, 0.6f);
  Finger(SDL_FINGERUP, 2, 0.65f, 0.3f);
  Frame();
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.f);
  // A touch on the on-screen button presses it and neither walks nor looks.
  Finger(SDL_FINGERDOWN, 3, 0.95f, 0.95f);
  Finger(SDL_FINGERMOTION, 3, 0.9f, 0.9f);
  Frame();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.f);
}

TEST_F(DesktopInputTest, ControllerSticksAndButtons) {
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32767;  // pushed forward
  Send(axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = 3000;  // inside the dead zone
  Send(axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
  axis.caxis.value = 32767;
  Send(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(button);
  Frame();
  EXPECT_NEAR(input.GetAxisRaw("Vertical"), 1.f, 1e-4f);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
  EXPECT_GT(input.GetAxisRaw("Mouse X"), 0.f);
  EXPECT_TRUE(input.GetKey(KeyCode::Space));
  // The pad's back button picks the next chore on the task panel, as the Tab key does.
  button.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
  Send(button);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Tab));
}

TEST_F(DesktopInputTest, AnOpenListIsRunByKeysWheelPadAndTouch) {
  // A drop-down of twelve nights at the top of the screen, showing four rows below it.
  GameObject& go = engine.scene().CreateObject("Nights", &button->transform().parent()->gameObject().transform());
  RectTransform& rt = RectTransform::Of(go);
  rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 1};
  rt.sizeDelta = {200, 50};  // 550..600 from the bottom; rows of 50 below
  go.AddComponent<Image>();
  auto* d = go.AddComponent<Dropdown>();
  for (int i = 1; i <= 12; ++i) d->AddOptions({"Night " + std::to_string(i)});
  d->maxVisibleRows = 4;
  Frame();
  auto open = [&] {
    d->Open();
    ASSERT_EQ(ui.openDropdown(), d);
  };
  // Keys: down twice and Return picks the third; Escape closes without a choice.
  open();
  Key(SDL_SCANCODE_DOWN, true);
  Key(SDL_SCANCODE_DOWN, false);
  Key(SDL_SCANCODE_DOWN, true);
  Key(SDL_SCANCODE_RETURN, true);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(ui.openDropdown(), nullptr);
  open();
  Key(SDL_SCANCODE_UP, true);
  Key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(ui.openDropdown(), nullptr);
  EXPECT_EQ(d->value(), 2);
  EXPECT_FALSE(input.GetKey(KeyCode::Escape)) << "the list took Escape; the game never saw it";
  // The pad: down, A.
  open();
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  Send(pad);
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(pad);
  EXPECT_EQ(d->value(), 3);
  Frame();
  EXPECT_FALSE(input.GetKey(KeyCode::Space)) << "A picked the row and did not jump";
  // The wheel scrolls the view down the list.
  open();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -3;
  Send(wheel);
  EXPECT_EQ(d->firstVisibleRow(), 3);
  // Touch: a drag upwards scrolls on (and picks nothing); a tap picks the row under it.
  Finger(SDL_FINGERDOWN, 7, 0.5f, 150.f / 600);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 40.f / 600);  // 110 px up: two rows
  Finger(SDL_FINGERUP, 7, 0.5f, 40.f / 600);
  EXPECT_EQ(d->firstVisibleRow(), 5);
  EXPECT_EQ(d->value(), 3);
  ASSERT_EQ(ui.openDropdown(), d);
  const int tapped = DropdownList::For(*d).RowAt({400, 475});
  Finger(SDL_FINGERDOWN, 8, 0.5f, 125.f / 600);
  Finger(SDL_FINGERUP, 8, 0.5f, 125.f / 600);
  EXPECT_EQ(d->value(), tapped);
  EXPECT_EQ(tapped, 6);
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace murkel
