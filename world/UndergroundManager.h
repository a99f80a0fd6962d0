#pragma once
// The cellar: the door in the garage opens once the player has the cellar key, either found in the
// house this scene or unlocked for good on the unlock track ("UndergroundKey"). Down there the
// clock runs at half speed and the enemy stalks the cellar; coming up, it is reset.
#include "core/NightPlaces.h"
#include "world/LocationTransfer.h"

namespace murkel {

class UndergroundManager : public LocationTransfer, public NightCellarKey {
 public:
  static UndergroundManager* instance;

  bool playerHasKey = false;  // access granted for this scene
  ObjectRef undergroundTeleport;

  bool playerInUnderground() const { return playerInUnderground_; }
  bool PlayerHasCellarKey() const override { return playerHasKey; }
  void TeleportToUnderground() { StartTransfer(undergroundTeleport, true); }
  void TeleportFromUnderground() { StartTransfer(undergroundTeleport, false); }

  void Interaction() override;
  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 protected:
  void SetInside(bool inside) override { playerInUnderground_ = inside; }
  const ObjectRef& destination() const override { return undergroundTeleport; }
  void Announce(bool entering) override;

 private:
  bool playerInUnderground_ = false;
};

// Both sides of the cellar door pass a use on to the manager.
class UndegroundObject : public Component {
 public:
  void Interaction() override;
  void Fields(FieldVisitor&) override {}
  void Operations(OperationBinder& b) override;
};

// The cellar key lying in the house: taking it opens the cellar door for this scene. The night
// lays it out again from night 10 on while the cellar manager does not know the player has it.
class UndergroundKey : public Component {
 public:
  void Interaction() override;
  void Fields(FieldVisitor&) override {}
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
