/*
 * Collects key presses into enteredCode_ and checks it as soon as it is full. Taps, the digit row
 * and the gamepad frame all end in a button's press, whose listener from Start calls
 * OnNumberButtonClick and from there CheckCode. canUse_ blocks the keys for a while after a wrong
 * code, while unlocked_ ends the keypad's work for good. The static KeypadScreen::Instance gives
 * the enemy its way to CloseSafeUI.
 */
#include "chores/KeypadSystem.h"

#include <algorithm>

#include "core/DecimalText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/TouchInput.h"

namespace murkel {

void KeypadSystem::Awake() { KeypadScreen::Instance = this; }

void KeypadSystem::OnDestroy() {
  // Cleared only while it still points here, so a keypad that has since registered itself is kept.
  if (KeypadScreen::Instance == this) KeypadScreen::Instance = nullptr;
}

void KeypadSystem::OnEnable() {
  // The press that opened the panel is not a key press on it: it may still read as pressed in the
  // next frame.
  enabledFrame_ = engine().time.frameCount;
  // The keys want a pointer.
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorLockState(CursorLockMode::None);
    input->SetCursorVisible(true);
  }
}

void KeypadSystem::Start() {
  UpdateDisplay();
  for (size_t i = 0; i < numberButtons.size(); ++i)
    if (Button* b = numberButtons[i].Get()) {
      // The listener captures its own copy of the number. Position 0 enters 1, so no key enters 0
      // and the digit row's 0 does nothing.
      const int number = static_cast<int>(i) + 1;
      b->onClick.AddListener([this, number] { OnNumberButtonClick(number); });
    }
  enemyAI_ = scene().FindObjectOfType<MurkelAI>();
  if (correctCode.empty()) Log::Warning("KeypadSystem on '" + gameObject().name + "': the safe has no code set");
  Select(0);
}

void KeypadSystem::Update() {
  auto* input = engine().Get<TouchInput>();
  // A panel enabled in frame 100 ignores input in frames 100 and 101 and listens from 102.
  if (!input || engine().time.frameCount <= enabledFrame_ + 1) return;
  // The digit row: the key that enters that digit, pressed as a tap would.
  for (int d = 0; d <= 9; ++d)
    if (input->GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d)) && d >= 1 &&
        d <= static_cast<int>(numberButtons.size()))
      if (Button* b = numberButtons[static_cast<size_t>(d - 1)].Get()) b->Press();
  // The d-pad moves the frame within the rows of keys; Return or the use key presses the framed key.
  const int count = static_cast<int>(numberButtons.size());
  // With no keys, the index used for Return below would be out of range.
  if (count == 0) return;
  // At least 1, because the column tests below divide by it.
  const int cols = std::max(columns, 1);
  int next = selected_;
  // Moves stop at the edges and do not wrap. With 9 keys in 3 columns, right from position 2
  // stays, since 2 % 3 is already the last column; down from 4 goes to 7, and down from 7 stays,
  // since 10 is past the end.
  if (input->GetKeyDown(KeyCode::DPadLeft) && next % cols > 0) --next;
  if (input->GetKeyDown(KeyCode::DPadRight) && next % cols < cols - 1 && next + 1 < count) ++next;
  if (input->GetKeyDown(KeyCode::DPadUp) && next - cols >= 0) next -= cols;
  if (input->GetKeyDown(KeyCode::DPadDown) && next + cols < count) next += cols;
  if (next != selected_) Select(next);
  // Reads selected_ after the move, so a direction and Return in the same frame press the newly
  // framed key.
  if (input->GetKeyDown(KeyCode::Return) || input->GetKeyDown(KeyCode::E))
    if (Button* b = numberButtons[static_cast<size_t>(selected_)].Get()) b->Press();
}

void KeypadSystem::Select(int index) {
  // Stored even when there is no frame to move, so the gamepad still works without the visible
  // mark.
  selected_ = index;
  RectTransform* frame = selectionFrame.Get();
  Button* b = index < static_cast<int>(numberButtons.size()) ? numberButtons[static_cast<size_t>(index)].Get() : nullptr;
  if (!frame || !b) return;
  // The frame is a sibling of the keys: it takes the framed key's place.
  const RectTransform& key = RectTransform::Of(b->gameObject());
  frame->anchorMin = key.anchorMin;
  frame->anchorMax = key.anchorMax;
  frame->pivot = key.pivot;
  frame->anchoredPosition = key.anchoredPosition;
}

