#pragma once
// An animation state machine as the game drives it: named parameters (bool, int, float,
// trigger) and named states. No clips play headless; what the parameters and states are at any
// moment is what a drawing backend (and a test) reads.
//
// A scene may declare the parameters and states; then setting an undeclared parameter, or one of
// another type, or playing an unknown state logs a warning naming the object and is ignored.
// An animator that declares no parameters accepts any name (created by its first write).
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace murkel {

class Animator : public Component {
 public:
  enum class ParameterType { Bool, Int, Float, Trigger };

  std::vector<std::string> boolParameters;
  std::vector<std::string> intParameters;
  std::vector<std::string> floatParameters;
  std::vector<std::string> triggerParameters;
  std::vector<std::string> states;  // the first is the default state
  float speed = 1;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  // A trigger stays set until ResetTrigger clears it (no transitions run to consume it).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // How often the trigger has been set since the animator woke (tests ask what was signalled).
  int TriggerCount(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Enters a state at once; `normalizedTime` is where in it to start.
  void Play(const std::string& state, float normalizedTime = 0);
  const std::string& currentState() const { return currentState_; }
  bool IsInState(const std::string& state) const { return currentState_ == state; }
  // Game time at which the current state was entered.
  double stateEnteredAt() const { return stateEnteredAt_; }

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  struct Parameter {
    std::string name;
    ParameterType type;
    float value = 0;  // bools, ints and triggers are stored as numbers
    int triggerCount = 0;
  };
  Parameter* Find(const std::string& name, ParameterType type, bool create);
  const Parameter* Find(const std::string& name) const;
  bool declared() const;
  std::vector<Parameter> parameters_;
  std::string currentState_;
  double stateEnteredAt_ = 0;
};

}  // namespace murkel
