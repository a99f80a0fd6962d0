/*
 * Opens the note panel with this note's text when the player uses it, pauses the enemy and flags
 * the game manager as being in a note. That state lasts until NoteNightSpawner::CloseNote ends it.
 */
#include "core/NoteObject.h"

#include "core/GameManagerNew.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"

namespace murkel {

void NoteObject::Start() {
  enemyAI_ = scene().FindObjectOfType<MurkelAI>();
  if (enemyAI_)
    if (GameObject* panel = notePanel_.Get()) panel->SetActive(false);
}

void NoteObject::Interaction() {
  if (GameObject* panel = notePanel_.Get()) panel->SetActive(true);
  // Without note data the label keeps whatever text it had.
  if (Text* label = noteText_.Get(); label && noteData) label->SetText(Localize(noteData->noteTextCode));
  if (GameManagerNew* night = GameManagerNew::instance) {
    // The enemy comes from the game manager here; enemyAI_ serves only Start. The flag below is
    // set even when there is no enemy to pause.
    if (MurkelAI* enemy = night->enemyAI.Get()) enemy->PauseEnemy();
    night->inNote = true;
  }
  // The panel's close button wants a pointer.
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorLockState(CursorLockMode::None);
    input->SetCursorVisible(true);
  }
}

void NoteObject::Fields(FieldVisitor& v) {
  v("noteData", noteData);
  v("notePanel", notePanel_);
  v("noteText", noteText_);
}

}  // namespace murkel

namespace murkel {

void NoteObject::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
