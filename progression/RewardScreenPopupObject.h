#pragma once
// The reward screen shown after a night survived: the item being earned on the unlock track, its
// fill animated from the experience it had to what it has now, the percentage counting up, the
// unlock revealed when the item is complete, a button that offers a rewarded advertisement for
// more experience while it is not, and the continue button whose close starts the next night.
// Return or Space (a gamepad's A) presses continue; E (a gamepad's X) the extra reward.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/Tweener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/UnlockableItemSO.h"

namespace murkel {

class RewardScreenPopupObject : public Component {
 public:
  Ref<Text> percentageText;        // the item's EXP as a share of its requirement: "21%"
  Ref<Text> percentageRewardText;  // what the extra reward is worth: "+21% EXP"
  Ref<Text> unlockedName;          // "Unlocked" and the item's name
  Ref<Image> currentItem;          // the icon
  Ref<Image> currentItemFiller;    // a cover over the icon; its fill is the share still missing
  Ref<Image> popUpUnlock;          // the unlock badge
  Ref<CanvasGroup> mainCanvasGroup;
  Ref<Button> rewardExtraButton;
  Ref<CanvasGroup> rewardExtraCanvasGroup;
  Ref<Button> continueButton;
  Ref<CanvasGroup> continueCanvasGroup;
  ObjectRef currentItemTransform;
  ObjectRef textTransform;

  // `silent`: a grant from an advertisement watched on the screen, which is already up.
  void Show(const std::shared_ptr<UnlockableItemSO>& item, int fromExp, int toExp, bool unlocked, bool silent,
            std::function<void()> onFinished);
  void HideButtons();

  // The label texts, for an item needing `required` EXP.
  static std::string PercentageLabel(int exp, int required);
  static std::string RewardLabel(int extraExp, int required);

  bool animating() const { return animSeq_.IsActive(); }

  void OnEnable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ClosePopUp();
  void OnRewardExtraPressed();
  void ShowUnlockedVisual(const UnlockableItemSO& item);
  void SetPercentage(int exp, int required);
  void StopAnimation();
  // Appends the fill and the count from `fromExp` to `toExp` over `seconds`.
  void AppendFill(Sequence& seq, int fromExp, int toExp, int required, float seconds, bool join);
  void FadeGroup(const Ref<CanvasGroup>& group, float alpha, float seconds);

  Sequence animSeq_;
  bool addedListeners_ = false;
};

}  // namespace murkel
