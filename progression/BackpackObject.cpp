/*
 * Fills a row's widgets from an item and passes its taps to the BackpackSystem; a widget that is
 * not set is skipped.
 */
#include "progression/BackpackObject.h"

#include "platform/core/GameObject.h"
#include "platform/services/Localizer.h"
#include "progression/BackpackSystem.h"

namespace murkel {

namespace {
// A key without a translation is shown itself, so the row is not left blank.
std::string TranslatedOrKey(const std::string& key) {
  std::string text = Localize(key);
  return text.empty() ? key : text;
}
}  // namespace

void BackpackObject::Setup(std::shared_ptr<UnlockableItemSO> item, BackpackSystem* system) {
  item_ = std::move(item);
  system_ = system;
  if (!item_) return;
  if (Image* image = itemImage.Get(); image && item_->icon) image->SetSprite(item_->icon);
  if (Text* t = itemText.Get()) t->SetText(TranslatedOrKey(item_->id));
  if (Text* t = descriptionText.Get()) t->SetText(TranslatedOrKey(item_->description));
  if (Button* b = itemButton.Get()) {
    // Needed if Setup runs twice on a row: two listeners would call ActivateLocator twice per tap,
    // and the second call would put the locator out again.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { OnItemClicked(); });
  }
}

void BackpackObject::OnItemClicked() {
  if (BackpackSystem* system = system_.Get(); system && item_) system->ActivateLocator(item_->id);
}

void BackpackObject::Fields(FieldVisitor& v) {
  v("itemImage", itemImage);
  v("itemText", itemText);
  v("descriptionText", descriptionText);
  v("itemButton", itemButton);
}

}  // namespace murkel
