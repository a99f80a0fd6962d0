#pragma once
// Scene events: ordered lists of calls, bound in scene files to public operations of components
// ("on press: PauseMenu.Resume"), plus listeners added in code. Components list the operations
// events may call in `Operations(OperationBinder&)`.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/GameObject.h"

namespace murkel {

using EventArg = std::variant<std::monostate, float, int, bool, std::string, ObjectRef>;
enum class ArgKind { None, Float, Int, Bool, Text, Object };
std::string_view ArgKindName(ArgKind k);

class OperationBinder {
 public:
  // Looks for the operation `wanted`; with `arg` set it is called, otherwise only found.
  OperationBinder(std::string_view wanted, const EventArg* arg) : wanted_(wanted), arg_(arg) {}

  template <class F>
  void operator()(std::string_view name, F&& f) {
    if (found_ || name != wanted_) return;
    found_ = true;
    Dispatch(std::function{std::forward<F>(f)});
  }
  bool found() const { return found_; }
  ArgKind kind() const { return kind_; }

 private:
  void Dispatch(const std::function<void()>& f);
  void Dispatch(const std::function<void(float)>& f);
  void Dispatch(const std::function<void(int)>& f);
  void Dispatch(const std::function<void(bool)>& f);
  void Dispatch(const std::function<void(std::string)>& f);
  void Dispatch(const std::function<void(const std::string&)>& f);
  void Dispatch(const std::function<void(GameObject*)>& f);
  std::string_view wanted_;
  const EventArg* arg_;
  bool found_ = false;
  ArgKind kind_ = ArgKind::None;
};

// Calls `operation` on the component of `target` named `component` (or on the first component
// that has the operation when `component` is empty). False with `error` set when nothing fits.
bool InvokeOperation(GameObject& target, std::string_view component, std::string_view operation,
                     const EventArg& arg, std::string* error = nullptr);
// Checks that the operation exists and takes `arg`; used when scenes and scripts are read.
bool CheckOperation(GameObject& target, std::string_view component, std::string_view operation,
                    const EventArg& arg, std::string& error);

class SceneEvent {
 public:
  struct Action {
    ObjectRef target;
    std::string component;  // may be empty: the first component that has the operation
    std::string operation;
    EventArg argument;      // monostate: the value the event is invoked with, if any
  };
  std::vector<Action> actions;

  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t listenerCount() const { return listeners_.size(); }
  // Runs the scene's actions in order, then the listeners; `value` goes to actions without an
  // argument of their own (a slider's new value).
  void Invoke(const EventArg& value = {});

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

}  // namespace murkel
