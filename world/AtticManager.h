#pragma once
// The attic: the hatch in the hallway's ceiling takes the player up once the attic key is unlocked
// (the unlock track's "AtticKey"), and the hatch in the attic's floor brings them down. Up there
// the night's clock runs at half speed and the enemy stalks the attic; coming down, it is reset.
#include "world/LocationTransfer.h"

namespace murkel {

class AtticManager : public LocationTransfer {
 public:
  static AtticManager* instance;

  bool playerHasKey = false;  // access granted for this scene
  ObjectRef atticTeleport;

  bool playerInAttic() const { return playerInAttic_; }
  void TeleportToAttic() { StartTransfer(atticTeleport, true); }
  void TeleportFromAttic() { StartTransfer(atticTeleport, false); }

  void Interaction() override;
  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 protected:
  void SetInside(bool inside) override { playerInAttic_ = inside; }
  const ObjectRef& destination() const override { return atticTeleport; }
  void Announce(bool entering) override;

 private:
  bool playerInAttic_ = false;
};

// Any object that stands for the hatch (the ladder, the hatch seen from above) passes a use on.
class AtticObject : public Component {
 public:
  void Interaction() override;
  void Fields(FieldVisitor&) override {}
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
