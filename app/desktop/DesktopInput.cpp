/*
 * Turns SDL events into the game's input. Between two samples HandleEvent collects held keys,
 * short taps, pointer travel, and stick and pad positions; Sample then adds them to the frame's
 * InputSample and clears what must count only once. Presses meant for the UI do not wait for a
 * sample: they go to the UISystem straight from the event. Keyboard and pad keep separate held
 * sets, and cursor changes travel through TouchInput, which calls back into ApplyCursor.
 */
#include "app/desktop/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/FieldPeek.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/AdMediator.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {

// Works on scancodes, which name a key's position and not its letter, so W, A, S and D stay
// together on other keyboard layouts. A key without a mapping gives None, which SetKey ignores.
KeyCode FromScancode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_C: return KeyCode::LeftControl;  // crouch without a stretch of the hand
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_E: return KeyCode::E;
    case SDL_SCANCODE_F: return KeyCode::F;
    case SDL_SCANCODE_Q: return KeyCode::Q;
    case SDL_SCANCODE_R: return KeyCode::R;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_U: return KeyCode::U;
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_Y: return KeyCode::Y;
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0: return KeyCode::Alpha0;
    default: break;
  }
  // The digit row and the number pad both type digits (SDL lists 1 to 9 in order, then 0).
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  // Both ranges count from Alpha1, so KeyCode must keep Alpha1 to Alpha9 consecutive: KP_4 is
  // three past KP_1 and gives Alpha4.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_KP_1));
  return KeyCode::None;
}

// Keys that press the on-screen buttons a phone player taps: the component that holds the
// button and the field that names it.
struct ButtonKey {
  KeyCode key;
  const char* component;
  const char* field;
};
// The names are strings looked up at the moment of the press, so the compiler does not notice when
// a component or field is renamed; this table has to follow by hand.
constexpr ButtonKey kButtonKeys[] = {
    {KeyCode::E, "InteractionRaycaster", "interactionButton"},
    {KeyCode::Q, "FirstPersonController", "itemDropButton"},
    {KeyCode::F, "FirstPersonController", "musicButton"},
    {KeyCode::R, "FirstPersonController", "basketBallBounceButton"},
};

float Dead(float v, float zone) {
  float a = std::abs(v);
  if (a < zone) return 0;
  return std::copysign((a - zone) / (1 - zone), v);
}

// Searches the scene on each call and keeps no pointer, so a scene load cannot leave a stale one.
// Null when no field is being edited.
InputField* FocusedField(Engine& engine) {
  for (InputField* f : engine.scene().FindObjectsOfType<InputField>())
    if (f->isFocused()) return f;
  return nullptr;
}

}  // namespace

// Keeps plain pointers, so the engine, the input layer and the UI must outlive this object. `ui`
// may be null: pointer presses and bound buttons then do nothing, and each finger steers or looks.
DesktopInput::DesktopInput(Engine& engine, TouchInput& input, UISystem* ui)
    : engine_(&engine), input_(&input), ui_(ui) {
  input_->AddSource(this);
  input_->onCursorChanged = [this](bool visible, CursorLockMode mode) { ApplyCursor(visible, mode); };
  // Touches arrive as finger events. Without this hint SDL would also send them as mouse events,
  // and one tap would press twice; the mouse cases below skip such events as well.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
}

