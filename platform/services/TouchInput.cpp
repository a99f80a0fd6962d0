/*
 * Merges the input of several sources into key states and four named axes. Each TouchInput::Sample
 * call passes one InputSample through the registered sources, which add to it, then compares its
 * keys with those of the previous call and updates the axes that GetAxis and GetAxisRaw read.
 * ScriptedInputSource is one such source, fed by code instead of a device. The cursor setters are
 * separate from sampling: they store state and report changes through a callback.
 */
#include "platform/services/TouchInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "platform/core/Log.h"

namespace murkel {

namespace {
// Indexed by the numeric value of KeyCode, so the order here must match the enum's.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",      "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",    "Space",
    "Return",    "Escape",    "Tab",        "Backspace",   "UpArrow",      "DownArrow",  "LeftArrow",
    "RightArrow", "A",        "D",          "E",           "F",            "Q",          "R",
    "S",         "U",         "W",          "Y",           "Mouse0",       "Mouse1",     "Mouse2",
    "Alpha0",    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",       "Alpha5",     "Alpha6",
    "Alpha7",    "Alpha8",    "Alpha9",     "DPadUp",      "DPadDown",     "DPadLeft",   "DPadRight"};

bool Held(const std::bitset<kKeyCount>& keys, KeyCode k) { return keys.test(static_cast<size_t>(k)); }
}  // namespace

std::string_view KeyCodeName(KeyCode key) { return kKeyNames[static_cast<size_t>(key)]; }

// The search starts at 1, so "None" gives nullopt just as an unknown name does. Matching is
// case-sensitive.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::vector<std::string> KeyCodeNames() {
  std::vector<std::string> out;
  for (size_t i = 1; i < kKeyNames.size(); ++i) out.emplace_back(kKeyNames[i]);
  return out;
}

std::string_view CursorLockModeName(CursorLockMode mode) {
  switch (mode) {
    case CursorLockMode::None: return "None";
    case CursorLockMode::Locked: return "Locked";
    case CursorLockMode::Confined: return "Confined";
  }
  return "?";
}

// --- scripted source -----------------------------------------------------------------------------

bool ScriptedInputSource::SetAxis(std::string_view axis, float value) {
  // The value stays in force over later samples until it is set again or Clear runs.
  value = std::clamp(value, -1.f, 1.f);
  if (axis == "Horizontal")
    horizontal_ = value;
  else if (axis == "Vertical")
    vertical_ = value;
  else
    return false;
  return true;
}

void ScriptedInputSource::Clear() {
  horizontal_ = vertical_ = 0;
  look_ = Vec2(0);
  held_.reset();
  tapped_.reset();
}

// Adds to the sample instead of assigning, so other sources' input survives. Axes and held keys
// persist, while look and taps are cleared below and so reach exactly one sample.
void ScriptedInputSource::Sample(const Time&, InputSample& sample) {
  sample.horizontal += horizontal_;
  sample.vertical += vertical_;
  sample.lookAxes += look_;
  sample.held |= held_;
  sample.tapped |= tapped_;
  look_ = Vec2(0);
  tapped_.reset();
}

// --- the layer -----------------------------------------------------------------------------------

TouchInput::TouchInput(Engine& engine) : engine_(&engine) {}

TouchInput::~TouchInput() {
  if (installed_) {
    engine_->RemoveSystem(this);
    // Withdraws the service only if it is still this object, so a layer provided later keeps its
    // place.
    if (engine_->Get<TouchInput>() == this) engine_->Provide<TouchInput>(nullptr);
  }
}

void TouchInput::Install() {
  engine_->AddSystem(this);
  engine_->Provide<TouchInput>(this);
  installed_ = true;
}

