/*
 * Animates one experience grant on the reward screen and handles its two buttons. A normal Show
 * resets the screen, then plays one sequence: appear, fill and count, reveal the buttons, and
 * finally the unlock badge and the callback. A silent Show is for the extra reward on a screen
 * that is already up, and runs only the fill and count. Both, like the closing animation, use the
 * single sequence animSeq_, so the running one is stopped before another is stored. Closing
 * deactivates the object and then tells RewardManager.
 */
#include "progression/RewardScreenPopupObject.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/UITweens.h"
#include "progression/RewardManager.h"

namespace murkel {

namespace {
constexpr float kShrunk = 0.1f;
constexpr float kAppearSeconds = 0.35f;
constexpr float kNightFillSeconds = 0.6f;
constexpr float kAdFillSeconds = 0.6f;
constexpr float kButtonFadeSeconds = 0.3f;
constexpr float kHideExtraSeconds = 0.2f;
constexpr float kBadgeSeconds = 0.35f;
constexpr float kCloseSeconds = 0.25f;

// The filler covers what is still missing, so it shrinks as experience grows: 21 of 50 gives 0.58,
// and a full item gives 0. The requirement is the divisor and must be above 0, here and in both
// labels.
float MissingShare(int exp, int required) {
  return 1.f - static_cast<float>(exp) / static_cast<float>(required);
}
}  // namespace

// Rounds to the nearest whole percent: 1 of 8 is 12.5 and becomes "12%", 3 of 8 is 37.5 and
// becomes "38%".
std::string RewardScreenPopupObject::PercentageLabel(int exp, int required) {
  // Single precision, halves to the even neighbour (the default rounding mode).
  const float share = static_cast<float>(exp) / static_cast<float>(required) * 100.f;
  return std::to_string(static_cast<int>(std::nearbyint(share))) + "%";
}

// Rounds up, unlike PercentageLabel: 1 of 8 is 12.5 and becomes "+13% EXP".
std::string RewardScreenPopupObject::RewardLabel(int extraExp, int required) {
  const float share = static_cast<float>(extraExp) / static_cast<float>(required) * 100.f;
  // Appended in place: GCC 12 at -O3 misreads "+" + std::to_string(...) as overlapping copies.
  std::string label = "+";
  label += std::to_string(static_cast<int>(std::ceil(share)));
  label += "% EXP";
  return label;
}

void RewardScreenPopupObject::OnEnable() {
  // The object is deactivated on close and activated by Show, so this can run many times. Without
  // the flag each reopening would add listeners, and one press would close the screen or ask for
  // an advertisement several times.
  if (addedListeners_) return;
  addedListeners_ = true;
  if (Button* b = continueButton.Get()) b->onClick.AddListener([this] { ClosePopUp(); });
  if (Button* b = rewardExtraButton.Get()) b->onClick.AddListener([this] { OnRewardExtraPressed(); });
}

void RewardScreenPopupObject::Update() {
  auto* input = engine().Get<TouchInput>();
  if (!input) return;
  // Keys act only on a button whose object is active in the hierarchy, and they go through Press,
  // so they share the button's path. Return and Space take precedence over E in the same frame.
  if (input->GetKeyDown(KeyCode::Return) || input->GetKeyDown(KeyCode::Space)) {
    if (Button* b = continueButton.Get(); b && b->gameObject().activeInHierarchy()) b->Press();
  } else if (input->GetKeyDown(KeyCode::E)) {
    if (Button* b = rewardExtraButton.Get(); b && b->gameObject().activeInHierarchy()) b->Press();
  }
}

void RewardScreenPopupObject::SetPercentage(int exp, int required) {
  if (Text* t = percentageText.Get()) t->SetText(PercentageLabel(exp, required));
}

// Called before a new sequence is stored; otherwise the old one would go on driving the same fades
// and scales beside it.
void RewardScreenPopupObject::StopAnimation() {
  if (animSeq_.IsActive()) animSeq_.Kill(false);
}

// Without a tweener the group jumps straight to the final alpha, so the caller gets the same end
// state.
void RewardScreenPopupObject::FadeGroup(const Ref<CanvasGroup>& group, float alpha, float seconds) {
  Tweener* tweener = engine().Get<Tweener>();
  CanvasGroup* g = group.Get();
  if (!g) return;
  if (tweener)
    ui_tweens::DoFade(*tweener, *g, alpha, seconds);
  else
    g->alpha = alpha;
}

void RewardScreenPopupObject::AppendFill(Sequence& seq, int fromExp, int toExp, int required, float seconds,
                                         bool join) {
  // The tweener is dereferenced unchecked, so callers must have made sure that there is one, as
  // Show does.
  Tweener& tweener = *engine().Get<Tweener>();
  Ref<RewardScreenPopupObject> self(this);
  // The count runs alongside the fill and writes the label on every change.
  Tween count = tweener.To([fromExp] { return fromExp; },
                           [self, required](const int& exp) {
                             if (RewardScreenPopupObject* s = self.Get()) s->SetPercentage(exp, required);
                           },
                           toExp, seconds);
  count.SetLink(gameObject());
  if (Image* filler = currentItemFiller.Get()) {
    Tween fill = ui_tweens::DoFillAmount(tweener, *filler, MissingShare(toExp, required), seconds);
    fill.SetEase(Ease::InOutQuad);
    if (join)
      seq.Join(fill);
    else
      seq.Append(fill);
    seq.Join(count);
  } else if (join) {
    seq.Join(count);
  } else {
    // With no filler image the count takes its place in the sequence, so what follows still waits
    // the same number of seconds.
    seq.Append(count);
  }
}

void RewardScreenPopupObject::Show(const std::shared_ptr<UnlockableItemSO>& item, int fromExp, int toExp,
                                   bool unlocked, bool silent, std::function<void()> onFinished) {
  if (!item) return;
  const int required = item->expRequired;
  gameObject().SetActive(true);
  // An earlier press may have left the button disabled, and an earlier unlock or reward may have
  // left it hidden, so both states are restored for each grant.
  if (Button* extra = rewardExtraButton.Get()) {
    extra->gameObject().SetActive(true);
    extra->interactable = true;
  }
  if (Text* t = percentageRewardText.Get()) {
    const RewardManager* manager = RewardManager::Instance;
    t->SetText(RewardLabel(manager ? manager->adExtraExp : 0, required));
  }
  Tweener* tweener = engine().Get<Tweener>();

  // The screen keeps its icon, scale and texts here. If a night brought an item of 50 from 0 to
  // 21, the extra 21 moves the filler from 0.58 to 0.16 and the label from 42% to 84%.
  if (silent) {
    StopAnimation();
    if (!tweener) return;
    animSeq_ = tweener->CreateSequence();
    AppendFill(animSeq_, fromExp, toExp, required, kAdFillSeconds, false);
    Ref<RewardScreenPopupObject> self(this);
    animSeq_.SetLink(gameObject());
    // The item is captured as a shared pointer, so it stays alive until the animation ends, while
    // the screen is held by a Ref that may have become empty.
    animSeq_.OnComplete([self, item, unlocked, onFinished] {
      RewardScreenPopupObject* s = self.Get();
      if (!s) return;
      if (unlocked) {
        s->FadeGroup(s->rewardExtraCanvasGroup, 0, kHideExtraSeconds);
        s->ShowUnlockedVisual(*item);
      }
      if (onFinished) onFinished();
    });
    return;
  }

  if (Image* icon = currentItem.Get()) icon->SetSprite(item->icon);
  if (Image* filler = currentItemFiller.Get()) {
    filler->SetSprite(item->icon);
    // The filler starts from the experience before the grant; the sequence below moves it to the
    // new value.
    filler->SetFillAmount(MissingShare(fromExp, required));
  }
  // Until the count starts the label shows the EXP the item had.
  SetPercentage(fromExp, required);

  // From here everything is put into its hidden starting state, since an earlier showing may have
  // left the groups visible and the badge and name switched on.
  if (CanvasGroup* g = mainCanvasGroup.Get()) g->alpha = 0;
  for (const ObjectRef& block : {currentItemTransform, textTransform})
    if (GameObject* o = block.Get()) o->transform().SetLocalScale(Vec3(kShrunk));
  if (CanvasGroup* g = rewardExtraCanvasGroup.Get()) g->alpha = 0;
  if (CanvasGroup* g = continueCanvasGroup.Get()) g->alpha = 0;
  if (Image* badge = popUpUnlock.Get()) {
    badge->gameObject().SetActive(false);
    badge->transform().SetLocalScale(Vec3(0));
  }
  if (Text* name = unlockedName.Get()) name->gameObject().SetActive(false);

  StopAnimation();
  if (!tweener) return;
  animSeq_ = tweener->CreateSequence();
  if (CanvasGroup* g = mainCanvasGroup.Get())
    animSeq_.Append(ui_tweens::DoFade(*tweener, *g, 1, kAppearSeconds));
  else
    animSeq_.AppendInterval(kAppearSeconds);
  for (const ObjectRef& block : {textTransform, currentItemTransform})
    if (GameObject* o = block.Get())
      animSeq_.Join(tweener->DoScale(o->transform(), 1.f, kAppearSeconds).SetEase(Ease::OutBack));
  AppendFill(animSeq_, fromExp, toExp, required, kNightFillSeconds, false);
  Ref<RewardScreenPopupObject> self(this);
  // Runs after 0.35 s of appearing and 0.6 s of filling, so the buttons start to fade in at 0.95
  // s.
  animSeq_.AppendCallback([self, unlocked] {
    RewardScreenPopupObject* s = self.Get();
    if (!s) return;
    // Once the item is unlocked, further experience would go to the next item of the track while
    // this screen still shows the old one, so the extra reward is taken away.
    if (unlocked) {
      if (Button* extra = s->rewardExtraButton.Get()) extra->gameObject().SetActive(false);
    } else {
      s->FadeGroup(s->rewardExtraCanvasGroup, 1, kButtonFadeSeconds);
    }
    if (Button* b = s->continueButton.Get()) b->interactable = true;
    s->FadeGroup(s->continueCanvasGroup, 1, kButtonFadeSeconds);
  });
  animSeq_.SetLink(gameObject());
  animSeq_.OnComplete([self, item, unlocked, onFinished] {
    RewardScreenPopupObject* s = self.Get();
    if (!s) return;
    // The badge comes before the callback, which for an unlock moves the track on to the next
    // item.
    if (unlocked) s->ShowUnlockedVisual(*item);
    if (onFinished) onFinished();
  });
}

void RewardScreenPopupObject::ShowUnlockedVisual(const UnlockableItemSO& item) {
  if (Text* name = unlockedName.Get()) {
    // The item's id serves as the translation term for its name, as well as the settings key of
    // its unlock flag, so changing an id affects both.
    name->SetText(Localize("Unlocked") + " " + Localize(item.id));
    name->gameObject().SetActive(true);
  }
  if (Image* badge = popUpUnlock.Get()) {
    badge->gameObject().SetActive(true);
    // The scale goes back to 0 so that the badge grows from nothing each time.
    badge->transform().SetLocalScale(Vec3(0));
    if (Tweener* tweener = engine().Get<Tweener>())
      tweener->DoScale(badge->transform(), 1.f, kBadgeSeconds).SetEase(Ease::OutBack);
    else
      badge->transform().SetLocalScale(Vec3(1));
  }
}

// Fades only the extra reward's group; the continue button stays as it is.
void RewardScreenPopupObject::HideButtons() { FadeGroup(rewardExtraCanvasGroup, 0, kHideExtraSeconds); }

void RewardScreenPopupObject::OnRewardExtraPressed() {
  // Disabled before the advertisement is requested; the next Show makes it interactable again.
  if (Button* extra = rewardExtraButton.Get()) extra->interactable = false;
  if (RewardManager* manager = RewardManager::Instance) manager->GiveAdExp();
}

void RewardScreenPopupObject::ClosePopUp() {
  StopAnimation();
  Tweener* tweener = engine().Get<Tweener>();
  Ref<RewardScreenPopupObject> self(this);
  // Shared by the animated and the immediate close. The object is deactivated before the manager
  // is told, so listeners of the close event find the screen already inactive.
  auto finish = [self] {
    RewardScreenPopupObject* s = self.Get();
    if (!s) return;
    s->gameObject().SetActive(false);
    if (RewardManager* manager = RewardManager::Instance) manager->NotifyPopupClosed();
  };
  if (!tweener) {
    finish();
    return;
  }
  animSeq_ = tweener->CreateSequence();
  if (CanvasGroup* g = mainCanvasGroup.Get())
    animSeq_.Append(ui_tweens::DoFade(*tweener, *g, 0, kCloseSeconds));
  else
    animSeq_.AppendInterval(kCloseSeconds);
  for (const ObjectRef& block : {currentItemTransform, textTransform})
    if (GameObject* o = block.Get()) animSeq_.Join(tweener->DoScale(o->transform(), kShrunk, kCloseSeconds));
  animSeq_.SetLink(gameObject());
  // The close is reported only when the 0.25 s fade has ended, not at the press.
  animSeq_.OnComplete(finish);
}

void RewardScreenPopupObject::Fields(FieldVisitor& v) {
  v("percentageText", percentageText);
  v("percentageRewardText", percentageRewardText);
  v("unlockedName", unlockedName);
  v("currentItem", currentItem);
  v("currentItemFiller", currentItemFiller);
  v("popUpUnlock", popUpUnlock);
  v("mainCanvasGroup", mainCanvasGroup);
  v("rewardExtraButton", rewardExtraButton);
  v("rewardExtraCanvasGroup", rewardExtraCanvasGroup);
  v("continueButton", continueButton);
  v("continueCanvasGroup", continueCanvasGroup);
  v("currentItemTransform", currentItemTransform);
  v("textTransform", textTransform);
}

void RewardScreenPopupObject::Operations(OperationBinder& b) { b("HideButtons", [this] { HideButtons(); }); }

}  // namespace murkel
