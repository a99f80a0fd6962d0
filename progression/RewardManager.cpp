/*
 * Grants experience to the first locked item of the track and keeps the result in the settings
 * store. A grant is written and flushed first, and only then handed to the reward screen, which
 * animates a change that is already saved. The unlock flags decide where the track stands; the
 * stored index is derived from them and is brought back in line at creation, at Start and before
 * each grant. The reward screen calls back here when its animation ends, when the extra reward is
 * pressed and when it has closed.
 */
#include "progression/RewardManager.h"

#include <algorithm>

#include "core/RewardedAds.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/Tweener.h"
#include "platform/ui/UITweens.h"

namespace murkel {

RewardManager* RewardManager::Instance = nullptr;

namespace {
constexpr float kHideExtraSeconds = 0.2f;
}

// Looked up on each use and possibly null. Without a store the index reads as 0, writes do nothing
// and GiveExp returns false.
SettingsStore* RewardManager::store() const { return engine().Get<SettingsStore>(); }

void RewardManager::Flush() {
  if (SettingsStore* s = store()) s->Flush();
}

void RewardManager::Awake() {
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  // The same object is also published through the NightRewards interface, so callers can grant a
  // night's experience without knowing this class.
  NightRewards::Instance = this;
  // Migration has to come first: a save that holds only a track position would lose it if
  // EnsureIndexOnTrack, which goes by the flags, overwrote the index beforehand.
  MigrateSaveDataIfNeeded();
  EnsureIndexOnTrack();
}

void RewardManager::Start() { EnsureIndexOnTrack(); }

void RewardManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (NightRewards::Instance == this) NightRewards::Instance = nullptr;
}

bool RewardManager::IsUnlocked(const UnlockableItemSO& item) const {
  return IsItemUnlocked(store(), item.id);
}

int RewardManager::currentIndex() const {
  const SettingsStore* s = store();
  return s ? s->GetInt(INDEX_KEY, 0) : 0;
}

void RewardManager::SetCurrentIndex(int index) {
  if (SettingsStore* s = store()) s->SetInt(INDEX_KEY, index);
}

// Returns the length of the track when nothing is left to unlock; GiveExp takes an index that high
// as the end of the track.
int RewardManager::FirstNotUnlocked() const {
  for (size_t i = 0; i < unlockOrder.size(); ++i) {
    const UnlockableItemSO* item = unlockOrder[i].get();
    // An empty entry holds nothing to unlock; it never stops the track.
    if (item && !IsUnlocked(*item)) return static_cast<int>(i);
  }
  return static_cast<int>(unlockOrder.size());
}

// Writes only when the value differs and does not flush, which is left to the callers.
void RewardManager::EnsureIndexOnTrack() {
  const int first = FirstNotUnlocked();
  if (first != currentIndex()) SetCurrentIndex(first);
}

bool RewardManager::GiveNightExp() { return GiveExp(expPerNight, false); }

// Returns true once experience has been stored, and false without a store or when the whole track
// is unlocked. In the false case no reward screen opens, so no close event will follow from it.
bool RewardManager::GiveExp(int amount, bool silent) {
  SettingsStore* s = store();
  if (!s) return false;
  EnsureIndexOnTrack();
  int index = currentIndex();
  const int length = static_cast<int>(unlockOrder.size());
  if (index >= length) return false;
  while (index < length && (!unlockOrder[static_cast<size_t>(index)] ||
                            IsUnlocked(*unlockOrder[static_cast<size_t>(index)].get())))
    ++index;
  if (index >= length) {
    Flush();
    return false;
  }
  std::shared_ptr<UnlockableItemSO> item = unlockOrder[static_cast<size_t>(index)].shared();
  const std::string expKey = SaveKeys::UnlockExp(item->id);
  // For an item that needs 50, three grants of 21 give 21, 42 and 50, and the last 13 points are
  // dropped. std::clamp requires expRequired to be at least 0.
  const int fromExp = s->GetInt(expKey, 0);
  // What goes past the requirement is lost, not carried to the next item.
  const int toExp = std::clamp(fromExp + amount, 0, item->expRequired);
  const bool finished = toExp >= item->expRequired;
  s->SetInt(expKey, toExp);
  if (finished) s->SetInt(item->id, 1);
  Flush();
  Log::Info("EXP " + item->id + ": " + std::to_string(fromExp) + " -> " + std::to_string(toExp) + " of " +
            std::to_string(item->expRequired) + (finished ? ", unlocked" : ""));

  if (RewardScreenPopupObject* screen = popup.Get()) {
    // The screen holds this callback until its animation ends, so it keeps a Ref and checks it
    // instead of relying on the manager still existing. Until then the stored index may still
    // point at the item just unlocked; the next grant corrects it even if the callback never runs.
    Ref<RewardManager> self(this);
    screen->Show(item, fromExp, toExp, finished, silent, [self, finished] {
      RewardManager* m = self.Get();
      if (!m || !finished) return;
      m->EnsureIndexOnTrack();
      if (RewardScreenPopupObject* p = m->popup.Get())
        if (CanvasGroup* extra = p->rewardExtraCanvasGroup.Get())
          if (Tweener* tweener = m->engine().Get<Tweener>()) ui_tweens::DoFade(*tweener, *extra, 0, kHideExtraSeconds);
      m->Flush();
    });
  } else if (finished) {
    EnsureIndexOnTrack();
    Flush();
  }
  return true;
}

