/*
 * Switches each code object on or off by comparing the stored night with that code's first night.
 */
#include "core/CodeUnlocker.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

void CodeUnlocker::CheckCode() {
  auto* store = engine().Get<SettingsStore>();
  // Without a store or a saved night this is night 1, which hides the codes.
  const int night = store ? store->GetInt(SaveKeys::Night, 1) : 1;
  // The bounds are inclusive and add up: night 41 shows code1 and code2 but not code3.
  const struct {
    const ObjectRef& code;
    int fromNight;
  } codes[] = {{code1, 21}, {code2, 41}, {code3, 61}};
  for (const auto& c : codes)
    if (GameObject* o = c.code.Get()) o->SetActive(night >= c.fromNight);
}

void CodeUnlocker::Fields(FieldVisitor& v) {
  v("code1", code1);
  v("code2", code2);
  v("code3", code3);
}

void CodeUnlocker::Operations(OperationBinder& b) { b("CheckCode", [this] { CheckCode(); }); }

}  // namespace murkel
