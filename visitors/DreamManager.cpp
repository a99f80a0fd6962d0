/*
 * Chooses a dream for the night, moves the player into it and brings them back. TryStartDream
 * picks the earliest unseen dream that is due, draws its chance, records it as seen and starts
 * BeginDreamRoutine, which pauses the night, covers the screen and swaps in the map and character.
 * DreamDoor calls EndDream, which returns the player and hands control to GameManagerNew.
 * isDreaming_ blocks a second start and makes EndDream do nothing outside a dream.
 */
#include "visitors/DreamManager.h"

#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterController.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

DreamManager* DreamManager::Instance = nullptr;

void NightDreamConfig::Fields(FieldVisitor& v) {
  v("night", night);
  v("chancePercent", chancePercent);
  v("dreamNpc", dreamNpc);
  v("dreamMap", dreamMap);
  v("dreamTeleportPoint", dreamTeleportPoint);
}

void DreamManager::Awake() {
  // A duplicate leaves before it touches the panel, maps or characters, which a running dream may
  // be using.
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  NightDreams::Instance = this;
  HidePanel();
  DeactivateAllDreamNpcs();
  DeactivateAllDreamMaps();
}

void DreamManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (NightDreams::Instance == this) NightDreams::Instance = nullptr;
}

void DreamManager::HidePanel() {
  CanvasGroup* panel = dreamPanel.Get();
  if (!panel) return;
  panel->alpha = 0;
  panel->blocksRaycasts = false;
  panel->interactable = false;
  panel->gameObject().SetActive(false);
}

// The key uses the config's own night, not the current one: entry 2 with night 5 keeps the same
// key whether it starts on night 5 or night 9.
std::string DreamManager::GetDreamSeenKey(int index, const NightDreamConfig& cfg) {
  return SaveKeys::DreamSeen(index, cfg.night);
}

bool DreamManager::IsDreamSeen(int index, const NightDreamConfig& cfg) const {
  auto* store = engine().Get<SettingsStore>();
  return store && store->GetInt(GetDreamSeenKey(index, cfg), 0) == 1;
}

void DreamManager::MarkDreamSeen(int index, const NightDreamConfig& cfg) {
  auto* store = engine().Get<SettingsStore>();
  if (!store) return;
  store->SetInt(GetDreamSeenKey(index, cfg), 1);
  store->Flush();
}

GameObject* DreamManager::ResolveDreamTeleportPoint(const NightDreamConfig& cfg) const {
  if (GameObject* own = cfg.dreamTeleportPoint.Get()) return own;
  return dreamTeleportPoint.Get();
}

bool DreamManager::TryStartDream(int night) {
  if (isDreaming_) return false;
  int chosen = -1;
  for (size_t i = 0; i < nightConfigs.size(); ++i) {
    const NightDreamConfig* cfg = nightConfigs[i].Get();
    // For tonight 6 and entries with nights 5, 3 and 3, all unseen, chosen goes from 0 to 1 and
    // stays there, since 3 is not less than 3.
    if (!cfg || night < cfg->night || IsDreamSeen(static_cast<int>(i), *cfg)) continue;
    // The earliest night wins; on a tie the earlier entry.
    if (chosen < 0 || cfg->night < nightConfigs[static_cast<size_t>(chosen)].Get()->night) chosen = static_cast<int>(i);
  }
  if (chosen < 0) return false;
  NightDreamConfig& cfg = *nightConfigs[static_cast<size_t>(chosen)].Get();
  GameObject* target = ResolveDreamTeleportPoint(cfg);
  // This check comes before the draw and the seen mark, so a dream with nowhere to go is not used
  // up.
  if (!target) {
    Log::Warning("DreamManager: No teleport target configured for dream on night " + std::to_string(cfg.night) +
                 "; skipping dream.");
    return false;
  }
  // A failed draw leaves the dream unseen, so it can be tried again on another night. A chance of
  // 0 never passes, since the draw is at least 0.
  if (engine().random.Range(0, 100) >= cfg.chancePercent) return false;
  MarkDreamSeen(chosen, cfg);
  Log::Info("Dream begins: night " + std::to_string(night) + ", " + GetDreamSeenKey(chosen, cfg));
  StartRoutine(BeginDreamRoutine(Ref<NightDreamConfig>(&cfg), ObjectRef(target)));
  return true;
}

