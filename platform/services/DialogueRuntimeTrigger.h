#pragma once
// A dialogue trigger on a scene object: using it starts its conversation between the actor (by
// default the trigger's own object) and the conversant (by default the player, the object tagged
// "Player"). With `startWhenUsed` off, the use message leaves it alone and only its use action,
// the operation OnUse, starts the conversation (a manager that decides when a visitor talks).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class DialogueTrigger : public Component {
 public:
  std::string conversation;  // its id in the dialogue database
  ObjectRef actor;
  ObjectRef conversant;
  bool startWhenUsed = true;

  // The use action: starts the conversation. False when it could not start (logged).
  bool OnUse();
  void Interaction() override;
  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

// Registers the dialogue trigger with the scene files' component registry.
void RegisterDialogueComponents();

}  // namespace murkel
