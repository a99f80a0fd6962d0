#pragma once
// A second advertising manager of the same kind, with an instance of its own; nothing in the game
// asks it for advertisements.
#include "ads/AdManager.h"

namespace murkel {

class NewAdSystem : public AdManager {
 public:
  static NewAdSystem* instance;

 protected:
  bool ClaimInstance() override { return Claim(instance, this); }
  void ReleaseInstance() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace murkel
