#pragma once
// One row of the backpack: an unlocked item's icon, name and description; tapping it switches on
// the item's locator in the house.
#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/UnlockableItemSO.h"

namespace murkel {

class BackpackSystem;

class BackpackObject : public Component {
 public:
  Ref<Image> itemImage;
  Ref<Text> itemText;
  Ref<Text> descriptionText;
  Ref<Button> itemButton;

  void Setup(std::shared_ptr<UnlockableItemSO> item, BackpackSystem* system);
  const UnlockableItemSO* item() const { return item_.get(); }

  void Fields(FieldVisitor& v) override;

 private:
  void OnItemClicked();
  std::shared_ptr<UnlockableItemSO> item_;
  Ref<BackpackSystem> system_;
};

}  // namespace murkel
