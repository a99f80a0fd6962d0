#pragma once
// What the player can hold in the hand. The controller only needs to know whether the item is a
// basketball and to ask it to drop itself, to be thrown or to go into the microwave; the item
// component itself decides how.
#include "platform/core/Component.h"

namespace murkel {

class CarriedItem : public Component {
 public:
  virtual bool IsBasketBall() const = 0;
  virtual void Drop() = 0;
  virtual void ThrowBasketBall() = 0;
  virtual void MoveToMicrowave() = 0;
};

}  // namespace murkel
