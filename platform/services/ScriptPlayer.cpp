/*
 * Plays a timed script of input and game actions from a JSON file. LoadText checks the text and
 * fills steps_, sorted by time; Install hooks the player into the engine and the input layer and
 * sets time zero. From then on RunDue does at most one round of work per frame: it advances or
 * ends the holds in spans_, then begins the steps that have come due. Axis, key and look steps go
 * into source_, which Sample passes to the input layer, while the other kinds act at once.
 */
#include "platform/services/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/TextPosition.h"
#include "platform/core/Scene.h"
#include "platform/services/DialogueRuntime.h"

namespace murkel {

using nlohmann::json;

namespace {
// Added to the script clock so that rounding does not delay a step by a frame: a time that comes
// out as 1.9999999 still starts a step at 2.
constexpr double kEpsilon = 1e-6;

struct KindInfo {
  ScriptStep::Kind kind;
  const char* name;
  std::set<std::string> fields;  // besides "at", "do" and "comment"
};
// The table drives both loading and naming. ParseSteps accepts a kind only if it is listed here
// and refuses a field missing from the kind's set, so a new field must be added here as well as
// read in the switch.
const std::vector<KindInfo>& Kinds() {
  static const std::vector<KindInfo> kinds = {
      {ScriptStep::Kind::Axis, "axis", {"axis", "value", "until"}},
      {ScriptStep::Kind::Key, "key", {"key", "until"}},
      {ScriptStep::Kind::Look, "look", {"yaw", "pitch", "degreesPerUnit", "x", "y", "until"}},
      {ScriptStep::Kind::Press, "press", {"object"}},
      {ScriptStep::Kind::Call, "call", {"object", "component", "operation", "arg", "argObject"}},
      {ScriptStep::Kind::Place, "place", {"object", "position", "yaw"}},
      {ScriptStep::Kind::Choose, "choose", {"option"}},
      {ScriptStep::Kind::Set, "set", {"key", "int", "float", "text", "flush"}},
      {ScriptStep::Kind::Flush, "flush", {}},
      {ScriptStep::Kind::TimeScale, "timeScale", {"value"}},
      {ScriptStep::Kind::Log, "log", {"text"}},
      {ScriptStep::Kind::Quit, "quit", {}},
  };
  return kinds;
}

std::string Seconds(double s) {
  std::ostringstream o;
  o << s << " s";
  return o.str();
}
}  // namespace

std::string_view ScriptStepKindName(ScriptStep::Kind kind) {
  for (const KindInfo& k : Kinds())
    if (k.kind == kind) return k.name;
  return "?";
}

ScriptPlayer::ScriptPlayer(Engine& engine) : engine_(&engine) {}

// An installed player takes itself out of the engine and the input layer here, so both must still
// exist at this point; without Install there is nothing to undo.
ScriptPlayer::~ScriptPlayer() {
  if (installed_) {
    engine_->RemoveSystem(this);
    if (input_) input_->RemoveSource(this);
  }
}

// When the file cannot be read, LoadText is not reached and the steps loaded before stay in place.
bool ScriptPlayer::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  return LoadText(text, path, error);
}

bool ScriptPlayer::LoadText(std::string_view text, const std::string& fileName, std::string& error) {
  steps_.clear();
  next_ = 0;
  spans_.clear();
  file_ = fileName;
  // Every value is checked before it is read; this only turns a check we missed into a message.
  try {
    if (ParseSteps(text, fileName, error)) return true;
  } catch (const json::exception& e) {
    error = fileName + ": " + ParseProblem(e.what());
  }
  // ParseSteps appends step by step, so a mistake in step 5 leaves steps 0 to 4 behind; clearing
  // them makes a failed load play nothing rather than a part.
  steps_.clear();
  return false;
}

