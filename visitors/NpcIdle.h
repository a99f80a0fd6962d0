#pragma once
// A visitor who stands somewhere in the scene and talks when used. It keeps the player still and
// the night clock stopped for the length of its conversation, and holds the night's chores back
// (the visitor manager's isIdleNpc) until its conversation calls TurnOffIdle.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "player/FirstPersonController.h"
#include "visitors/NPCManager.h"

namespace murkel {

class NpcIdle : public Component {
 public:
  Ref<DialogueTrigger> dialogueSystem;
  Ref<FirstPersonController> player;
  Ref<NPCManager> managerNpcs;

  void Interaction() override;
  void OnConversationStart(GameObject* actor);
  void OnConversationEnd(GameObject* actor);

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Ref<Collider> targetCollider;
};

}  // namespace murkel
