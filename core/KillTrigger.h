#pragma once
// The enemy's kill volume: while a hunt chases (the enemy switches the volume on), the player's
// touching it is death.
#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Component.h"

namespace murkel {

class KillTrigger : public Component {
 public:
  Ref<GameManagerNew> gameManager;
  Ref<MurkelAI> enemyAi;  // the enemy the volume belongs to

  void OnTriggerEnter(Collider& other) override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
