/*
 * Splits the use of the computer into two stages by flag: until isComputerOn_ is set, Interaction
 * opens the password panel; afterwards it starts the conversation. An accepted password runs from
 * OnEnterButton through TurnOnComputer to FinishTurnOnSequence, at once or after a timed wait. The
 * conversation reports back through OnConversationStart and OnConversationEnd. GameManagerNew's
 * inNote and inTalk are set when a stage begins and must be cleared by its matching end.
 */
#include "chores/ComputerManager.h"

#include "core/GameManagerNew.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/TouchInput.h"

namespace murkel {

void ComputerManager::Awake() {
  targetCollider_ = gameObject().GetComponent<Collider>();
  // A child's collider is used only when the object has none of its own.
  if (!targetCollider_) targetCollider_ = gameObject().GetComponentInChildren<Collider>(true);
  if (GameObject* panel = computerPassPanel.Get()) panel->SetActive(false);
  if (password.empty()) Log::Warning("ComputerManager on '" + gameObject().name + "': no password is set");
}

void ComputerManager::Interaction() {
  // isComputerOn_ is already true during the start-up, so without the isTurningOn_ test the
  // conversation could begin before the screen's objects appear.
  if (isTurningOn_ || hasSpokenThisScene_) return;
  if (isComputerOn_) {
    // The player is held only once the conversation has really started (OnConversationStart):
    // a start that is refused must not leave them frozen.
    if (DialogueTrigger* trigger = dialogueSystem.Get(); trigger && trigger->OnUse()) hasSpokenThisScene_ = true;
    // Returns whether or not the trigger started; a refused start leaves hasSpokenThisScene_
    // false, so the next use tries again.
    return;
  }
  GameObject* panel = computerPassPanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  // OnCloseButton clears this flag, so closing the panel by another path would leave it set.
  if (GameManagerNew::instance) GameManagerNew::instance->inNote = true;
  if (InputField* field = passwordInputField.Get()) {
    field->SetText("");
    field->Focus();  // typing goes to the field at once
  }
  // The panel's buttons want a pointer.
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorLockState(CursorLockMode::None);
    input->SetCursorVisible(true);
  }
  Log::Info("Computer asks for its password");
}

void ComputerManager::OnEnterButton() {
  // Return in the field and the enter button may both submit; only an open panel takes it.
  GameObject* panel = computerPassPanel.Get();
  // A panel that was never assigned does not block the submit; one that is assigned must be
  // active.
  if (isComputerOn_ || (panel && !panel->activeSelf())) return;
  InputField* field = passwordInputField.Get();
  const std::string typed = field ? field->text() : std::string();
  // Without the empty test, an empty field would match an unset password.
  if (!password.empty() && typed == password) {
    Log::Info("Computer password accepted");
    TurnOnComputer();
    return;
  }
  Log::Info("Computer password wrong");
  if (field) {
    // Return ended the editing: the next try is typed at once, without a click on the field.
    field->SetText("");
    field->Focus();
  }
}

void ComputerManager::OnCloseButton() {
  if (GameObject* panel = computerPassPanel.Get()) panel->SetActive(false);
  if (InputField* field = passwordInputField.Get()) field->SetText("");
  if (GameManagerNew::instance) GameManagerNew::instance->inNote = false;
}

void ComputerManager::TurnOnComputer() {
  // Both flags are set before anything else, so a second submit of the same entry is turned away
  // in OnEnterButton.
  isComputerOn_ = true;
  isTurningOn_ = true;
  OnCloseButton();
  ComputerTurnOnSequence* sequence = turnOnSequence.Get();
  if (!sequence) {
    FinishTurnOnSequence();
    return;
  }
  sequence->StartEpicTurnOn();
  // This wait runs beside the sequence and is not told of its progress. It meets the horn blast
  // because the breaker's 1 s plus the default shakeDuration of 2.5 s make 3.5 s; another
  // shakeDuration moves the horn but not this wait.
  StartRoutine(FinishTurnOnSequenceLater());
}

Routine ComputerManager::FinishTurnOnSequenceLater() {
  co_await WaitForSeconds(kTurnOnSeconds);
  FinishTurnOnSequence();
}

void ComputerManager::FinishTurnOnSequence() {
  isTurningOn_ = false;
  for (ObjectRef& o : computerOnObjects)
    if (GameObject* g = o.Get()) g->SetActive(true);
  Log::Info("Computer switched on");
}

void ComputerManager::HoldPlayer(bool held) {
  FirstPersonController* p = player.Get();
  if (!p) return;
  p->canWalk = !held;
  p->canMoveCamera = !held;
}

void ComputerManager::OnConversationStart(GameObject*) {
  if (Collider* c = targetCollider_.Get()) c->SetEnabled(false);
  if (GameManagerNew::instance) GameManagerNew::instance->inTalk = true;
  HoldPlayer(true);
}

// Undoes OnConversationStart step by step. The collider works again, but hasSpokenThisScene_ keeps
// a later use from starting the talk anew.
void ComputerManager::OnConversationEnd(GameObject*) {
  if (Collider* c = targetCollider_.Get()) c->SetEnabled(true);
  if (GameManagerNew::instance) GameManagerNew::instance->inTalk = false;
  HoldPlayer(false);
}

void ComputerManager::Fields(FieldVisitor& v) {
  v("computerPassPanel", computerPassPanel);
  v("passwordInputField", passwordInputField);
  v("password", password);
  v("computerOnObjects", computerOnObjects);
  v("dialogueSystem", dialogueSystem);
  v("player", player);
  v("turnOnSequence", turnOnSequence);
}

void ComputerManager::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("OnEnterButton", [this] { OnEnterButton(); });
  b("OnCloseButton", [this] { OnCloseButton(); });
  b("OnConversationStart", [this](GameObject* actor) { OnConversationStart(actor); });
  b("OnConversationEnd", [this](GameObject* actor) { OnConversationEnd(actor); });
}

}  // namespace murkel
