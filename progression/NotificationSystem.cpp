/*
 * Shows one notice at a time on a shared panel and holds later ones in a first-in, first-out
 * queue. ShowNotification either queues a notice or starts a coroutine that slides the panel in,
 * waits, slides it out, runs the callback and then starts the next queued notice. isShowingPopup_
 * is the switch between the two paths, so each way out of the display has to clear it. Start must
 * have run before the first notice, because it records the resting position and the canvas group
 * that the coroutine uses.
 */
#include "progression/NotificationSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"
#include "platform/services/Tweener.h"
#include "platform/ui/UITweens.h"

namespace murkel {

NotificationSystem* NotificationSystem::Instance = nullptr;

namespace {
constexpr float kSlideInFrom = -50;  // units below the resting place
constexpr float kSlideOutTo = 30;    // units above it
// The fade takes this share of the slide-in time: with the default 0.4 s the panel is opaque after
// 0.28 s while it is still moving.
constexpr float kFadeInShare = 0.7f;
}  // namespace

// A second instance destroys its own object and leaves Instance alone, so the first one created
// stays in charge.
void NotificationSystem::Awake() {
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
}

// The comparison matters for a rejected duplicate: its destruction must not clear the pointer to
// the instance that is still in use.
void NotificationSystem::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  KillPanelTweens();
}

void NotificationSystem::Start() { InitializePopup(); }

void NotificationSystem::InitializePopup() {
  RectTransform* rect = popupRect.Get();
  if (!rect) {
    Log::Warning("NotificationSystem on '" + gameObject().name + "': popupRect is not assigned; notices are ignored");
    return;
  }
  CanvasGroup* group = rect->gameObject().GetComponent<CanvasGroup>();
  if (!group) group = rect->gameObject().AddComponent<CanvasGroup>();
  popupCanvasGroup_ = group;
  // The resting position is read once, before any slide moves the panel. Reading it in
  // mid-animation would shift each later notice.
  popupStartPos_ = rect->anchoredPosition;
  group->alpha = 0;
  rect->gameObject().SetActive(false);
}

std::string NotificationSystem::GetCurrentTranslation(const std::string& translationCode) {
  std::string text = Localize(translationCode);
  return text.empty() ? translationCode : text;
}

void NotificationSystem::ShowNotification(const std::string& message, std::shared_ptr<Texture> icon, float duration,
                                          std::function<void()> onComplete) {
  // A notice dropped here is not queued, and its onComplete does not run.
  if (message.empty() || !popupRect) return;
  NotificationData data(message, std::move(icon), duration, std::move(onComplete));
  if (isShowingPopup_) {
    notificationQueue_.push_back(std::move(data));
    return;
  }
  StartDisplay(std::move(data));
}

void NotificationSystem::StartDisplay(NotificationData data) {
  activePopupRoutine_ = StartRoutine(DisplayPopupRoutine(std::move(data)));
}

Routine NotificationSystem::DisplayPopupRoutine(NotificationData data) {
  isShowingPopup_ = true;
  // Each part of the panel is optional. The icon object is switched off for a notice without an
  // icon, so the previous notice's picture does not stay visible.
  if (Text* text = popupText.Get()) text->SetText(data.message);
  if (Image* icon = popupIcon.Get()) {
    if (data.icon) icon->SetSprite(data.icon);
    icon->gameObject().SetActive(data.icon != nullptr);
  }
  RectTransform* rect = popupRect.Get();
  CanvasGroup* group = popupCanvasGroup_.Get();
  Tweener* tweener = engine().Get<Tweener>();
  // Clearing the flag lets a later ShowNotification try again instead of queueing behind a display
  // that has already ended.
  if (!rect || !group) {
    isShowingPopup_ = false;
    co_return;
  }
  group->alpha = 0;
  rect->anchoredPosition = popupStartPos_ + Vec2(0, kSlideInFrom);
  rect->gameObject().SetActive(true);
  if (AudioSource* source = notificationAudioSource.Get(); source && popupSound) source->PlayOneShot(popupSound);

  if (tweener) {
    Sequence in = tweener->CreateSequence();
    in.Append(ui_tweens::DoAnchorPos(*tweener, *rect, popupStartPos_, popupAnimInDuration).SetEase(Ease::OutBack))
        .Join(ui_tweens::DoFade(*tweener, *group, 1, popupAnimInDuration * kFadeInShare));
    in.SetLink(rect->gameObject());
    co_await in.WaitForCompletion();
  } else {
    rect->anchoredPosition = popupStartPos_;
    group->alpha = 1;
  }

  // A duration of -1, the default argument, selects popupDisplayDuration. With the default
  // settings a notice then takes 0.4 + 3.5 + 0.3 = 4.2 s in all.
  co_await WaitForSeconds(data.duration > 0 ? data.duration : popupDisplayDuration);

  if (tweener) {
    Sequence out = tweener->CreateSequence();
    out.Append(ui_tweens::DoFade(*tweener, *group, 0, popupAnimOutDuration))
        .Join(ui_tweens::DoAnchorPos(*tweener, *rect, popupStartPos_ + Vec2(0, kSlideOutTo), popupAnimOutDuration)
                  .SetEase(Ease::InQuad));
    out.SetLink(rect->gameObject());
    co_await out.WaitForCompletion();
  }
  // The panel may have gone with its scene while the notice ran.
  if (RectTransform* r = popupRect.Get()) {
    r->gameObject().SetActive(false);
    r->anchoredPosition = popupStartPos_;
  }
  activePopupRoutine_ = {};
  isShowingPopup_ = false;
  if (data.onComplete) data.onComplete();
  if (!notificationQueue_.empty()) {
    NotificationData next = std::move(notificationQueue_.front());
    notificationQueue_.pop_front();
    StartDisplay(std::move(next));
  }
}

// Also called from OnDestroy, so it asks for the current engine and accepts that there may be
// none.
void NotificationSystem::KillPanelTweens() {
  Tweener* tweener = Engine::Current() ? Engine::Current()->Get<Tweener>() : nullptr;
  if (!tweener) return;
  if (RectTransform* rect = popupRect.Get()) tweener->Kill(rect);
  if (CanvasGroup* group = popupCanvasGroup_.Get()) tweener->Kill(group);
}

// The routine is stopped first, so its closing steps are not reached. That is why the alpha,
// position, active state and flag are reset by hand here.
void NotificationSystem::HidePopup() {
  activePopupRoutine_.Stop();
  activePopupRoutine_ = {};
  KillPanelTweens();
  if (CanvasGroup* group = popupCanvasGroup_.Get()) group->alpha = 0;
  if (RectTransform* rect = popupRect.Get()) {
    rect->anchoredPosition = popupStartPos_;
    rect->gameObject().SetActive(false);
  }
  isShowingPopup_ = false;
}

void NotificationSystem::Fields(FieldVisitor& v) {
  v("popupRect", popupRect);
  v("popupText", popupText);
  v("popupIcon", popupIcon);
  v("popupDisplayDuration", popupDisplayDuration);
  v("popupAnimInDuration", popupAnimInDuration);
  v("popupAnimOutDuration", popupAnimOutDuration);
  v("notificationAudioSource", notificationAudioSource);
  v("popupSound", popupSound);
}

void NotificationSystem::Operations(OperationBinder& b) {
  // Bound callers pass only the text, so such a notice has no icon or callback and stays for the
  // default time.
  b("ShowMessage", [this](const std::string& message) { ShowMessage(message); });
  b("HidePopup", [this] { HidePopup(); });
}

}  // namespace murkel