void KeypadSystem::OnNumberButtonClick(int number) {
  // Once the safe is open the keypad has done its work: further presses would open it again.
  if (unlocked_) return;
  // During the block after a wrong code the entry is still full, so a press skips this part and
  // CheckCode turns it away.
  if (static_cast<int>(enteredCode_.size()) < maxCodeLength_) {
    if (!canUse_) return;
    Play(buttonClick);
    enteredCode_ += std::to_string(number);
    UpdateDisplay();
  }
  // Tested after the append, so the sixth press itself triggers the check, with no separate
  // confirm key.
  if (static_cast<int>(enteredCode_.size()) == maxCodeLength_) CheckCode();
}

void KeypadSystem::CheckCode() {
  if (!canUse_) return;
  Text* display = displayText.Get();
  // Reached only with a full entry of six characters, so a code of any other length never opens
  // the safe.
  if (!correctCode.empty() && enteredCode_ == correctCode) {
    if (display) {
      display->color = Color{0, 1, 0, 1};
      display->SetText("Unlocked");
    }
    Play(unlockSound);
    if (Collider* c = safeCollider.Get()) c->SetEnabled(false);
    if (DoorSystem_Tween* door = doorSafe.Get()) {
      door->locked = false;
      door->OpenDoor();
    }
    unlocked_ = true;
    LowerAnger();
    if (GameObject* content = bomb.Get()) content->SetActive(true);
  } else {
    if (display) {
      display->color = Color{1, 0, 0, 1};
      display->SetText("Error");
    }
    Play(errorSound);
    // The wrong entry and the red message stay until this routine clears them after kBlockSeconds
    // and lets the keys work again.
    StartRoutine(ClearCodeAfterDelay());
    canUse_ = false;
    IncreaseAnger();
  }
}

Routine KeypadSystem::ClearCodeAfterDelay() {
  co_await WaitForSeconds(kBlockSeconds);
  enteredCode_.clear();
  canUse_ = true;
  UpdateDisplay();
}

// Shows the entry padded with stars to six places, so "42" reads "42****". The white colour also
// wipes the green or red left by CheckCode.
void KeypadSystem::UpdateDisplay() {
  Text* display = displayText.Get();
  if (!display) return;
  std::string shown = enteredCode_;
  if (static_cast<int>(shown.size()) < maxCodeLength_) shown.append(static_cast<size_t>(maxCodeLength_) - shown.size(), '*');
  display->SetText(shown);
  display->color = Color{1, 1, 1, 1};
}

void KeypadSystem::LowerAnger() {
  MurkelAI* enemy = enemyAI_.Get();
  if (!enemy) return;
  const float before = enemy->anger;
  // Never below zero: 50 becomes 20, but 20 becomes 0.
  enemy->anger = std::max(0.f, enemy->anger - kAngerLowered);
  Log::Info("Safe unlocked: enemy anger " + DecimalText(before) + " -> " + DecimalText(enemy->anger));
}

void KeypadSystem::IncreaseAnger() {
  MurkelAI* enemy = enemyAI_.Get();
  // Without an enemy in the scene, a wrong code still shows the error and blocks the keys; only
  // the anger is left out.
  if (!enemy) {
    Log::Info("Safe code wrong");
    return;
  }
  const float before = enemy->anger;
  enemy->anger = std::max(0.f, enemy->anger + kAngerRaised);
  Log::Info("Safe code wrong: enemy anger " + DecimalText(before) + " -> " + DecimalText(enemy->anger));
}

void KeypadSystem::Play(const Asset<AudioClip>& clip) {
  if (AudioSource* source = safeAudioSource.Get(); source && clip) source->PlayOneShot(clip);
}

void KeypadSystem::CloseSafeUI() {
  // A half-typed code is dropped, so the panel next opens with an empty entry.
  enteredCode_.clear();
  canUse_ = true;
  UpdateDisplay();
  if (GameObject* panel = safeUI.Get()) panel->SetActive(false);
}

void KeypadSystem::Fields(FieldVisitor& v) {
  v("displayText", displayText);
  v("safeAudioSource", safeAudioSource);
  v("errorSound", errorSound);
  v("unlockSound", unlockSound);
  v("buttonClick", buttonClick);
  v("safeUI", safeUI);
  v("safeCollider", safeCollider);
  v("correctCode", correctCode);
  v("numberButtons", numberButtons);
  v("doorSafe", doorSafe);
  v("bomb", bomb);
  v("selectionFrame", selectionFrame);
  v("columns", columns);
}

void KeypadSystem::Operations(OperationBinder& b) { b("CloseSafeUI", [this] { CloseSafeUI(); }); }

}  // namespace murkel
