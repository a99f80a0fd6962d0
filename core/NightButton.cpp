/*
 * Runs one button of the night selector. The manager hands it a night and two colours, a click
 * reports that night back to the manager, and the manager answers through SetSelected, which
 * recolours the image.
 */
#include "core/NightButton.h"

#include "core/NightManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"

namespace murkel {

void NightButton::Initialize(NightManager* manager, int night, Color unselected, Color selected) {
  manager_ = manager;
  nightNumber_ = night;
  unselectedColor_ = unselected;
  selectedColor_ = selected;
  if (Text* label = nightText_.Get()) label->SetText(Localize("Night") + std::to_string(night));
  if (auto* button = gameObject().GetComponent<Button>()) {
    button->onClick.RemoveAllListeners();
    // Listeners and actions are both emptied before the handler is added, so calling Initialize
    // again does not make one click select twice.
    button->onClick.actions.clear();
    button->onClick.AddListener([this] { OnButtonClicked(); });
  }
  SetSelected(false);
}

void NightButton::SetSelected(bool selected) {
  isSelected_ = selected;
  if (Image* image = buttonImage_.Get()) image->color = selected ? selectedColor_ : unselectedColor_;
}

void NightButton::OnButtonClicked() {
  // A click does nothing once the manager is gone.
  if (NightManager* manager = manager_.Get()) manager->SelectNight(nightNumber_);
}

void NightButton::Fields(FieldVisitor& v) {
  v("buttonImage", buttonImage_);
  v("nightText", nightText_);
}

void NightButton::Operations(OperationBinder& b) {
  b("OnButtonClicked", [this] { OnButtonClicked(); });
}

}  // namespace murkel
