#pragma once
// What an item needs of the microwave to go into it: the spot items sit on inside, and the item
// it holds with that item's code. The microwave derives from this; an item finds the scene's one.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/CarriedItem.h"

namespace murkel {

class ItemMicrowave : public Component {
 public:
  ObjectRef microwavingPosition;  // the turntable: items inside are its children
  Ref<CarriedItem> currentItem;
  std::string currentItemCode;
};

}  // namespace murkel
