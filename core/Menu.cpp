/*
 * Decides from the stored settings what the main menu shows as it opens, and offers the operations
 * bound at the end. Awake settles the difficulty objects and pop-ups and then publishes
 * `instance`, through which the night selector refreshes the night label. Start frees the cursor,
 * fills the labels and begins the wait for the rating question. A missing store or label is
 * skipped, not treated as an error.
 */
#include "core/Menu.h"

#include "core/SaveKeys.h"
#include "core/StoredNight.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/RatePrompt.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"

namespace murkel {

Menu* Menu::instance = nullptr;

namespace {
void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void Menu::Awake() {
  // Both start hidden, so they stay so without a store or before a first gameplay scene.
  SetShown(difficultyTutorial, false);
  SetShown(difficultyButton, false);
  auto* store = engine().Get<SettingsStore>();
  // The difficulty screen is offered only after a first gameplay scene; its hint stays until the
  // screen has been opened once.
  if (store && store->GetInt(SaveKeys::PlayedOnce, 0) == 1) {
    Log::Info("PlayedOnce Menu");
    if (store->GetInt(SaveKeys::DifficultyUnlocked, 0) == 1) {
      Log::Info("DifficultyUnlocked == 1 Menu");
    } else {
      Log::Info("DifficultyUnlocked not 1 Menu");
      SetShown(difficultyTutorial, true);
    }
    SetShown(difficultyButton, true);
  }
  CountSession();
  instance = this;
}

void Menu::CountSession() {
  SetShown(firstPopup, false);
  SetShown(secondPopup, false);
  auto* store = engine().Get<SettingsStore>();
  if (!store) return;
  // The count excludes this opening: the first reads 0 and shows nothing, the second reads 1 and
  // shows the first pop-up, the sixth reads 5 and shows the second.
  int count = store->GetInt(SaveKeys::SessionCount, 0);
  store->SetInt(SaveKeys::SessionCount, count + 1);
  if (count >= 1 && count <= 4) SetShown(firstPopup, true);
  if (count == 5) SetShown(secondPopup, true);
}

void Menu::OnDestroy() {
  // Another menu may have published itself since; its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void Menu::Start() {
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorVisible(true);
    input->SetCursorLockState(CursorLockMode::None);
  }
  if (Text* label = version.Get()) label->SetText(engine().applicationVersion);
  StartRoutine(ShowPopupRoutine());
  UpdateMaxNightText();
}

Routine Menu::ShowPopupRoutine() {
  co_await WaitForSeconds(popupDelaySeconds);
  ShowPopup();
}

void Menu::ShowPopup() {
  Log::Info("ShowingPopup");
  if (auto* prompt = engine().Get<RatePrompt>()) prompt->Request(engine());
}

void Menu::LoadGame() { engine().LoadScene("Intro"); }

// SavedMaxNight is left alone, so the night selector still offers the nights reached before.
void Menu::ResetNights() {
  if (auto* store = engine().Get<SettingsStore>()) {
    store->SetInt(SaveKeys::Night, 1);
    store->SetInt(SaveKeys::MaxReachedNight, 1);
  }
  UpdateMaxNightText();
}

// Reads the store, not a cached number, so a caller must write the new night first, as ResetNights
// does.
void Menu::UpdateMaxNightText() {
  auto* store = engine().Get<SettingsStore>();
  // The night the next gameplay scene plays, read as it reads it.
  int night = store ? ReadStoredNight(*store, SaveKeys::MaxReachedNight) : 1;
  if (Text* label = maxNight.Get()) label->SetText(std::to_string(night));
}

void Menu::Fields(FieldVisitor& v) {
  v("version", version);
  v("maxNight", maxNight);
  v("difficultyButton", difficultyButton);
  v("difficultyTutorial", difficultyTutorial);
  v("firstPopup", firstPopup);
  v("secondPopup", secondPopup);
  v("popupDelaySeconds", popupDelaySeconds);
}

void Menu::Operations(OperationBinder& b) {
  b("LoadGame", [this] { LoadGame(); });
  b("ResetNights", [this] { ResetNights(); });
  b("UpdateMaxNightText", [this] { UpdateMaxNightText(); });
  b("ShowPopup", [this] { ShowPopup(); });
}

}  // namespace murkel
