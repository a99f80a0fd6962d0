#pragma once
// What the player (and the microwave) hold: a carryable item as far as its holders need to know
// it. ItemObject is the one implementation; the controller asks it to drop itself, to be thrown or
// to go into the microwave, and the microwave's spot takes it out again with PickUp.
#include "core/NightItems.h"

namespace murkel {

class CarriedItem : public NightItem {
 public:
  virtual bool IsBasketBall() const = 0;
  virtual void PickUp() = 0;
  virtual void Drop() = 0;
  virtual void ThrowBasketBall() = 0;
  virtual void MoveToMicrowave() = 0;
  // Out of play for good (the bomb used at the caves).
  virtual void Remove() = 0;
};

}  // namespace murkel
