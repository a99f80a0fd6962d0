/*
 * Connects a component to the scene and scheduler behind its object, and turns C++ type names into
 * readable ones. Nearly everything is reached through gameObject_, so these calls need a component
 * that is already attached to an object.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace murkel {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The ABI allocates the demangled text with malloc, so it is copied before the free. On failure
  // the raw name is used, and freeing a null pointer does nothing.
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : type.name();
  std::free(d);
  // Drop our namespace: messages name game types as designers know them.
  for (const char* ns : {"murkel::"}) {
    size_t p;
    while ((p = out.find(ns)) != std::string::npos) out.erase(p, std::char_traits<char>::length(ns));
  }
  return out;
}

Component::~Component() = default;

Scene& Component::scene() const { return gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy() && !pendingDestroy_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or under an inactive object, only the flag changes and the scene is not told.
  if (!gameObject_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    scene().EnableComponent(this);
  else
    scene().DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Only the object's activity counts here: a disabled component may still start routines.
  if (!gameObject_->activeInHierarchy() || pendingDestroy_) {
    Log::Warning("routine not started: '" + gameObject_->name + "' is inactive");
    return {};
  }
  return engine().scheduler().Start(std::move(routine), this);
}

void Component::StopAllRoutines() { engine().scheduler().StopAll(this); }

}  // namespace murkel
