#pragma once
// The caves behind the cellar: the passage is blocked by rubble until the player blows it open with
// a bomb (carried, or unlocked for good on the unlock track). The blast takes 5 s, throws a player
// who stands near away from it and clears the rubble for the rest of the scene. In the caves the
// clock runs at a third of its speed; leaving them goes back to the cellar, not to the house.
#include <vector>

#include "platform/physics/CharacterController.h"
#include "world/LocationTransfer.h"

namespace murkel {

class CaveManager : public LocationTransfer {
 public:
  static CaveManager* instance;

  ObjectRef caveTeleport;
  ObjectRef bombExplode;               // the explosion effect
  std::vector<ObjectRef> toDeactivate;  // what blocks the passage
  bool exploded = false;                // the passage is open

  bool playerInCave() const { return playerInCave_; }
  void TeleportToUnderground() { StartTransfer(caveTeleport, true); }
  void TeleportFromUnderground() { StartTransfer(caveTeleport, false); }
  void Explode();
  bool GetPlayerHasBomb();

  void Interaction() override;
  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 protected:
  void SetInside(bool inside) override { playerInCave_ = inside; }
  const ObjectRef& destination() const override { return caveTeleport; }
  void Announce(bool entering) override;

 private:
  Routine ExplodeRoutine();
  Routine PushRoutine(Ref<CharacterController> controller, Vec3 direction);

  bool playerInCave_ = false;
  bool exploding = false;
};

class CaveObject : public Component {
 public:
  void Interaction() override;
  void Fields(FieldVisitor&) override {}
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
