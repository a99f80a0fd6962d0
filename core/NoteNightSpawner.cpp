/*
 * Switches the scene's notes on and off by night and closes the note panel. HandleNight works
 * through the list of notes, while CloseNote is the counterpart of NoteObject::Interaction,
 * dealing with the same panel, enemy, inNote flag and cursor.
 */
#include "core/NoteNightSpawner.h"

#include "core/GameManagerNew.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/TouchInput.h"

namespace murkel {

void NoteNightSpawner::Start() {
  enemyAI_ = scene().FindObjectOfType<MurkelAI>();
  if (enemyAI_)
    if (GameObject* panel = notePanel_.Get()) panel->SetActive(false);
}

void NoteNightSpawner::HandleNight(int currentNight) {
  // Everything is hidden first, so the last night's notes vanish even when none is written for
  // tonight.
  for (auto& note : allNoteObjects_)
    if (NoteObject* n = note.Get()) n->gameObject().SetActive(false);
  for (auto& note : allNoteObjects_) {
    NoteObject* n = note.Get();
    // A note without data stays hidden; several notes with the same night are all put out.
    if (!n || !n->noteData || n->noteData->nightToAppear != currentNight) continue;
    n->gameObject().SetActive(true);
    Log::Info("Activating note night: " + std::to_string(currentNight));
  }
}

void NoteNightSpawner::CloseNote() {
  if (GameObject* panel = notePanel_.Get()) panel->SetActive(false);
  if (MurkelAI* enemy = enemyAI_.Get()) enemy->ResetAi();
  // Interaction raised this flag, and it is lowered even if the panel or the enemy is gone.
  if (GameManagerNew::instance) GameManagerNew::instance->inNote = false;
  // Back to looking around.
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorLockState(CursorLockMode::Locked);
    input->SetCursorVisible(false);
  }
}

void NoteNightSpawner::Fields(FieldVisitor& v) {
  v("allNoteObjects", allNoteObjects_);
  v("notePanel", notePanel_);
}

void NoteNightSpawner::Operations(OperationBinder& b) {
  b("HandleNight", [this](int night) { HandleNight(night); });
  b("CloseNote", [this] { CloseNote(); });
}

}  // namespace murkel
