#pragma once
// Scripted play: a JSON file of timed steps (hold an axis, press a key, look around, press a
// button, call an operation, choose in a conversation, change a setting, set the time scale) played
// into a running engine, for `murkel --headless --script FILE`. The file format is described in docs/SCRIPTS.md.
//
// Step times are seconds of real (unscaled) time since the script started, so a script goes on
// while the game is paused. Due steps run in the input phase of the frame, before Start and
// Update, and each logs one line when it runs. Objects are named by their scene id (or, failing
// that, by their name).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"

namespace murkel {

struct ScriptStep {
  enum class Kind { Axis, Key, Look, Press, Call, Place, Choose, Set, Flush, TimeScale, Log, Quit };
  Kind kind = Kind::Log;
  int index = 0;   // in the file, from 0
  double at = 0;
  std::optional<double> until;
  std::string axis;         // Axis
  float value = 0;          // Axis, TimeScale
  KeyCode key = KeyCode::None;  // Key
  Vec2 look{0};             // Look: total Mouse X / Mouse Y in axis units
  std::string object, component, operation;  // Press, Call, Place
  Vec3 position{0};                   // Place: world position
  std::optional<float> yaw;           // Place: world heading in degrees
  EventArg arg;             // Call
  std::string argObject;    // Call: an object id as the argument
  int option = 0;           // Choose: the offered choice, from 1
  std::string settingKey;   // Set
  SettingValue setting;     // Set
  bool flush = false;       // Set
  std::string text;         // Log
};
std::string_view ScriptStepKindName(ScriptStep::Kind kind);

class ScriptPlayer : public EngineSystem, public InputSource {
 public:
  explicit ScriptPlayer(Engine& engine);
  ~ScriptPlayer() override;

  // Reads a script; the error names the file, the step index and the field.
  bool Load(const std::string& path, std::string& error);
  bool LoadText(std::string_view json, const std::string& fileName, std::string& error);
  const std::vector<ScriptStep>& steps() const { return steps_; }

  // Starts playing now: adds itself to the engine's input phase and, when given, as a source of
  // the input layer.
  void Install(TouchInput* input);

  // Presses a UI button; the UI module supplies it. Without it a press calls the operation
  // "Press" of the first component of the object that has one.
  std::function<bool(GameObject&)> pressButton;

  // Every step has run and every hold has ended.
  bool finished() const;

  void OnSampleInput(Engine&) override { RunDue(); }
  void Sample(const Time& time, InputSample& sample) override;

 private:
  struct Span {
    int step;
    float done = 0;  // fraction of a look already given
  };
  bool ParseSteps(std::string_view text, const std::string& fileName, std::string& error);
  void RunDue();
  void Begin(const ScriptStep& s);
  void End(const ScriptStep& s);
  GameObject* FindObject(const std::string& id) const;
  std::string Where(const ScriptStep& s) const;

  Engine* engine_;
  TouchInput* input_ = nullptr;
  ScriptedInputSource source_;
  std::vector<ScriptStep> steps_;
  std::string file_;
  size_t next_ = 0;
  std::vector<Span> spans_;  // holds and looks with an end time
  double start_ = 0;
  int64_t lastFrame_ = -1;
  bool installed_ = false;
};

}  // namespace murkel
