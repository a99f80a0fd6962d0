#pragma once
// What the player did in the visitors' conversations, kept across nights and runs: the three
// gifts (milk, lettuce, meat) and what the player received (the code, the hamburger), as flags in
// the settings store. The conversations call the writing operations from their events; the
// visitor manager asks CheckGiven on the last visitor's night; the earned objects are shown as
// soon as the scene starts.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class ConversationFlagsManager : public Component {
 public:
  static ConversationFlagsManager* instance;

  ObjectRef hamburger;  // shown once "HasHamb" exists
  ObjectRef codeCode;   // shown once "HasCode" exists

  void GivenMilk();
  void GivenLettuce();
  void GivenMeat();
  void SetCodeFound();
  void SetHamburger();
  // All three gifts have been given.
  bool CheckGiven() const;

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ActivateNeeded();
  void Write(const char* key);
};

}  // namespace murkel
