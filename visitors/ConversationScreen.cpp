/*
 * Shows the dialogue runtime's current line and passes the player's input back to it. The
 * runtime's lineShown event fills the panel through ShowLine and conversationEnded closes it
 * through Hide, while Update turns keys into Continue or Choose, which are also bound as
 * operations. ShowLine stamps shownAt_, and both methods refuse input until inputDelay has passed
 * since then. The cursor state saved when a conversation takes the mouse is put back by Hide.
 */
#include "visitors/ConversationScreen.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/DialogueRuntime.h"
#include "platform/services/Localizer.h"

namespace murkel {

void ConversationScreen::Awake() {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  if (!runtime) return;
  // The ids are kept for OnDestroy: the listeners capture this and must not outlive the screen.
  lineListener_ = runtime->lineShown.AddListener([this] { ShowLine(); });
  endListener_ = runtime->conversationEnded.AddListener([this] { Hide(); });
  if (!runtime->isActive())
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

void ConversationScreen::OnDestroy() {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  if (!runtime) return;
  runtime->lineShown.RemoveListener(lineListener_);
  runtime->conversationEnded.RemoveListener(endListener_);
}

void ConversationScreen::ShowLine() {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  if (!runtime || !runtime->isActive()) return;
  const DialogueRuntime::Shown& shown = runtime->shown();
  if (GameObject* p = panel.Get()) p->SetActive(true);
  if (Text* t = speakerText.Get()) t->SetText(shown.speaker ? Localize(shown.speaker->nameTerm) : std::string());
  if (Text* t = lineText.Get()) t->SetText(Localize(shown.line->textTerm));
  for (size_t i = 0; i < choiceButtons.size(); ++i) {
    Button* b = choiceButtons[i].Get();
    if (!b) continue;
    // Buttons beyond the offered choices are hidden: with four buttons and two choices, indices 2
    // and 3 go off.
    const bool offered = i < shown.choices.size();
    b->gameObject().SetActive(offered);
    if (offered && i < choiceTexts.size())
      if (Text* t = choiceTexts[i].Get()) t->SetText(Localize(shown.choices[i].term));
  }
  if (shown.choices.size() > choiceButtons.size())
    Log::Warning("ConversationScreen: the line " + shown.line->id + " offers more choices than there are buttons");
  if (GameObject* hint = continueHint.Get()) hint->SetActive(shown.choices.empty());
  Highlight(0);
  // Choices are clicked: the mouse stops looking around while a conversation runs.
  if (TouchInput* input = engine().Get<TouchInput>(); input && !cursorTaken_) {
    // Taken once per conversation: on the second line the cursor is already free, and saving again
    // would overwrite the state to restore.
    cursorTaken_ = true;
    cursorBefore_ = input->cursorLockState();
    cursorVisibleBefore_ = input->cursorVisible();
    input->SetCursorLockState(CursorLockMode::None);
    input->SetCursorVisible(true);
  }
  if (AudioSource* voice = voiceSource.Get()) {
    // The previous line's voice is cut even when this line has none.
    voice->Stop();
    if (!shown.line->voice.empty()) {
      Asset<AudioClip> clip;
      std::string error;
      if (clip.Load(shown.line->voice, error)) {
        voice->clip = clip;
        voice->Play();
      } else {
        Log::Warning("ConversationScreen: the voice " + shown.line->voice + " cannot be played: " + error);
      }
    }
  }
  shownAt_ = engine().time.unscaledTime;
}

void ConversationScreen::Hide() {
  if (GameObject* p = panel.Get()) p->SetActive(false);
  if (AudioSource* voice = voiceSource.Get()) voice->Stop();
  // Restores only what ShowLine took, so an end event without a shown line leaves the cursor
  // alone.
  if (TouchInput* input = engine().Get<TouchInput>(); input && cursorTaken_) {
    input->SetCursorLockState(cursorBefore_);
    input->SetCursorVisible(cursorVisibleBefore_);
  }
  cursorTaken_ = false;
}

void ConversationScreen::Highlight(int index) {
  highlighted_ = index;
  // The loop recolours the buttons in one pass, so the former highlight is cleared as the new one
  // is set.
  for (size_t i = 0; i < choiceButtons.size(); ++i)
    if (Button* b = choiceButtons[i].Get())
      if (Graphic* g = b->targetGraphic.Get()) g->color = static_cast<int>(i) == index ? highlightedChoiceColor : choiceColor;
}

// With the default delay of 0.3, a line shown at 10.0 accepts input from 10.3 on, whatever the
// time scale.
bool ConversationScreen::InputReady() const { return engine().time.unscaledTime - shownAt_ >= inputDelay; }

void ConversationScreen::Continue() {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  if (runtime && InputReady()) runtime->Continue();
}

void ConversationScreen::Choose(int index) {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  // The sign is checked before the cast, since -1 as size_t would become a huge index.
  if (runtime && index >= 0 && InputReady()) runtime->Choose(static_cast<size_t>(index));
}

void ConversationScreen::Update() {
  DialogueRuntime* runtime = engine().Get<DialogueRuntime>();
  TouchInput* input = engine().Get<TouchInput>();
  if (!runtime || !input || !runtime->isActive() || !runtime->shown().line) return;
  // The pause menu and the death screen freeze the game; the conversation waits under them.
  if (engine().time.timeScale == 0) return;
  const int offered = static_cast<int>(runtime->shown().choices.size());
  const bool take = input->GetKeyDown(KeyCode::Return) || input->GetKeyDown(KeyCode::E);
  if (offered == 0) {
    // The mouse button counts only here; on a line with choices it would take the highlighted one
    // wherever the click landed.
    if (take || input->GetKeyDown(KeyCode::Mouse0)) Continue();
    return;
  }
  // Up and down step through the choices once per push of the stick or key.
  const float vertical = input->GetAxisRaw("Vertical");
  // Adding offered before the modulo keeps the value from going negative: with three choices, up
  // from 0 gives (0 + 3 - 1) % 3 = 2. Comparing with the previous value makes a held stick count
  // once.
  if (vertical > 0.5f && lastVertical_ <= 0.5f) Highlight((highlighted_ + offered - 1) % offered);
  if (vertical < -0.5f && lastVertical_ >= -0.5f) Highlight((highlighted_ + 1) % offered);
  lastVertical_ = vertical;
  if (take) Choose(highlighted_);
}

void ConversationScreen::Fields(FieldVisitor& v) {
  v("panel", panel);
  v("speakerText", speakerText);
  v("lineText", lineText);
  v("continueHint", continueHint);
  v("choiceButtons", choiceButtons);
  v("choiceTexts", choiceTexts);
  v("voiceSource", voiceSource);
  v("choiceColor", choiceColor);
  v("highlightedChoiceColor", highlightedChoiceColor);
  v("inputDelay", inputDelay);
}

void ConversationScreen::Operations(OperationBinder& b) {
  b("Continue", [this] { Continue(); });
  b("Choose", [this](int index) { Choose(index); });
}

}  // namespace murkel
