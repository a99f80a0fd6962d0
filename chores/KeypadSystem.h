#pragma once
// The safe's keypad: a panel of digit keys and a display. Six digits typed are compared with the
// safe's code at once: the right code opens the safe's door, calms the enemy and brings out what
// the safe holds; a wrong one shows an error, angers the enemy and blocks the keys for 2 s. The
// keys are tapped or clicked, typed on the digit row, or picked with the gamepad's d-pad (a frame
// shows which) and pressed with Return or the use key. The enemy closes the panel when it hunts.
#include <string>
#include <vector>

#include "enemy/KeypadScreen.h"
#include "enemy/MurkelAI.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

class KeypadSystem : public Component, public KeypadScreen {
 public:
  static constexpr double kBlockSeconds = 2;  // keys ignored after a wrong code
  static constexpr float kAngerLowered = 30;
  static constexpr float kAngerRaised = 70;

  Ref<Text> displayText;
  Ref<AudioSource> safeAudioSource;
  Asset<AudioClip> errorSound, unlockSound, buttonClick;
  ObjectRef safeUI;  // the keypad panel itself
  Ref<Collider> safeCollider;  // what the player uses the safe through; off once it is open
  // The code that opens the safe: the scene sets it. Never written to the log.
  std::string correctCode;
  std::vector<Ref<Button>> numberButtons;  // the key at position i enters the number i + 1
  Ref<DoorSystem_Tween> doorSafe;
  ObjectRef bomb;  // the safe's content, brought out when it opens
  // Gamepad: the frame over the key that Return or the use key presses, moved by the d-pad over
  // the keys laid out in rows of `columns`.
  Ref<RectTransform> selectionFrame;
  int columns = 3;

  bool canUse() const { return canUse_; }
  bool unlocked() const { return unlocked_; }
  int selected() const { return selected_; }

  // Bound to the panel's close control; the enemy calls it through KeypadScreen.
  void CloseSafeUI() override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void OnNumberButtonClick(int number);
  void CheckCode();
  void UpdateDisplay();
  void LowerAnger();
  void IncreaseAnger();
  void Play(const Asset<AudioClip>& clip);
  void Select(int index);
  Routine ClearCodeAfterDelay();

  std::string enteredCode_;
  int maxCodeLength_ = 6;
  Ref<MurkelAI> enemyAI_;
  bool canUse_ = true;
  bool unlocked_ = false;
  int selected_ = 0;
  int64_t enabledFrame_ = -1;
};

}  // namespace murkel
