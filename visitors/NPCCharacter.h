#pragma once
// A visitor who may knock at the front door: the night it comes on, and whether that visit is
// left to chance. Its conversation is the dialogue trigger on the same object.
#include "platform/core/Component.h"
#include "platform/services/DialogueRuntimeTrigger.h"

namespace murkel {

class NPCCharacter : public Component {
 public:
  int nightToAppear = 0;
  bool chanceToAppear = false;
  int appearingChance = 0;  // percent, only with chanceToAppear

  void Awake() override;
  void Fields(FieldVisitor& v) override;

 private:
  Ref<DialogueTrigger> dialogueSystem;
};

}  // namespace murkel