Routine DreamManager::BeginDreamRoutine(Ref<NightDreamConfig> cfg, ObjectRef teleportTarget) {
  isDreaming_ = true;
  if (GameManagerNew* night = GameManagerNew::instance) {
    night->taskPause = true;
    if (MurkelAI* enemy = night->enemyAI.Get()) enemy->PauseEnemy();
  }
  // The cover goes up before the map changes and the player moves, so that neither is seen.
  if (CanvasGroup* panel = dreamPanel.Get()) {
    panel->gameObject().SetActive(true);
    panel->blocksRaycasts = true;
    panel->interactable = true;
    panel->alpha = 1;
  }
  if (NightDreamConfig* c = cfg.Get()) {
    SetActiveDreamMap(c->dreamMap.Get());
    TeleportPlayer(teleportTarget.Get());
    SetActiveDreamNpc(c->dreamNpc.Get());
  }
  if (fadeOutSeconds > 0) co_await WaitForSeconds(fadeOutSeconds);
  // The cover goes at once; the player is free in the dream.
  HidePanel();
}

void DreamManager::EndDream() {
  // isDreaming_ stays true until the player has been moved back, so _isEndingDream is what stops a
  // nested call during that time.
  if (!isDreaming_ || _isEndingDream) return;
  EndDreamRoutine();
}

void DreamManager::EndDreamRoutine() {
  _isEndingDream = true;
  Log::Info("Dream ends: back in the house");
  GameManagerNew* night = GameManagerNew::instance;
  if (GameObject* back = houseReturnPoint.Get())
    TeleportPlayer(back);
  else if (night)
    TeleportPlayer(night->playerSpawnPoint.Get());
  // The player is moved out first, before the map they stand on is switched off.
  DeactivateAllDreamNpcs();
  DeactivateAllDreamMaps();
  // Cleared before ContinueNightAfterDream, so code run from there already sees the dream as over.
  isDreaming_ = false;
  if (night) {
    if (AudioSource* yawn = night->yawnSound.Get()) yawn->Play();
    night->taskPause = false;
    night->ContinueNightAfterDream();
  }
  _isEndingDream = false;
}

void DreamManager::TeleportPlayer(GameObject* target) {
  GameManagerNew* night = GameManagerNew::instance;
  GameObject* player = night ? night->player.Get() : nullptr;
  if (!target || !player) return;
  auto* controller = player->GetComponent<CharacterController>();
  // The controller is off while the position jumps, and it comes back enabled whatever its state
  // was before.
  if (controller) controller->SetEnabled(false);
  player->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
  if (controller) controller->SetEnabled(true);
}

void DreamManager::SetActiveDreamMap(GameObject* map) {
  DeactivateAllDreamMaps();
  if (!map) return;
  map->SetActive(true);
  _activeDreamMap = ObjectRef(map);
}

void DreamManager::SetActiveDreamNpc(GameObject* npc) {
  DeactivateAllDreamNpcs();
  if (!npc) return;
  npc->SetActive(true);
  _activeDreamNpc = ObjectRef(npc);
}

void DreamManager::DeactivateAllDreamMaps() {
  for (auto& cfg : nightConfigs)
    if (NightDreamConfig* c = cfg.Get())
      if (GameObject* map = c->dreamMap.Get()) map->SetActive(false);
  // Covers an active map that no longer appears in nightConfigs.
  if (GameObject* last = _activeDreamMap.Get()) last->SetActive(false);
  _activeDreamMap = ObjectRef();
}

// Goes through dreamNpcs rather than the configs, so a dream's character needs an entry there to
// be hidden.
void DreamManager::DeactivateAllDreamNpcs() {
  for (auto& npc : dreamNpcs)
    if (GameObject* o = npc.Get()) o->SetActive(false);
  _activeDreamNpc = ObjectRef();
}

void DreamManager::Fields(FieldVisitor& v) {
  v("nightConfigs", nightConfigs);
  v("dreamPanel", dreamPanel);
  v("dreamTeleportPoint", dreamTeleportPoint);
  v("houseReturnPoint", houseReturnPoint);
  v("dreamNpcs", dreamNpcs);
  v("fadeOutSeconds", fadeOutSeconds);
}

void DreamManager::Operations(OperationBinder& b) {
  b("EndDream", [this] { EndDream(); });
  b("TryStartDream", [this](int night) { TryStartDream(night); });
}

// Does nothing when no manager exists.
void DreamDoor::Interaction() {
  if (DreamManager* manager = DreamManager::Instance) manager->EndDream();
}

void DreamDoor::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
