/*
 * Calls component operations by name, and sends events to configured actions and then to
 * listeners. A component presents its operations to an OperationBinder in Operations(); a binder
 * without an argument only records the kind of the operation it finds, while one with an argument
 * calls it. A successful invocation therefore makes a probing pass and then a calling pass.
 * Failures come back as text, which SceneEvent logs before it goes on to the next action.
 */
#include "platform/core/SceneEvent.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace murkel {

// Worded to complete the error message "operation 'x' takes ...".
std::string_view ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Float: return "a number";
    case ArgKind::Int: return "an integer";
    case ArgKind::Bool: return "a boolean";
    case ArgKind::Text: return "a text";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

namespace {
bool AsFloat(const EventArg& a, float& out) {
  if (auto* f = std::get_if<float>(&a)) return out = *f, true;
  if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
  return false;
}
// Fractions are cut off toward zero: 2.9 becomes 2 and -2.9 becomes -2.
bool AsInt(const EventArg& a, int& out) {
  if (auto* i = std::get_if<int>(&a)) return out = *i, true;
  if (auto* f = std::get_if<float>(&a)) return out = static_cast<int>(*f), true;
  return false;
}
}  // namespace

// A null arg_ marks a probe. An empty argument is still a call, so an operation without parameters
// runs on it.
void OperationBinder::Dispatch(const std::function<void()>& f) {
  kind_ = ArgKind::None;
  if (arg_) f();
}
void OperationBinder::Dispatch(const std::function<void(float)>& f) {
  kind_ = ArgKind::Float;
  float v = 0;
  if (arg_ && AsFloat(*arg_, v)) f(v);
}
void OperationBinder::Dispatch(const std::function<void(int)>& f) {
  kind_ = ArgKind::Int;
  int v = 0;
  if (arg_ && AsInt(*arg_, v)) f(v);
}
void OperationBinder::Dispatch(const std::function<void(bool)>& f) {
  kind_ = ArgKind::Bool;
  if (arg_)
    if (auto* b = std::get_if<bool>(arg_)) f(*b);
}
void OperationBinder::Dispatch(const std::function<void(std::string)>& f) {
  kind_ = ArgKind::Text;
  if (arg_)
    if (auto* s = std::get_if<std::string>(arg_)) f(*s);
}
void OperationBinder::Dispatch(const std::function<void(const std::string&)>& f) {
  kind_ = ArgKind::Text;
  if (arg_)
    if (auto* s = std::get_if<std::string>(arg_)) f(*s);
}
// The operation receives null when the referenced object is gone, so it has to handle that.
void OperationBinder::Dispatch(const std::function<void(GameObject*)>& f) {
  kind_ = ArgKind::Object;
  if (arg_)
    if (auto* r = std::get_if<ObjectRef>(arg_)) f(r->Get());
}

// Has to agree with the Dispatch overloads: a type accepted here but not there would make
// InvokeOperation return true without calling anything.
static bool ArgFits(ArgKind k, const EventArg& a) {
  switch (k) {
    case ArgKind::None: return true;  // an extra value is ignored
    case ArgKind::Float:
    case ArgKind::Int: return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
    case ArgKind::Bool: return std::holds_alternative<bool>(a);
    case ArgKind::Text: return std::holds_alternative<std::string>(a);
    case ArgKind::Object: return std::holds_alternative<ObjectRef>(a);
  }
  return false;
}

// An empty component name matches any component, and the first one with the operation wins. kind
// is written only on success.
static Component* FindOperation(GameObject& target, std::string_view component, std::string_view operation,
                                ArgKind& kind) {
  for (auto& c : target.components()) {
    if (!component.empty() && c->typeName() != component) continue;
    OperationBinder probe(operation, nullptr);
    c->Operations(probe);
    if (probe.found()) {
      kind = probe.kind();
      return c.get();
    }
  }
  return nullptr;
}

bool CheckOperation(GameObject& target, std::string_view component, std::string_view operation, const EventArg& arg,
                    std::string& error) {
  ArgKind kind;
  Component* c = FindOperation(target, component, operation, kind);
  if (!c) {
    error = "object '" + target.name + "' has no operation '" +
            (component.empty() ? std::string() : std::string(component) + ".") + std::string(operation) + "'";
    return false;
  }
  // An empty argument passes for every kind, since the event's value can fill it in later.
  // InvokeOperation is stricter: a number operation given nothing fails there.
  if (!std::holds_alternative<std::monostate>(arg) && !ArgFits(kind, arg)) {
    error = "operation '" + std::string(operation) + "' takes " + std::string(ArgKindName(kind));
    return false;
  }
  return true;
}

bool InvokeOperation(GameObject& target, std::string_view component, std::string_view operation, const EventArg& arg,
                     std::string* error) {
  ArgKind kind;
  Component* c = FindOperation(target, component, operation, kind);
  if (!c) {
    // Called only for its message, so the second lookup costs nothing on the successful path.
    if (error) CheckOperation(target, component, operation, arg, *error);
    return false;
  }
  if (kind != ArgKind::None && !ArgFits(kind, arg)) {
    if (error) *error = "operation '" + std::string(operation) + "' takes " + std::string(ArgKindName(kind));
    return false;
  }
  OperationBinder call(operation, &arg);
  c->Operations(call);
  return true;
}

// Returns the id that RemoveListener needs. Ids count up rather than being positions, so removing
// one listener leaves the others' ids valid.
int SceneEvent::AddListener(std::function<void()> listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}
void SceneEvent::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                   listeners_.end());
}
void SceneEvent::RemoveAllListeners() { listeners_.clear(); }

void SceneEvent::Invoke(const EventArg& value) {
  // Copies: an action may change this event (a button that rebinds itself).
  auto actions_copy = actions;
  for (auto& a : actions_copy) {
    GameObject* target = a.target.Get();
    if (!target) {
      Log::Warning("event action '" + a.operation + "' skipped: its target is gone");
      continue;
    }
    // An argument stored with the action wins over the event's value: with 5 stored and 8 passed
    // in, the operation gets 5.
    const EventArg& arg = std::holds_alternative<std::monostate>(a.argument) ? value : a.argument;
    std::string error;
    if (!InvokeOperation(*target, a.component, a.operation, arg, &error)) Log::Warning("event action skipped: " + error);
  }
  // Copied after the actions have run, so a listener added by an action is called this time too.
  // One removed by an earlier listener is still called.
  auto listeners_copy = listeners_;
  for (auto& [id, fn] : listeners_copy) {
    (void)id;
    fn();
  }
}

}  // namespace murkel
