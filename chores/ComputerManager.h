#pragma once
// The old computer in the study. Off, using it opens the password panel (the night clock stands
// still while it is open); the right password closes the panel and plays the start-up sequence,
// at whose horn blast the screen's objects appear. On, the first use in a loaded scene starts its
// conversation, which holds the player and the clock while it runs; later uses do nothing.
#include <string>
#include <vector>

#include "chores/ComputerTurnOnSequence.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "platform/ui/Selectable.h"
#include "player/FirstPersonController.h"

namespace murkel {

class ComputerManager : public Component {
 public:
  static constexpr double kTurnOnSeconds = 3.5;  // from the password to the screen's objects

  ObjectRef computerPassPanel;
  Ref<InputField> passwordInputField;
  // The password: the scene sets it. Never written to the log; an empty one opens nothing.
  std::string password;
  std::vector<ObjectRef> computerOnObjects;  // shown once the computer has started
  Ref<DialogueTrigger> dialogueSystem;
  Ref<FirstPersonController> player;
  Ref<ComputerTurnOnSequence> turnOnSequence;

  bool isComputerOn() const { return isComputerOn_; }
  bool isTurningOn() const { return isTurningOn_; }
  bool hasSpokenThisScene() const { return hasSpokenThisScene_; }

  void Interaction() override;
  void OnEnterButton();
  void OnCloseButton();
  void OnConversationStart(GameObject* actor);
  void OnConversationEnd(GameObject* actor);

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void TurnOnComputer();
  void FinishTurnOnSequence();
  Routine FinishTurnOnSequenceLater();
  void HoldPlayer(bool held);

  Ref<Collider> targetCollider_;
  bool isComputerOn_ = false;
  bool hasSpokenThisScene_ = false;
  bool isTurningOn_ = false;
};

}  // namespace murkel