void RewardManager::GiveAdExp() {
  Log::Info("Give Ad Exp Called");
  RewardedAds* ads = RewardedAds::Instance;
  if (!ads) return;
  // The advertising manager outlives the scene: a reward after a reload must not reach this one.
  Ref<RewardManager> self(this);
  // Nothing is granted at the press itself; the experience is added when the advertising side
  // reports the reward.
  ads->OnShow_Reward([self] {
    if (RewardManager* m = self.Get()) m->PostRewardAdExp();
  });
}

void RewardManager::PostRewardAdExp() {
  GiveExp(adExtraExp, true);
  // This must follow GiveExp, because Show switches the extra button on again even for a silent
  // grant.
  if (RewardScreenPopupObject* screen = popup.Get())
    if (Button* extra = screen->rewardExtraButton.Get()) extra->gameObject().SetActive(false);
}

void RewardManager::NotifyPopupClosed() { OnPopupClosed.Invoke(); }

void RewardManager::ForceRecalculateProgress() {
  EnsureIndexOnTrack();
  Flush();
}

// --- saves of the earlier format ---------------------------------------------------------------

void RewardManager::MigrateSaveDataIfNeeded() {
  SettingsStore* s = store();
  // Versions 0 and 1 are migrated. A store without the key reads as 0, so a new player passes
  // through here once as well.
  if (!s || s->GetInt(VERSION_KEY, 0) > 1) return;
  // Ids are renamed before the loops below, which look only at the current ids.
  ApplyLegacyIdRemaps();
  for (const auto& entry : unlockOrder) {
    const UnlockableItemSO* item = entry.get();
    if (!item) continue;
    const std::string expKey = SaveKeys::UnlockExp(item->id);
    const bool hasFlag = s->HasKey(item->id);
    const int flag = s->GetInt(item->id, 0);
    const int exp = s->GetInt(expKey, 0);
    // Flag and experience are made to agree: full experience sets the flag, and a set flag fills
    // the experience up to the requirement. Items with neither keep what they have.
    if (exp >= item->expRequired) {
      s->SetInt(item->id, 1);
      s->SetInt(expKey, item->expRequired);
    } else if (hasFlag && flag == 1) {
      s->SetInt(expKey, item->expRequired);
    }
  }
  // A save that kept only the position on the track: everything before it was earned.
  bool anyFlagKey = false;
  for (const auto& entry : unlockOrder)
    if (entry && s->HasKey(entry->id)) anyFlagKey = true;
  const int storedIndex = s->GetInt(INDEX_KEY, 0);
  // With a stored index of 2 on a track A, B, C, D, the items A and B become unlocked with full
  // experience, C keeps its experience or starts at 0, and C and D get a flag of 0. If any flag
  // key exists, the flags are believed and the index is ignored.
  if (!anyFlagKey && storedIndex > 0) {
    for (size_t p = 0; p < unlockOrder.size(); ++p) {
      const UnlockableItemSO* item = unlockOrder[p].get();
      if (!item) continue;
      const int position = static_cast<int>(p);
      const std::string expKey = SaveKeys::UnlockExp(item->id);
      if (position < storedIndex) {
        s->SetInt(item->id, 1);
        s->SetInt(expKey, item->expRequired);
      } else {
        if (position == storedIndex && !s->HasKey(expKey)) s->SetInt(expKey, 0);
        s->SetInt(item->id, 0);
      }
    }
  }
  EnsureIndexOnTrack();
  // The version is set after all the other changes, so it marks a migration that ran to its end.
  s->SetInt(VERSION_KEY, CURRENT_VERSION);
  s->Flush();
}

// Moves progress from an old id to its new one. A value already stored under the new id wins, and
// the old keys are deleted only if at least one of the two values was copied.
void RewardManager::ApplyLegacyIdRemaps() {
  SettingsStore* s = store();
  const IdRemapList* list = legacyIdRemaps.get();
  if (!s || !list) return;
  for (const IdRemap& remap : list->entries) {
    if (remap.oldId.empty() || !remap.newItem) continue;
    const std::string& newId = remap.newItem->id;
    const std::string oldExpKey = SaveKeys::UnlockExp(remap.oldId);
    const std::string newExpKey = SaveKeys::UnlockExp(newId);
    bool copied = false;
    if (!s->HasKey(newId) && s->HasKey(remap.oldId)) {
      s->SetInt(newId, s->GetInt(remap.oldId, 0));
      copied = true;
    }
    if (!s->HasKey(newExpKey) && s->HasKey(oldExpKey)) {
      s->SetInt(newExpKey, s->GetInt(oldExpKey, 0));
      copied = true;
    }
    if (copied) {
      s->DeleteKey(remap.oldId);
      s->DeleteKey(oldExpKey);
    }
  }
}

void RewardManager::Fields(FieldVisitor& v) {
  v("unlockOrder", unlockOrder);
  v("popup", popup);
  v("expPerNight", expPerNight);
  v("adExtraExp", adExtraExp);
  v("legacyIdRemaps", legacyIdRemaps);
  v("OnPopupClosed", OnPopupClosed);
}

void RewardManager::Operations(OperationBinder& b) {
  // The boolean result is dropped here, so a bound caller does not learn that the track is
  // finished.
  b("GiveNightExp", [this] { GiveNightExp(); });
  b("GiveAdExp", [this] { GiveAdExp(); });
  b("NotifyPopupClosed", [this] { NotifyPopupClosed(); });
  b("ForceRecalculateProgress", [this] { ForceRecalculateProgress(); });
}

}  // namespace murkel