// The input layer holds both this source and a callback that captures `this`; both must be gone
// before the object is.
DesktopInput::~DesktopInput() {
  input_->RemoveSource(this);
  input_->onCursorChanged = nullptr;
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// Sizes are kept at 1 or more because ToScreen divides by the window's size, which may be 0 while
// there is nothing to show.
void DesktopInput::SetScreen(int windowW, int windowH, int drawableW, int drawableH) {
  windowW_ = std::max(windowW, 1);
  windowH_ = std::max(windowH, 1);
  drawableW_ = std::max(drawableW, 1);
  drawableH_ = std::max(drawableH, 1);
}

// Scales window units to pixels and turns y over. In a 1280x720 window with a 2560x1440 drawable,
// (640, 180) becomes (1280, 1440 - 360) = (1280, 1080).
Vec2 DesktopInput::ToScreen(float windowX, float windowY) const {
  // UI points are drawable pixels from the bottom-left corner.
  float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  return {windowX * sx, static_cast<float>(drawableH_) - windowY * sy};
}

// Runs whenever the input layer's cursor state changes, whoever changed it, so `locked_` follows
// that state. Relative mode keeps motion coming after the pointer would have met the screen's
// edge. A locked cursor stays hidden even when `visible` is true.
void DesktopInput::ApplyCursor(bool visible, CursorLockMode mode) {
  locked_ = mode == CursorLockMode::Locked;
  SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(visible && !locked_ ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopInput::SetKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  size_t i = static_cast<size_t>(key);
  // Remembers a new press until the next Sample. The release does not clear it, so a key that goes
  // down and up within one frame is not lost.
  if (down && !held_.test(i)) sinceSample_.set(i);
  held_.set(i, down);
}

void DesktopInput::PressBoundButton(KeyCode key) {
  if (!ui_) return;
  for (const ButtonKey& b : kButtonKeys) {
    if (b.key != key) continue;
    // Looked up anew on each press, since loading a scene replaces its components.
    Component* owner = FindComponentByType(engine_->scene(), b.component);
    GameObject* button = owner ? PeekRef(*owner, b.field) : nullptr;
    // Only a button the player could tap now: shown, and allowed by its groups.
    if (button && button->activeInHierarchy()) ui_->PressButton(*button);
  }
}

// Shared by the keyboard and by the pad buttons that stand in for a key, so both pause the game
// and press the on-screen buttons in the same way.
void DesktopInput::Key(SDL_Scancode code, bool down) {
  KeyCode key = FromScancode(code);
  if (key == KeyCode::Escape && down) {
    // Escape frees the mouse and opens the pause menu (or closes it when it is open).
    if (locked_) {
      input_->SetCursorLockState(CursorLockMode::None);
      input_->SetCursorVisible(true);
    }
    // An advertisement over the game takes Escape (and the pad's Start) for itself: it closes the
    // advertisement once it may be closed, and never pauses the night hidden behind it.
    const AdMediator* ads = engine_->Get<AdMediator>();
    GameObject* gm = ads && ads->IsShowingFullScreen() ? nullptr : engine_->scene().FindWithTag("GameManager");
    if (gm) {
      Component* manager = FindComponentByType(engine_->scene(), "GameManagerNew");
      GameObject* panel = manager ? PeekRef(*manager, "optionPanel") : nullptr;
      bool paused = panel && panel->activeSelf();
      // The clock decides first: running time pauses, stopped time resumes only if the option
      // panel is open. When something else has stopped time, Escape leaves it stopped.
      if (engine_->time.timeScale != 0)
        InvokeOperation(*gm, "GameManagerNew", "PauseGame", EventArg{});
      else if (paused)
        InvokeOperation(*gm, "GameManagerNew", "ResumeGame", EventArg{});
    }
  }
  // Must come before SetKey: `held_` still shows the state before this event, which is how a fresh
  // press is told from one already down.
  if (down && !held_.test(static_cast<size_t>(key))) PressBoundButton(key);
  SetKey(key, down);
}

// Tests without pressing. Only a selectable counts, so a finger that lands on a plain picture or
// label can still steer or look.
bool DesktopInput::UiTakes(const Vec2& p) {
  if (!ui_) return false;
  UISystem::Hit hit = ui_->Raycast(p);
  return hit.selectable != nullptr;
}

void DesktopInput::PointerPress(float x, float y) {
  if (!ui_) return;
  Vec2 p = ToScreen(x, y);
  if (ui_->openDropdown()) {  // the open list takes the press
    ui_->PressAt(p);
    return;
  }
  // Edits end before the new press is delivered, so that a click elsewhere leaves the old field
  // and a click on another field does not leave two in focus.
  for (InputField* f : engine_->scene().FindObjectsOfType<InputField>())
    if (f->isFocused()) f->EndEdit();
  UISystem::Hit hit = ui_->PressAt(p);
  // Anything but a pressed slider clears `dragging_`, so later mouse motion moves only the slider
  // this click took hold of.
  dragging_ = hit.pressed ? dynamic_cast<Slider*>(hit.selectable) : nullptr;
  if (auto* field = dynamic_cast<InputField*>(hit.selectable); field && hit.pressed) SDL_StartTextInput();
  // A click on the game itself (not on the UI) while it runs takes the mouse for looking.
  if (!hit.selectable && !hit.graphic && engine_->time.timeScale != 0 && !locked_) {
    input_->SetCursorLockState(CursorLockMode::Locked);
    input_->SetCursorVisible(false);
  }
}

// Returns true for the event types handled here, even when the event had no effect, and false for
// the rest. Key events are offered to a focused text field first, then to an open drop-down list,
// and only then to the game.
bool DesktopInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped because `held_` already carries a key that stays down.
      if (e.key.repeat) return true;
      bool down = e.type == SDL_KEYDOWN;
      // A focused field swallows both presses and releases, so typing a w does not walk and Escape
      // ends the edit instead of pausing. The characters themselves arrive as SDL_TEXTINPUT.
      if (InputField* field = FocusedField(*engine_)) {
        if (down && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) field->Backspace();
        if (down && (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)) {
          field->EndEdit();
          SDL_StopTextInput();
        }
        return true;
      }
      // An open drop-down list takes the arrows, Return and Escape.
      if (down && ui_ && ui_->openDropdown()) {
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_UP: ui_->Navigate(UISystem::Navigation::Up); return true;
          case SDL_SCANCODE_DOWN: ui_->Navigate(UISystem::Navigation::Down); return true;
          case SDL_SCANCODE_RETURN:
          case SDL_SCANCODE_KP_ENTER: ui_->Navigate(UISystem::Navigation::Submit); return true;
          case SDL_SCANCODE_ESCAPE: ui_->Navigate(UISystem::Navigation::Cancel); return true;
          default: break;
        }
      }
      Key(e.key.keysym.scancode, down);
      return true;
    }
    case SDL_MOUSEWHEEL:
      // The wheel scrolls an open list; a wheel turned away from the player shows earlier rows.
      if (ui_ && e.wheel.y != 0) ui_->ScrollOpenList(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y);
      return true;
    case SDL_TEXTINPUT:
      if (InputField* field = FocusedField(*engine_)) field->Type(e.text.text);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // Several motions can arrive in one frame, so they add up until Sample takes them. SDL
      // counts y downwards, the game upwards.
      if (locked_) pointerDelta_ += Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
      // Each move repeats the click at the new position, which makes the slider follow the mouse.
      // The button state and IsInteractable are asked again every time, as either may have changed
      // since the press.
      if (Slider* s = dragging_.Get(); s && (e.motion.state & SDL_BUTTON_LMASK) && s->IsInteractable())
        s->OnPointerClick(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      KeyCode key = e.button.button == SDL_BUTTON_LEFT    ? KeyCode::Mouse0
                    : e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1
                    : e.button.button == SDL_BUTTON_MIDDLE ? KeyCode::Mouse2
                                                           : KeyCode::None;
      SetKey(key, down);
      if (!down && e.button.button == SDL_BUTTON_LEFT) dragging_.Reset();
      // While the mouse is locked the cursor is hidden, so a click is only the Mouse0 key and is
      // not aimed at the UI.
      if (down && e.button.button == SDL_BUTTON_LEFT && !locked_)
        PointerPress(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    }
    case SDL_FINGERDOWN: {
      // SDL gives finger positions as fractions from 0 to 1, so they are scaled to window units
      // before ToScreen.
      Vec2 p = ToScreen(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
      Finger f;
      f.origin = f.last = p;
      if (ui_ && ui_->openDropdown()) {
        f.role = Finger::Role::List;  // a tap picks when the finger lifts; a drag scrolls
      } else if (ui_ && UiTakes(p)) {
        f.role = Finger::Role::Ui;
        ui_->PressAt(p);
      } else {
        // A finger on the game steers from the left half of the window and looks around from the
        // right. The role is chosen once, at touch-down, and holds even when the finger crosses
        // the middle.
        f.role = e.tfinger.x < 0.5f ? Finger::Role::Stick : Finger::Role::Look;
      }
      fingers_[e.tfinger.fingerId] = f;
      return true;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) return true;
      Vec2 p = ToScreen(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
      Finger& f = it->second;
      if (f.role == Finger::Role::Stick) {
        // The offset from the first touch is measured against a share of the screen's height. With
        // a radius of 0.1 on 720 pixels, 36 pixels give half speed, and beyond 72 the length is
        // held at 1 with the direction kept.
        Vec2 d = (p - f.origin) / (stickRadius * static_cast<float>(drawableH_));
        float len = glm::length(d);
        stick_ = len > 1 ? d / len : d;
      } else if (f.role == Finger::Role::Look) {
        pointerDelta_ += (p - f.last) * touchLookScale;
      } else if (f.role == Finger::Role::List && ui_) {
        if (Dropdown* open = ui_->openDropdown()) {
          // A row's height of drag moves the list by a row, the way the finger goes.
          const float row = DropdownList::For(*open).rowHeight;
          // Past 0.3 of a row the touch is a drag and no longer picks when it lifts: for rows of
          // 40, that is more than 12 pixels.
          if (row > 0 && std::abs(p.y - f.origin.y) > row * 0.3f) f.dragged = true;
          // `scrolled` records the travel already turned into rows. For rows of 40, a drag of 90
          // upwards scrolls twice, records 80 and leaves 10 towards the next row. The test for a
          // positive height also keeps the loop from running forever.
          while (row > 0 && (p.y - f.origin.y) - f.scrolled > row) {
            ui_->ScrollOpenList(1);
            f.scrolled += row;
          }
          while (row > 0 && (p.y - f.origin.y) - f.scrolled < -row) {
            ui_->ScrollOpenList(-1);
            f.scrolled -= row;
          }
        }
      }
      f.last = p;
      return true;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      // Picks the row where the finger first landed, so a slight slide before lifting does not
      // choose its neighbour.
      if (it != fingers_.end() && it->second.role == Finger::Role::List && !it->second.dragged && ui_)
        ui_->PressAt(it->second.origin);
      // Without this the last offset would stay in `stick_` and the player would walk on.
      if (it != fingers_.end() && it->second.role == Finger::Role::Stick) stick_ = Vec2(0);
      if (it != fingers_.end()) fingers_.erase(it);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // For a removed device `which` is an instance id, while for an added one it is a device
      // index; hence the comparison with each open pad's id. The loop must break after erase,
      // which invalidates the iterator.
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          controllers_.erase(it);
          break;
        }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      KeyCode key = KeyCode::None;
      // A button can set `asKey`, which goes through Key with its pause and bound buttons, or
      // `key`, which only marks the pad as holding it. D-pad down sets both.
      SDL_Scancode asKey = SDL_SCANCODE_UNKNOWN;  // buttons that act as the desktop key would
      if (down && ui_ && ui_->openDropdown()) {  // the pad runs an open list
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_UP: ui_->Navigate(UISystem::Navigation::Up); return true;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: ui_->Navigate(UISystem::Navigation::Down); return true;
          case SDL_CONTROLLER_BUTTON_A: ui_->Navigate(UISystem::Navigation::Submit); return true;
          case SDL_CONTROLLER_BUTTON_B: ui_->Navigate(UISystem::Navigation::Cancel); return true;
          default: break;
        }
      }
      switch (e.cbutton.button) {
        // Jump in the game; on a menu screen or a pop-up (the cursor free) A presses, as Return does.
        case SDL_CONTROLLER_BUTTON_A:
          if (locked_ || !ui_ || !ui_->navigation().TopPanel())
            key = KeyCode::Space;
          else
            asKey = SDL_SCANCODE_RETURN;
          break;
        case SDL_CONTROLLER_BUTTON_B: key = KeyCode::LeftControl; break;  // crouch
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = KeyCode::LeftShift; break;  // sprint
        case SDL_CONTROLLER_BUTTON_X: asKey = SDL_SCANCODE_E; break;       // use
        case SDL_CONTROLLER_BUTTON_Y: asKey = SDL_SCANCODE_Q; break;       // drop
        case SDL_CONTROLLER_BUTTON_START: asKey = SDL_SCANCODE_ESCAPE; break;  // pause
        case SDL_CONTROLLER_BUTTON_BACK: asKey = SDL_SCANCODE_TAB; break;  // the next row of the task panel
        // The d-pad is its own keys (the keypad's selection frame); down also steps the task panel.
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = KeyCode::DPadDown; asKey = SDL_SCANCODE_TAB; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key = KeyCode::DPadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = KeyCode::DPadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = KeyCode::DPadRight; break;
        default: break;
      }
      if (asKey != SDL_SCANCODE_UNKNOWN) Key(asKey, down);
      if (key != KeyCode::None) {
        size_t i = static_cast<size_t>(key);
        if (down && !padHeld_.test(i)) sinceSample_.set(i);
        // Kept apart from `held_`, so that letting go of a key on the keyboard does not release
        // the same key held on the pad.
        padHeld_.set(i, down);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Brings the axis to about -1 to 1. The y axes are negated below because SDL counts them
      // downwards.
      float v = static_cast<float>(e.caxis.value) / 32767.f;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: padMove_.x = Dead(v, deadZone); break;
        case SDL_CONTROLLER_AXIS_LEFTY: padMove_.y = -Dead(v, deadZone); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: padLook_.x = Dead(v, deadZone); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: padLook_.y = -Dead(v, deadZone); break;
        // The left trigger is analogue; past half its travel it counts as the right mouse button.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: padHeld_.set(static_cast<size_t>(KeyCode::Mouse1), v > 0.5f); break;
        default: break;
      }
      return true;
    }
    default: return false;
  }
}