void TouchInput::AddSource(InputSource* source) {
  // A source listed twice would have its axes added twice per sample. The list does not own its
  // sources, so remove one before destroying it.
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}
void TouchInput::RemoveSource(InputSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TouchInput::Smooth(Axis& axis, float raw, bool analog, float dt) {
  axis.raw = raw;
  if (analog) {
    axis.smooth = raw;
    return;
  }
  // With no input the value falls back at the axisGravity rate; otherwise it climbs at
  // axisSensitivity. At a sensitivity of 3 and a dt of 0.1, one step from 0 towards 1 gives 0.3.
  if (raw == 0) {
    axis.smooth = math::MoveTowards(axis.smooth, 0, axisGravity * dt);
    return;
  }
  // On a reversal, snapping restarts from zero: at 0.6 with raw -1, the value drops to 0 before
  // moving towards -1.
  if (axisSnap && axis.smooth != 0 && (raw > 0) != (axis.smooth > 0)) axis.smooth = 0;
  axis.smooth = math::MoveTowards(axis.smooth, raw, axisSensitivity * dt);
}

void TouchInput::Sample(const Time& time) {
  InputSample s;
  for (InputSource* src : sources_) src->Sample(time, s);

  // A tap counts as held for this one sample, so it yields a down now and an up at the next. The
  // edges need the old held_, which is therefore replaced last.
  const std::bitset<kKeyCount> now = s.held | s.tapped;
  down_ = now & ~held_;
  up_ = held_ & ~now;
  held_ = now;

  // Two keys for the same direction count once, and opposite directions cancel to 0.
  auto keys = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0;
    if (Held(now, pos1) || Held(now, pos2)) v += 1;
    if (Held(now, neg1) || Held(now, neg2)) v -= 1;
    return v;
  };
  const float h = std::clamp(s.horizontal + keys(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), -1.f, 1.f);
  const float v = std::clamp(s.vertical + keys(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), -1.f, 1.f);
  // Unscaled time keeps the smoothing going when the time scale is 0.
  const float dt = time.unscaledDeltaTime;
  const bool analog = s.analogMove;
  Smooth(horizontal_, h, analog, dt);
  Smooth(vertical_, v, analog, dt);
  // Only the pointer movement is scaled; lookAxes is already in axis units. Look is a per-sample
  // delta, so it is neither smoothed nor clamped.
  const Vec2 look = s.pointerDelta * lookSensitivity + s.lookAxes;
  mouseX_.raw = mouseX_.smooth = look.x;
  mouseY_.raw = mouseY_.smooth = look.y;
}

const TouchInput::Axis* TouchInput::FindAxis(std::string_view name) const {
  if (name == "Horizontal") return &horizontal_;
  if (name == "Vertical") return &vertical_;
  if (name == "Mouse X") return &mouseX_;
  if (name == "Mouse Y") return &mouseY_;
  // Shared by all instances, so each unknown name is logged once per run, however often it is
  // polled.
  static std::unordered_set<std::string> warned;
  if (warned.insert(std::string(name)).second)
    Log::Warning("TouchInput: there is no axis \"" + std::string(name) +
                 "\" (Horizontal, Vertical, Mouse X, Mouse Y); it reads 0");
  return nullptr;
}

float TouchInput::GetAxis(std::string_view name) const {
  const Axis* a = FindAxis(name);
  return a ? a->smooth : 0;
}

float TouchInput::GetAxisRaw(std::string_view name) const {
  const Axis* a = FindAxis(name);
  return a ? a->raw : 0;
}

void TouchInput::SetCursorVisible(bool visible) {
  if (cursorVisible_ == visible) return;
  // Stored before the callback, so a handler that reads the state back sees the new value.
  cursorVisible_ = visible;
  if (onCursorChanged) onCursorChanged(cursorVisible_, lockState_);
}

void TouchInput::SetCursorLockState(CursorLockMode mode) {
  if (lockState_ == mode) return;
  lockState_ = mode;
  if (onCursorChanged) onCursorChanged(cursorVisible_, lockState_);
}

}  // namespace murkel