bool ScriptPlayer::ParseSteps(std::string_view text, const std::string& fileName, std::string& error) {
  json doc;
  JsonProblem problem;
  if (!ParseJsonText(text, doc, problem)) {
    error = fileName + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
    return false;
  }
  const json* list = nullptr;
  if (doc.is_array())
    list = &doc;
  else if (doc.is_object() && doc.contains("steps") && doc["steps"].is_array())
    list = &doc["steps"];
  if (!list) {
    error = fileName + ": expected an object with a \"steps\" list";
    return false;
  }

  for (size_t i = 0; i < list->size(); ++i) {
    const json& j = (*list)[i];
    const std::string where = fileName + ": step " + std::to_string(i);
    // Returns false so that a check can end with `return bad(...)`. The step number in the message
    // is the place in the file's list, counted from 0.
    auto bad = [&](const std::string& field, const std::string& what) {
      error = where + ": field \"" + field + "\": " + what;
      return false;
    };
    if (!j.is_object()) {
      error = where + ": expected an object";
      return false;
    }
    ScriptStep s;
    // Kept because sorting moves the steps: Where names this index in the log, while next_ and the
    // spans count places in the sorted list.
    s.index = static_cast<int>(i);
    if (!j.contains("do")) return bad("do", "missing (what the step does)");
    if (!j["do"].is_string()) return bad("do", "must be a text");
    const std::string kindName = j["do"].get<std::string>();
    const KindInfo* info = nullptr;
    for (const KindInfo& k : Kinds())
      if (kindName == k.name) info = &k;
    if (!info) {
      std::string names;
      for (const KindInfo& k : Kinds()) names += (names.empty() ? "" : ", ") + std::string(k.name);
      return bad("do", "unknown step \"" + kindName + "\" (" + names + ")");
    }
    s.kind = info->kind;
    // Refusing unknown fields turns a misspelt "untill" into an error instead of a key tap that
    // was meant as a hold.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "at" && it.key() != "do" && it.key() != "comment" && !info->fields.count(it.key()))
        return bad(it.key(), "is not used by a \"" + kindName + "\" step");

    // An absent optional field returns true and leaves `out` alone, so the caller's starting value
    // is the default. `out` keeps the double, which holds step times more finely than the float
    // used for the range check.
    auto number = [&](const char* field, bool required, double& out) {
      auto it = j.find(field);
      if (it == j.end()) {
        if (required) bad(field, "missing");
        return !required;
      }
      // Every number ends in a float somewhere: times, axis values, looks, settings.
      float f = 0;
      if (!it->is_number()) return bad(field, "must be a number");
      if (!JsonFloat(*it, f)) return bad(field, "must be a finite number within a float's range");
      out = it->get<double>();
      return true;
    };
    auto textField = [&](const char* field, bool required, std::string& out) {
      auto it = j.find(field);
      if (it == j.end()) {
        if (required) bad(field, "missing");
        return !required;
      }
      if (!it->is_string() || it->get<std::string>().empty()) return bad(field, "must be a non-empty text");
      out = it->get<std::string>();
      return true;
    };

    if (!number("at", true, s.at)) return false;
    if (s.at < 0) return bad("at", "must not be negative");
    if (j.contains("until")) {
      double u = 0;
      if (!number("until", true, u)) return false;
      // An `until` equal to `at` is allowed: such an axis or key is held for one frame, and such a
      // look is given whole at once.
      if (u < s.at) return bad("until", "must not be before \"at\" (" + Seconds(s.at) + ")");
      s.until = u;
    }

    switch (s.kind) {
      case ScriptStep::Kind::Axis: {
        if (!textField("axis", true, s.axis)) return false;
        if (s.axis != "Horizontal" && s.axis != "Vertical")
          return bad("axis", "unknown axis \"" + s.axis + "\" (Horizontal, Vertical; look with a \"look\" step)");
        double v = 0;
        if (!number("value", true, v)) return false;
        if (v < -1 || v > 1) return bad("value", "must be between -1 and 1");
        s.value = static_cast<float>(v);
        break;
      }
      case ScriptStep::Kind::Key: {
        std::string name;
        if (!textField("key", true, name)) return false;
        auto key = ParseKeyCode(name);
        if (!key) {
          std::string names;
          for (auto& n : KeyCodeNames()) names += (names.empty() ? "" : ", ") + n;
          return bad("key", "unknown key \"" + name + "\" (" + names + ")");
        }
        s.key = *key;
        break;
      }
      case ScriptStep::Kind::Look: {
        const bool degrees = j.contains("yaw") || j.contains("pitch");
        const bool units = j.contains("x") || j.contains("y");
        if (degrees == units)
          return bad(degrees ? "x" : "yaw", "give either yaw/pitch (degrees) or x/y (axis units)");
        double a = 0, b = 0;
        if (degrees) {
          // With the default of 2 degrees per unit, yaw 90 and pitch 30 become Mouse X 45 and
          // Mouse Y -15.
          double perUnit = 2;
          if (!number("yaw", false, a) || !number("pitch", false, b) || !number("degreesPerUnit", false, perUnit))
            return false;
          if (perUnit <= 0) return bad("degreesPerUnit", "must be above 0");
          float x = 0, y = 0;
          // Both inputs fit a float, but dividing by a small perUnit can overflow one: 1e38 /
          // 0.001 is 1e41.
          if (!JsonFloat(a / perUnit, x) || !JsonFloat(b / perUnit, y))
            return bad("degreesPerUnit", "turns the look beyond a float's range");
          // Turning right is +Mouse X; looking down (positive pitch) is -Mouse Y.
          s.look = Vec2(static_cast<float>(a / perUnit), static_cast<float>(-b / perUnit));
        } else {
          if (j.contains("degreesPerUnit")) return bad("degreesPerUnit", "goes with yaw/pitch only");
          if (!number("x", false, a) || !number("y", false, b)) return false;
          s.look = Vec2(static_cast<float>(a), static_cast<float>(b));
        }
        break;
      }
      case ScriptStep::Kind::Press:
        if (!textField("object", true, s.object)) return false;
        break;
      case ScriptStep::Kind::Call: {
        if (!textField("object", true, s.object) || !textField("operation", true, s.operation) ||
            !textField("component", false, s.component) || !textField("argObject", false, s.argObject))
          return false;
        // The JSON type picks the argument's type: 3 becomes an integer, 3.0 a float, true a
        // boolean. Integers are tested before is_number, which is true for them too.
        if (auto it = j.find("arg"); it != j.end()) {
          if (!s.argObject.empty()) return bad("arg", "give either arg or argObject");
          int i = 0;
          float f = 0;
          if (it->is_boolean())
            s.arg = it->get<bool>();
          else if (it->is_number_integer() || it->is_number_unsigned()) {
            if (!JsonInt32(*it, i)) return bad("arg", "must be a 32-bit integer");
            s.arg = i;
          } else if (it->is_number()) {
            if (!JsonFloat(*it, f)) return bad("arg", "must be a finite number within a float's range");
            s.arg = f;
          } else if (it->is_string())
            s.arg = it->get<std::string>();
          else
            return bad("arg", "must be a number, a boolean or a text");
        }
        break;
      }
      case ScriptStep::Kind::Place: {
        if (!textField("object", true, s.object)) return false;
        auto it = j.find("position");
        if (it == j.end() || !it->is_array() || it->size() != 3) return bad("position", "must be [x, y, z]");
        for (int k = 0; k < 3; ++k)
          if (!(*it)[static_cast<size_t>(k)].is_number() || !JsonFloat((*it)[static_cast<size_t>(k)], s.position[k]))
            return bad("position", "must be three finite numbers");
        if (j.contains("yaw")) {
          double yaw = 0;
          if (!number("yaw", true, yaw)) return false;
          s.yaw = static_cast<float>(yaw);
        }
        break;
      }
      case ScriptStep::Kind::Choose:
        // Begin subtracts 1 to get an index, so the lower limit of 1 keeps that from wrapping
        // round to a huge size_t.
        if (!j.contains("option") || !j["option"].is_number_integer() || j["option"].get<int64_t>() < 1 ||
            j["option"].get<int64_t>() > 100)
          return bad("option", "must be the number of an offered choice, from 1");
        s.option = static_cast<int>(j["option"].get<int64_t>());
        break;
      case ScriptStep::Kind::Set: {
        if (!textField("key", true, s.settingKey)) return false;
        // Counts the value fields: none or two both fail here, so the branches below can rely on
        // exactly one. Unlike with textField, the text may be empty.
        int given = static_cast<int>(j.contains("int")) + static_cast<int>(j.contains("float")) +
                    static_cast<int>(j.contains("text"));
        if (given != 1) return bad("int", "give exactly one of int, float, text");
        if (j.contains("int")) {
          int v = 0;
          if (!(j["int"].is_number_integer() || j["int"].is_number_unsigned()) || !JsonInt32(j["int"], v))
            return bad("int", "must be a 32-bit integer");
          s.setting = static_cast<int32_t>(v);
        } else if (j.contains("float")) {
          double f = 0;
          if (!number("float", true, f)) return false;
          s.setting = static_cast<float>(f);
        } else {
          if (!j["text"].is_string()) return bad("text", "must be a text");
          s.setting = j["text"].get<std::string>();
        }
        if (auto it = j.find("flush"); it != j.end()) {
          if (!it->is_boolean()) return bad("flush", "must be true or false");
          s.flush = it->get<bool>();
        }
        break;
      }
      case ScriptStep::Kind::TimeScale: {
        double v = 0;
        if (!number("value", true, v)) return false;
        if (v < 0) return bad("value", "must not be negative");
        s.value = static_cast<float>(v);
        break;
      }
      case ScriptStep::Kind::Log:
        if (!textField("text", true, s.text)) return false;
        break;
      case ScriptStep::Kind::Flush:
      case ScriptStep::Kind::Quit: break;
    }
    // RunDue opens a span for a step with `until`, but only these three kinds have something to
    // spread or undo by its end.
    if (s.until && s.kind != ScriptStep::Kind::Axis && s.kind != ScriptStep::Kind::Key &&
        s.kind != ScriptStep::Kind::Look)
      return bad("until", "is not used by a \"" + kindName + "\" step");
    steps_.push_back(std::move(s));
  }
  // Stable, so steps with the same time keep their order in the file: a place at 2 listed before a
  // press at 2 happens first.
  std::stable_sort(steps_.begin(), steps_.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  error.clear();
  return true;
}

// Step times count from this moment on the unscaled clock, so a timeScale step, even one with 0,
// does not shift the steps after it. With a null `input` the player is added to the engine only.
void ScriptPlayer::Install(TouchInput* input) {
  input_ = input;
  engine_->AddSystem(this);
  if (input_) input_->AddSource(this);
  start_ = engine_->time.unscaledTime;
  lastFrame_ = -1;
  installed_ = true;
}

// A running hold counts as unfinished; an axis set without `until` does not, as it has no span.
bool ScriptPlayer::finished() const { return next_ >= steps_.size() && spans_.empty(); }

void ScriptPlayer::Sample(const Time& time, InputSample& sample) {
  // The input layer may sample before this player's own turn in the input phase.
  RunDue();
  source_.Sample(time, sample);
}

std::string ScriptPlayer::Where(const ScriptStep& s) const {
  return "script " + file_ + " step " + std::to_string(s.index);
}

GameObject* ScriptPlayer::FindObject(const std::string& id) const {
  Scene& scene = engine_->scene();
  if (GameObject* o = scene.FindById(id)) return o;
  return scene.Find(id);
}

void ScriptPlayer::RunDue() {
  // Later calls in the same frame do nothing, so it does not matter who calls first. The frame is
  // noted before the steps run, so a step that leads back here does not start a second round.
  if (engine_->time.frameCount == lastFrame_) return;
  lastFrame_ = engine_->time.frameCount;
  const double now = engine_->time.unscaledTime - start_ + kEpsilon;

  // Holds end before new steps begin, so a hold until 2 and a press at 2 do not overlap.
  for (size_t i = 0; i < spans_.size();) {
    const ScriptStep& s = steps_[static_cast<size_t>(spans_[i].step)];
    if (s.kind == ScriptStep::Kind::Look) {
      const double length = *s.until - s.at;
      // f is the share of the look's time gone by and `done` the share already given, so each
      // frame adds the difference and the shares sum to the whole. A look from 1 to 3 stands at
      // 0.25 at time 1.5 and at 0.5 at time 2, which adds another 0.25. Clamping stops a late
      // frame from turning too far; a zero length gives everything at once.
      float f = length <= 0 ? 1.f : static_cast<float>(std::clamp((now - s.at) / length, 0.0, 1.0));
      source_.AddLook(s.look.x * (f - spans_[i].done), s.look.y * (f - spans_[i].done));
      spans_[i].done = f;
      if (f >= 1) {
        // `i` stays put after erasing, because the next span has moved into its place.
        spans_.erase(spans_.begin() + static_cast<long>(i));
        continue;
      }
    } else if (now >= *s.until) {
      End(s);
      spans_.erase(spans_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  while (next_ < steps_.size() && steps_[next_].at <= now) {
    const size_t i = next_++;
    Begin(steps_[i]);
    // The span is opened after the holds were ended above, so even a hold shorter than a frame
    // lasts until the next round.
    if (steps_[i].until) {
      spans_.push_back({static_cast<int>(i)});
      if (steps_[i].kind == ScriptStep::Kind::Look) {
        // The first share of the look is given this frame.
        const ScriptStep& s = steps_[i];
        const double length = *s.until - s.at;
        float f = length <= 0 ? 1.f : static_cast<float>(std::clamp((now - s.at) / length, 0.0, 1.0));
        source_.AddLook(s.look.x * f, s.look.y * f);
        spans_.back().done = f;
        if (f >= 1) spans_.pop_back();
      }
    }
  }
}

// A missing object or a failed action is logged as an error and does not stop the script. Each
// message begins with the file and the step's number there.
void ScriptPlayer::Begin(const ScriptStep& s) {
  const std::string where = Where(s);
  const std::string until = s.until ? " until " + Seconds(*s.until) : std::string();
  switch (s.kind) {
    case ScriptStep::Kind::Axis:
      source_.SetAxis(s.axis, s.value);
      Log::Info(where + ": axis " + s.axis + " = " + FormatSettingValue(s.value) + until);
      break;
    case ScriptStep::Kind::Key:
      if (s.until)
        source_.SetKey(s.key, true);
      else
        source_.TapKey(s.key);
      Log::Info(where + ": key " + std::string(KeyCodeName(s.key)) + (s.until ? " held" + until : " pressed"));
      break;
    case ScriptStep::Kind::Look:
      // With `until`, RunDue gives the look out in shares; adding it here too would turn twice.
      if (!s.until) source_.AddLook(s.look.x, s.look.y);
      Log::Info(where + ": look Mouse X " + FormatSettingValue(s.look.x) + ", Mouse Y " + FormatSettingValue(s.look.y) +
                until);
      break;
    case ScriptStep::Kind::Press: {
      GameObject* o = FindObject(s.object);
      if (!o) {
        Log::Error(where + ": press: no object \"" + s.object + "\"");
        break;
      }
      bool pressed = false;
      std::string error;
      // The pressButton hook, when set, replaces the plain "Press" operation; only the operation
      // can fill `error`, so the message below adds it only when present.
      if (pressButton)
        pressed = pressButton(*o);
      else
        pressed = InvokeOperation(*o, "", "Press", {}, &error);
      if (pressed)
        Log::Info(where + ": press " + s.object);
      else
        Log::Error(where + ": press " + s.object + ": the object cannot be pressed" + (error.empty() ? "" : " (" + error + ")"));
      break;
    }
    case ScriptStep::Kind::Call: {
      GameObject* o = FindObject(s.object);
      if (!o) {
        Log::Error(where + ": call: no object \"" + s.object + "\"");
        break;
      }
      EventArg arg = s.arg;
      // Loading lets through arg or argObject, not both, so nothing is lost by replacing `arg`.
      // The object is looked up now, so it may have been made after the script was loaded.
      if (!s.argObject.empty()) {
        GameObject* a = FindObject(s.argObject);
        if (!a) {
          Log::Error(where + ": call: no object \"" + s.argObject + "\" for argObject");
          break;
        }
        arg = ObjectRef(a);
      }
      std::string error;
      const std::string name = s.object + "." + (s.component.empty() ? "" : s.component + ".") + s.operation;
      if (InvokeOperation(*o, s.component, s.operation, arg, &error))
        Log::Info(where + ": call " + name);
      else
        Log::Error(where + ": call " + name + ": " + error);
      break;
    }
    case ScriptStep::Kind::Place: {
      GameObject* o = FindObject(s.object);
      if (!o) {
        Log::Error(where + ": place: no object \"" + s.object + "\"");
        break;
      }
      o->transform().SetPosition(s.position);
      // Without a yaw the object keeps the rotation it has; a given yaw replaces it whole, with no
      // pitch or roll.
      if (s.yaw) o->transform().SetRotation(math::Euler(Vec3(0, *s.yaw, 0)));
      Log::Info(where + ": place " + s.object + " at " + FormatSettingValue(s.position.x) + ", " +
                FormatSettingValue(s.position.y) + ", " + FormatSettingValue(s.position.z) +
                (s.yaw ? ", heading " + FormatSettingValue(*s.yaw) : std::string()));
      break;
    }
    case ScriptStep::Kind::Choose: {
      DialogueRuntime* dialogue = engine_->Get<DialogueRuntime>();
      const auto& choices = dialogue ? dialogue->shown().choices : std::vector<DialogueRuntime::Choice>{};
      const size_t index = static_cast<size_t>(s.option - 1);
      // Copied before Choose runs, so the log names the choice as it was offered. With no dialogue
      // the list is empty and so is the term.
      const std::string term = index < choices.size() ? choices[index].term : std::string();
      if (dialogue && dialogue->Choose(index))
        Log::Info(where + ": choose " + std::to_string(s.option) + " (" + term + ")");
      else
        Log::Error(where + ": choose " + std::to_string(s.option) + ": no conversation offers " +
                   (choices.empty() ? "a choice" : "that choice (it offers " + std::to_string(choices.size()) + ")"));
      break;
    }
    case ScriptStep::Kind::Set: {
      SettingsStore* store = engine_->Get<SettingsStore>();
      if (!store) {
        Log::Error(where + ": set " + s.settingKey + ": there is no settings store");
        break;
      }
      store->Set(s.settingKey, s.setting);
      std::string error;
      bool flushed = s.flush && store->Flush(&error);
      Log::Info(where + ": set " + s.settingKey + " = " + FormatSettingValue(s.setting) + (flushed ? ", flushed" : ""));
      if (s.flush && !flushed) Log::Error(where + ": flush failed: " + error);
      break;
    }
    case ScriptStep::Kind::Flush: {
      SettingsStore* store = engine_->Get<SettingsStore>();
      std::string error;
      if (!store)
        Log::Error(where + ": flush: there is no settings store");
      else if (store->Flush(&error))
        Log::Info(where + ": flush settings");
      else
        Log::Error(where + ": flush failed: " + error);
      break;
    }
    case ScriptStep::Kind::TimeScale:
      engine_->time.timeScale = s.value;
      Log::Info(where + ": time scale " + FormatSettingValue(s.value));
      break;
    case ScriptStep::Kind::Log: Log::Info(where + ": " + s.text); break;
    case ScriptStep::Kind::Quit:
      // Steps after this one that are already due still begin this frame, since RunDue's loop does
      // not stop for it.
      engine_->RequestQuit();
      Log::Info(where + ": quit");
      break;
  }
}

// Looks do not come here, as RunDue spreads them itself; an axis goes back to 0, not to a value it
// had before the hold.
void ScriptPlayer::End(const ScriptStep& s) {
  if (s.kind == ScriptStep::Kind::Axis) source_.SetAxis(s.axis, 0);
  if (s.kind == ScriptStep::Kind::Key) source_.SetKey(s.key, false);
}

}  // namespace murkel