// Adds to the sample instead of overwriting it, so what another source has put there stays.
void DesktopInput::Sample(const Time& time, InputSample& sample) {
  // A field the keys' focus pressed takes typing, as a click on it does.
  if (ui_)
    if (auto* field = dynamic_cast<InputField*>(ui_->navigation().focused()); field && field->isFocused() && !SDL_IsTextInputActive())
      SDL_StartTextInput();
  std::bitset<kKeyCount> held = held_ | padHeld_;
  sample.held |= held;
  // Down and up again between two samples still counts as a press.
  sample.tapped |= sinceSample_ & ~held;
  sinceSample_.reset();
  // Both sticks keep their last value between samples, because SDL reports an axis only when it
  // changes. They may be pushed together, so each axis of the sum is clamped to -1 to 1.
  Vec2 move = stick_ + padMove_;
  if (move != Vec2(0)) {
    sample.horizontal += std::clamp(move.x, -1.f, 1.f);
    sample.vertical += std::clamp(move.y, -1.f, 1.f);
    sample.analogMove = true;
  }
  // Mouse and finger travel is already a distance, but a held pad stick is a speed and is
  // multiplied by the frame's time, so turning does not depend on the frame rate. Unscaled time
  // keeps that speed when game time is slowed.
  sample.pointerDelta += pointerDelta_ + padLook_ * controllerLookSpeed * time.unscaledDeltaTime;
  // Cleared once handed over, or the same travel would turn the view again on the next frame.
  pointerDelta_ = Vec2(0);
}

}  // namespace murkel
