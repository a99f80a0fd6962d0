/*
 * Keeps the stored difficulty, the six button pictures and the descriptions in agreement. Awake
 * locks the two hardest modes, then Start connects the buttons, selects the stored difficulty and
 * lifts the locks that have been earned. Each later press runs SetDifficulty, which saves the
 * choice and redraws the buttons, using `interactable` as the record of what is locked.
 */
#include "core/DifficultySystem.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"

namespace murkel {

// The pointers lead to this component's own members, so they are valid only as long as it lives.
std::vector<DifficultySystem::DifficultyButton*> DifficultySystem::AllButtons() {
  return {&ghostButton, &easyButton, &normalButton, &hardButton, &madnessButton, &impossibleButton};
}

// A missing button or one without an Image is passed over silently.
void DifficultySystem::SetLook(DifficultyButton& b, const Asset<Texture>& sprite) {
  Button* button = b.button.Get();
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<Image>()) image->SetSprite(sprite.shared());
}

void DifficultySystem::Lock(DifficultyButton& b) {
  SetLook(b, lockedSprite);
  // SetDifficulty later reads this flag to choose between the locked and the unselected picture.
  if (Button* button = b.button.Get()) button->interactable = false;
}

void DifficultySystem::Unlock(DifficultyButton& b) {
  SetLook(b, unselectedSprite);
  if (Button* button = b.button.Get()) button->interactable = true;
}

void DifficultySystem::Awake() {
  audioSource_ = gameObject().GetComponent<AudioSource>();
  // Has to happen before Start selects a difficulty, since that selection draws buttons by their
  // lock state.
  Lock(madnessButton);
  Lock(impossibleButton);
}

void DifficultySystem::Start() {
  for (DifficultyButton* b : AllButtons()) {
    Button* button = b->button.Get();
    if (!button) continue;
    // `b` points to the member record itself, so the listener sees its current fields; the choice
    // is added ahead of the click sound.
    button->onClick.AddListener([this, b] { SetDifficulty(*b); });
    button->onClick.AddListener([this] { PlayClick(); });
  }
  auto* store = engine().Get<SettingsStore>();
  std::string stored =
      store ? store->GetString(SaveKeys::Difficulty, DifficultyNames::Normal) : DifficultyNames::Normal;
  // Writes the choice back, so that an unknown stored text becomes "normal".
  SetDifficulty(ButtonFor(stored));
  // After the selection: an unlocked hard mode shows the unselected look even when selected.
  if (store && store->HasKey(SaveKeys::MadnessUnlocked)) Unlock(madnessButton);
  // Only the presence of the key counts; its value is not read.
  if (store && store->HasKey(SaveKeys::ImpossibleUnlocked)) Unlock(impossibleButton);
}

DifficultySystem::DifficultyButton& DifficultySystem::ButtonFor(const std::string& difficulty) {
  if (difficulty == DifficultyNames::Ghost) return ghostButton;
  if (difficulty == DifficultyNames::Easy) return easyButton;
  if (difficulty == DifficultyNames::Hard) return hardButton;
  if (difficulty == DifficultyNames::Madness) return madnessButton;
  if (difficulty == DifficultyNames::Impossible) return impossibleButton;
  // Reached for "normal" itself and for any text not matched above.
  return normalButton;
}

// Does not ask whether the button is locked, so a stored locked mode can be selected from Start.
// Choosing hard while both top modes are locked first draws four buttons unselected and two
// locked, then gives hard the selected picture.
void DifficultySystem::SetDifficulty(DifficultyButton& difficultyButton) {
  if (auto* store = engine().Get<SettingsStore>()) {
    store->SetString(SaveKeys::Difficulty, difficultyButton.difficultyLevel);
    // Flushed at once, so the choice does not wait for a later save.
    store->Flush();
  }
  // Every button at rest first (a locked one keeps its locked picture), so that only the chosen
  // one looks selected, even when the one chosen before was a locked hard mode.
  for (DifficultyButton* b : AllButtons())
    if (Button* button = b->button.Get()) SetLook(*b, button->interactable ? unselectedSprite : lockedSprite);
  SetLook(difficultyButton, selectedSprite);
  // Hiding comes first, so a description shared by two buttons would still end up visible.
  for (DifficultyButton* b : AllButtons())
    if (GameObject* d = b->description.Get()) d->SetActive(false);
  if (GameObject* d = difficultyButton.description.Get()) d->SetActive(true);
  selected_ = &difficultyButton;
}

void DifficultySystem::PlayClick() {
  if (AudioSource* source = audioSource_.Get(); source && clickSound) source->PlayOneShot(clickSound);
}

void DifficultySystem::Fields(FieldVisitor& v) {
  // Each button record is written as three fields: "hardButton.button", ".description", ".difficultyLevel".
  v("ghostButton.button", ghostButton.button);
  v("ghostButton.description", ghostButton.description);
  // SetDifficulty stores this text and ButtonFor compares it with the DifficultyNames constants at
  // the next Start, so the two must match exactly; otherwise the choice comes back as normal.
  v("ghostButton.difficultyLevel", ghostButton.difficultyLevel);
  v("easyButton.button", easyButton.button);
  v("easyButton.description", easyButton.description);
  v("easyButton.difficultyLevel", easyButton.difficultyLevel);
  v("normalButton.button", normalButton.button);
  v("normalButton.description", normalButton.description);
  v("normalButton.difficultyLevel", normalButton.difficultyLevel);
  v("hardButton.button", hardButton.button);
  v("hardButton.description", hardButton.description);
  v("hardButton.difficultyLevel", hardButton.difficultyLevel);
  v("madnessButton.button", madnessButton.button);
  v("madnessButton.description", madnessButton.description);
  v("madnessButton.difficultyLevel", madnessButton.difficultyLevel);
  v("impossibleButton.button", impossibleButton.button);
  v("impossibleButton.description", impossibleButton.description);
  v("impossibleButton.difficultyLevel", impossibleButton.difficultyLevel);
  v("selectedSprite", selectedSprite);
  v("unselectedSprite", unselectedSprite);
  v("lockedSprite", lockedSprite);
  v("clickSound", clickSound);
}

}  // namespace murkel
