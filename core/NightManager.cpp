/*
 * Builds the grid of night buttons from the saved progress and keeps track of the chosen night.
 * Start reads the settings, empties the container and clones the template once per night; a click
 * on a clone comes back through SelectNight, which saves the choice, recolours the buttons and
 * updates the menu's label. The button list is in night order, with index 0 standing for night 1.
 */
#include "core/NightManager.h"

#include <algorithm>

#include "core/Menu.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/RectTransform.h"

namespace murkel {

void NightManager::Start() {
  auto* store = engine().Get<SettingsStore>();
  selectedNight_ = store ? store->GetInt(SaveKeys::MaxReachedNight, 1) : 1;
  // SelectNight overwrites MaxReachedNight with the choice, so the highest night is kept apart and
  // only raised here. After reaching 7 and choosing 3, the next start finds 7 saved, leaves it and
  // still offers seven buttons.
  if (store && store->GetInt(SaveKeys::SavedMaxNight, 1) < selectedNight_) {
    store->SetInt(SaveKeys::SavedMaxNight, selectedNight_);
    store->Flush();
  }
  maxSavedNight_ = store ? store->GetInt(SaveKeys::SavedMaxNight, 1) : 1;

  GameObject* parent = buttonParent_.Get();
  GameObject* button = nightButtonTemplate_.Get();
  if (!parent || !button) {
    Log::Warning("NightManager on '" + gameObject().name + "': no " +
                 (parent ? "nightButtonTemplate" : "buttonParent") + " is set, so no night can be chosen");
    return;
  }
  for (Transform* child : parent->transform().children()) scene().Destroy(child->gameObject());
  spawnedButtons_.clear();
  // Many nights: the grid shrinks to keep every button inside the container.
  const int perRow = columns > 0 ? columns : 1;
  // Rounds up: 23 nights at 10 per row give (23 + 9) / 10 = 3 rows.
  const int rows = (maxSavedNight_ + perRow - 1) / perRow;
  float shrink = 1;
  // Three rows of 120 in a container 240 high give 240 / 360, about 0.67; the cap of 1 keeps a
  // short grid from growing.
  if (auto* area = parent->GetComponent<RectTransform>(); area && rows > 0 && cellSize.y > 0)
    shrink = std::min(1.f, area->rect().height / (static_cast<float>(rows) * cellSize.y));
  for (int night = 1; night <= maxSavedNight_; ++night) {
    GameObject& copy = scene().Instantiate(*button, &parent->transform());
    copy.name = "Night " + std::to_string(night);
    auto* nightButton = copy.GetComponent<NightButton>();
    if (!nightButton) {
      Log::Error("NightManager: the night button template '" + button->name + "' has no NightButton");
      return;
    }
    if (auto* r = copy.GetComponent<RectTransform>()) {
      // Night 12 has index 11, so column 1 and row 1: with the default cells it stands at (160,
      // -120) before shrinking.
      const int index = night - 1;
      r->anchoredPosition = Vec2(static_cast<float>(index % perRow) * cellSize.x,
                                 -static_cast<float>(index / perRow) * cellSize.y) * shrink;
      r->sizeDelta *= shrink;
    }
    nightButton->Initialize(this, night, unselectedColor_, selectedColor_);
    spawnedButtons_.emplace_back(nightButton);
  }
  ShowSelection();
}

void NightManager::ShowSelection() {
  for (size_t i = 0; i < spawnedButtons_.size(); ++i)
    if (NightButton* b = spawnedButtons_[i].Get()) b->SetSelected(static_cast<int>(i) + 1 == selectedNight_);
}

void NightManager::SelectNight(int night) {
  selectedNight_ = night;
  if (auto* store = engine().Get<SettingsStore>()) {
    // The menu's night label reads this key, so it has to be stored before the label is updated
    // below.
    store->SetInt(SaveKeys::MaxReachedNight, night);
    store->Flush();
  }
  ShowSelection();
  if (Menu::instance) Menu::instance->UpdateMaxNightText();
}

void NightManager::Fields(FieldVisitor& v) {
  v("nightButtonTemplate", nightButtonTemplate_);
  v("buttonParent", buttonParent_);
  v("unselectedColor", unselectedColor_);
  v("selectedColor", selectedColor_);
  v("columns", columns);
  v("cellSize", cellSize);
}

void NightManager::Operations(OperationBinder& b) {
  b("SelectNight", [this](int night) { SelectNight(night); });
}

}  // namespace murkel
