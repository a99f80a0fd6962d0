#pragma once
// The conversation on screen: the speaker's name and the line in the player's language, the
// line's voice, and the player's choices as buttons. A line without choices goes on with a tap or
// click anywhere (the full-screen continue button, or the primary mouse button while the mouse
// looks around), Return, or the use key (E, the gamepad's X). Choices are tapped or clicked, or
// picked with up/down (arrows, W/S, the stick) and taken with Return or the use key. Input given in
// the first moments of a line is ignored, so the press that started the conversation or took a
// choice does not skip the next line as well.
//
// Any conversation of the dialogue runtime shows here: one screen serves the whole scene.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

class ConversationScreen : public Component {
 public:
  ObjectRef panel;  // shown while a conversation runs
  Ref<Text> speakerText;
  Ref<Text> lineText;
  ObjectRef continueHint;  // shown on lines that go on without a choice
  std::vector<Ref<Button>> choiceButtons;
  std::vector<Ref<Text>> choiceTexts;
  Ref<AudioSource> voiceSource;
  Color choiceColor{0.12f, 0.12f, 0.14f, 0.9f};
  Color highlightedChoiceColor{0.45f, 0.1f, 0.1f, 0.95f};
  float inputDelay = 0.3f;  // real seconds from a line's appearance before input counts

  void Continue();
  void Choose(int index);
  // The choice that up/down and Return pick, from 0.
  int highlighted() const { return highlighted_; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ShowLine();
  void Hide();
  void Highlight(int index);
  bool InputReady() const;

  int lineListener_ = 0, endListener_ = 0;
  int highlighted_ = 0;
  double shownAt_ = 0;
  float lastVertical_ = 0;
  bool cursorTaken_ = false;
  CursorLockMode cursorBefore_ = CursorLockMode::None;
  bool cursorVisibleBefore_ = true;
};

}  // namespace murkel
