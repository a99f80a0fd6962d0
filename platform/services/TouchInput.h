#pragma once
// The game's input layer: named axes, keys, and the cursor.
//
// Axes: "Horizontal" and "Vertical" (movement, -1 .. 1) and "Mouse X" and "Mouse Y" (look; the
// movement of this frame times `lookSensitivity`, so they are deltas, not positions). Each has a
// raw value and a smoothed one. The movement axes are keyboard-like: A/D and the left/right arrows
// (W/S and up/down) push the raw value to -1/+1, an analogue stick or touch pad of a source adds
// its own value; the smoothed value moves towards the raw one at `axisSensitivity` units per
// second, falls back towards 0 at `axisGravity` units per second, and snaps to 0 when the input
// reverses. Look axes are not smoothed. Smoothing uses real time, so menus behave while paused.
//
// Keys: held, pressed this frame, released this frame, for every key the game uses.
//
// The input itself comes from InputSources, sampled once per frame in the engine's input phase:
// ScriptedInputSource here; the desktop window adds keyboard, mouse, gamepad and touch sources.
// Game code reaches the layer as a service: `engine().Get<TouchInput>()`.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace murkel {

enum class KeyCode : uint8_t {
  None,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, Space, Return, Escape, Tab, Backspace,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, D, E, F, Q, R, S, U, W, Y,
  Mouse0, Mouse1, Mouse2,  // primary, secondary, middle button
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,  // the digit row
  DPadUp, DPadDown, DPadLeft, DPadRight,  // the gamepad's d-pad
  Count
};
constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);
std::string_view KeyCodeName(KeyCode key);
// "LeftShift", "Mouse1" ...; nothing for an unknown name.
std::optional<KeyCode> ParseKeyCode(std::string_view name);
// Every name but None, in order (for enum fields of components).
std::vector<std::string> KeyCodeNames();

enum class CursorLockMode { None, Locked, Confined };
std::string_view CursorLockModeName(CursorLockMode mode);

// What the sources report for one frame.
struct InputSample {
  float horizontal = 0, vertical = 0;  // analogue movement, -1 .. 1 (added to the keys' -1/0/+1)
  bool analogMove = false;             // the movement comes from a stick: no smoothing
  Vec2 pointerDelta{0};                // mouse or touch movement this frame, in device units
  Vec2 lookAxes{0};                    // look already in axis units (scripts), not scaled
  std::bitset<kKeyCount> held;         // keys down now
  std::bitset<kKeyCount> tapped;       // keys that went down and up since the last sample
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Adds this source's input of the frame to `sample`.
  virtual void Sample(const Time& time, InputSample& sample) = 0;
};

// Input set by code: tests and scripted play.
class ScriptedInputSource : public InputSource {
 public:
  // Holds the movement axis at `value` until set again; "Horizontal" or "Vertical".
  bool SetAxis(std::string_view axis, float value);
  void SetKey(KeyCode key, bool held) { held_.set(static_cast<size_t>(key), held); }
  // Down for one frame.
  void TapKey(KeyCode key) { tapped_.set(static_cast<size_t>(key)); }
  // Look in axis units, reported in the next sample.
  void AddLook(float mouseX, float mouseY) { look_ += Vec2(mouseX, mouseY); }
  void Clear();
  void Sample(const Time& time, InputSample& sample) override;

 private:
  float horizontal_ = 0, vertical_ = 0;
  Vec2 look_{0};
  std::bitset<kKeyCount> held_, tapped_;
};

class TouchInput : public EngineSystem {
 public:
  explicit TouchInput(Engine& engine);
  ~TouchInput() override;
  // Adds the layer to the engine's input phase and provides it as a service.
  void Install();

  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);

  float axisSensitivity = 3;  // units per second towards the raw value
  float axisGravity = 3;      // units per second back to 0
  bool axisSnap = true;       // reversing jumps to 0 first
  float lookSensitivity = 0.1f;

  float GetAxis(std::string_view name) const;     // smoothed
  float GetAxisRaw(std::string_view name) const;
  bool GetKey(KeyCode key) const { return held_.test(static_cast<size_t>(key)); }
  bool GetKeyDown(KeyCode key) const { return down_.test(static_cast<size_t>(key)); }
  bool GetKeyUp(KeyCode key) const { return up_.test(static_cast<size_t>(key)); }

  bool cursorVisible() const { return cursorVisible_; }
  CursorLockMode cursorLockState() const { return lockState_; }
  void SetCursorVisible(bool visible);
  void SetCursorLockState(CursorLockMode mode);
  // The window applies the cursor state when it changes.
  std::function<void(bool visible, CursorLockMode mode)> onCursorChanged;

  // One input phase with `time`; the engine calls it through OnSampleInput.
  void Sample(const Time& time);
  void OnSampleInput(Engine& engine) override { Sample(engine.time); }

 private:
  struct Axis {
    float raw = 0, smooth = 0;
  };
  const Axis* FindAxis(std::string_view name) const;
  void Smooth(Axis& axis, float raw, bool analog, float dt);

  Engine* engine_;
  std::vector<InputSource*> sources_;
  Axis horizontal_, vertical_, mouseX_, mouseY_;
  std::bitset<kKeyCount> held_, down_, up_;
  bool cursorVisible_ = true;
  CursorLockMode lockState_ = CursorLockMode::None;
  bool installed_ = false;
};

}  // namespace murkel
