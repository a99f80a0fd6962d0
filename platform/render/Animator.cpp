/*
 * Keeps a table of named, typed parameters and the name of one current state. Awake fills the
 * table from the declared lists; setters then use the typed Find, which may create an entry or log
 * a warning, while getters use the const Find, which does neither. A getter asked for a missing
 * name or the wrong type quietly answers false or zero.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

namespace {
const char* TypeName(Animator::ParameterType t) {
  switch (t) {
    case Animator::ParameterType::Bool: return "bool";
    case Animator::ParameterType::Int: return "int";
    case Animator::ParameterType::Float: return "float";
    case Animator::ParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// One declared name of any type stops creation on write for all types: with only a bool list
// filled, SetFloat on a new name warns. The states list does not count here, since Play checks it
// separately.
bool Animator::declared() const {
  return !boolParameters.empty() || !intParameters.empty() || !floatParameters.empty() || !triggerParameters.empty();
}

void Animator::Awake() {
  // Names already in the table are skipped, so a name is unique across types and the first list
  // wins: one listed as both bool and float becomes a bool.
  auto declare = [this](const std::vector<std::string>& names, ParameterType type) {
    for (auto& n : names)
      if (!Find(n)) parameters_.push_back({n, type});
  };
  declare(boolParameters, ParameterType::Bool);
  declare(intParameters, ParameterType::Int);
  declare(floatParameters, ParameterType::Float);
  declare(triggerParameters, ParameterType::Trigger);
  if (!states.empty()) {
    currentState_ = states.front();
    stateEnteredAt_ = engine().time.time;
  }
}

// The name is matched before the type, so a mismatch warns and gives nullptr instead of adding a
// second entry. The pointer aims into parameters_, and a later push_back may move the elements, so
// use it at once and do not store it.
Animator::Parameter* Animator::Find(const std::string& name, ParameterType type, bool create) {
  for (Parameter& p : parameters_)
    if (p.name == name) {
      if (p.type == type) return &p;
      Log::Warning("Animator on " + gameObject().name + ": parameter \"" + name + "\" is a " + TypeName(p.type) +
                   ", not a " + TypeName(type));
      return nullptr;
    }
  if (create && !declared()) {
    parameters_.push_back({name, type});
    return &parameters_.back();
  }
  if (create) Log::Warning("Animator on " + gameObject().name + ": parameter \"" + name + "\" does not exist");
  return nullptr;
}

const Animator::Parameter* Animator::Find(const std::string& name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Parameter* p = Find(name, ParameterType::Bool, true)) p->value = value ? 1.f : 0.f;
}
bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = Find(name);
  return p && p->type == ParameterType::Bool && p->value != 0.f;
}
void Animator::SetInteger(const std::string& name, int value) {
  // Stored as a float, so whole numbers up to 16777216 in magnitude read back exactly.
  if (Parameter* p = Find(name, ParameterType::Int, true)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  const Parameter* p = Find(name);
  return p && p->type == ParameterType::Int ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Parameter* p = Find(name, ParameterType::Float, true)) p->value = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Parameter* p = Find(name);
  return p && p->type == ParameterType::Float ? p->value : 0.f;
}
void Animator::SetTrigger(const std::string& name) {
  if (Parameter* p = Find(name, ParameterType::Trigger, true)) {
    // The flag and the count are separate: two calls leave the value at 1 and the count at 2, and
    // ResetTrigger then clears the value but keeps the count.
    p->value = 1.f;
    ++p->triggerCount;
  }
}
void Animator::ResetTrigger(const std::string& name) {
  // Passing true means that, on an animator without declarations, resetting an unknown trigger
  // also creates it, and HasParameter then finds it.
  if (Parameter* p = Find(name, ParameterType::Trigger, true)) p->value = 0.f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
  const Parameter* p = Find(name);
  return p && p->type == ParameterType::Trigger && p->value != 0.f;
}
int Animator::TriggerCount(const std::string& name) const {
  const Parameter* p = Find(name);
  return p && p->type == ParameterType::Trigger ? p->triggerCount : 0;
}
bool Animator::HasParameter(const std::string& name) const { return Find(name) != nullptr; }

void Animator::Play(const std::string& state, float) {
  // An empty states list accepts any name. The start time is left unnamed because nothing here
  // uses it.
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    Log::Warning("Animator on " + gameObject().name + ": no state named \"" + state + "\"");
    return;
  }
  // Playing the state that is already current is not skipped; it restarts the entry time.
  currentState_ = state;
  stateEnteredAt_ = engine().time.time;
}

void Animator::Fields(FieldVisitor& v) {
  v("boolParameters", boolParameters);
  v("intParameters", intParameters);
  v("floatParameters", floatParameters);
  v("triggerParameters", triggerParameters);
  v("states", states);
  v("speed", speed);
}

void Animator::Operations(OperationBinder& b) {
  b("SetTrigger", [this](const std::string& n) { SetTrigger(n); });
  b("ResetTrigger", [this](const std::string& n) { ResetTrigger(n); });
  b("Play", [this](const std::string& s) { Play(s); });
}

}  // namespace murkel
