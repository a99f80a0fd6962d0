/*
 * Fills a dropdown with the engine's quality level names and writes the picked index back to the
 * engine.
 */
#include "core/QualityDropdown.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace murkel {

void QualityDropdown::Start() {
  Dropdown* dropdown = qualityDropdown.Get();
  if (!dropdown) return;
  // Cleared first, so that a dropdown index is also an index into qualityLevelNames.
  dropdown->ClearOptions();
  dropdown->AddOptions(engine().qualityLevelNames);
  // Set silently, so showing the current level does not count as a choice.
  dropdown->SetValueWithoutNotify(engine().qualityLevel);
  dropdown->RefreshShownValue();
  Ref<Dropdown> ref(dropdown);
  dropdown->onValueChanged.AddListener([this, ref] {
    if (Dropdown* d = ref.Get()) {
      engine().qualityLevel = d->value();
      Log::Info("Quality level: " + engine().qualityLevelNames[static_cast<size_t>(d->value())]);
    }
  });
}

void QualityDropdown::Fields(FieldVisitor& v) { v("qualityDropdown", qualityDropdown); }

}  // namespace murkel
