/*
 * Fills the dropdown with the localizer's language names at start, then hands each later choice
 * back to the localizer by name and refreshes the labels in the scene.
 */
#include "core/LanguageDropdown.h"

#include <algorithm>

#include "core/LocalizedLabel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"

namespace murkel {

void LanguageDropdown::Start() {
  Dropdown* dropdown = languageDropdown.Get();
  auto* localizer = engine().Get<Localizer>();
  if (!dropdown || !localizer) return;
  std::vector<std::string> names = localizer->LanguageNames();
  dropdown->ClearOptions();
  dropdown->AddOptions(names);
  auto current = std::find(names.begin(), names.end(), localizer->CurrentLanguage());
  // Setting the value without notifying keeps the display of the current language from counting as
  // a choice. A current language missing from the list shows entry 0.
  dropdown->SetValueWithoutNotify(current == names.end() ? 0 : static_cast<int>(current - names.begin()));
  dropdown->RefreshShownValue();
  Ref<Dropdown> ref(dropdown);
  dropdown->onValueChanged.AddListener([this, ref] {
    Dropdown* d = ref.Get();
    auto* loc = engine().Get<Localizer>();
    // The index is checked against the options present at the moment of the change, because it is
    // used to read the name.
    if (!d || !loc || d->value() < 0 || d->value() >= static_cast<int>(d->options.size())) return;
    const std::string& name = d->options[static_cast<size_t>(d->value())];
    // When the localizer refuses the name, the labels are left as they are.
    if (!loc->SetCurrentLanguage(name)) return;
    Log::Info("Language: " + name);
    // The captions on screen now follow at once; everything else translates when next shown.
    for (LocalizedLabel* label : scene().FindObjectsOfType<LocalizedLabel>()) label->Refresh();
  });
}

void LanguageDropdown::Fields(FieldVisitor& v) { v("languageDropdown", languageDropdown); }

}  // namespace murkel
