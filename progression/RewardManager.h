#pragma once
// Experience and the unlock track. Every night survived earns experience toward the first item of
// the track not yet unlocked; an item whose requirement is met is unlocked for good. Everything
// lives in the settings store: the position on the track ("CurrentUnlockIndex"), each item's EXP
// ("Unlock_<id>_EXP") and its unlock flag (its id, 1 when unlocked). Each grant opens the reward
// screen, and the screen's close is what lets the night go on (OnPopupClosed). Saves of the
// earlier format (flags or only the track position) are brought up to date once, when the
// manager is created.
#include <memory>
#include <string>
#include <vector>

#include "core/NightRewards.h"
#include "platform/core/Component.h"
#include "progression/RewardScreenPopupObject.h"
#include "progression/UnlockableItemSO.h"

namespace murkel {

class SettingsStore;

class RewardManager : public Component, public NightRewards {
 public:
  static RewardManager* Instance;
  static constexpr int CURRENT_VERSION = 2;
  static constexpr const char* VERSION_KEY = "RewardSystem_Version";
  static constexpr const char* INDEX_KEY = "CurrentUnlockIndex";

  std::vector<Asset<UnlockableItemSO>> unlockOrder;
  Ref<RewardScreenPopupObject> popup;
  int expPerNight = 21;
  int adExtraExp = 21;
  Asset<IdRemapList> legacyIdRemaps;

  bool GiveNightExp() override;
  // The reward screen's extra reward: a rewarded advertisement, whose reward is PostRewardAdExp.
  void GiveAdExp();
  void PostRewardAdExp();
  void NotifyPopupClosed();
  void ForceRecalculateProgress();
  bool IsUnlocked(const UnlockableItemSO& item) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  bool GiveExp(int amount, bool silent);
  void MigrateSaveDataIfNeeded();
  void ApplyLegacyIdRemaps();
  void EnsureIndexOnTrack();
  int FirstNotUnlocked() const;
  int currentIndex() const;
  void SetCurrentIndex(int index);
  void Flush();
  SettingsStore* store() const;
};

}  // namespace murkel
