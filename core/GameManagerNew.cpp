#include "core/GameManagerNew.h"

#include "core/DecimalText.h"
#include "core/InterstitialAds.h"
#include "core/NightChores.h"
#include "core/NightPlaces.h"
#include "core/NightRewards.h"
#include "core/RewardedAds.h"
#include "core/SaveKeys.h"
#include "core/StoredNight.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"

namespace murkel {

GameManagerNew* GameManagerNew::instance = nullptr;

namespace {
constexpr float kBaseNightSeconds = 140;
constexpr double kNightPanelSeconds = 6;
constexpr double kRewardPollSeconds = 0.2;
constexpr double kGhostQuietSeconds = 50;
constexpr double kGhostMessageSeconds = 5;
constexpr int kCellarKeyNight = 10;
constexpr int kMadnessNight = 21;
constexpr int kImpossibleNight = 41;
constexpr double kJumpScareSeconds = 1.5;
constexpr double kReturnMenuButtonSeconds = 5;  // real time: the death screen freezes the game
constexpr double kReviveDelaySeconds = 0.1;
constexpr float kReviveAnger = 20;
constexpr double kTestDeathSeconds = 10;
}  // namespace

float GameManagerNew::NightFactorFor(const std::string& difficulty, bool* ghost) {
  if (ghost) *ghost = false;
  if (difficulty == DifficultyNames::Easy) return 0.8f;
  if (difficulty == DifficultyNames::Normal) return 1;
  if (difficulty == DifficultyNames::Hard) return 1.5f;
  if (difficulty == DifficultyNames::Madness) return 2;
  if (difficulty == DifficultyNames::Impossible) return 3;
  if (difficulty == DifficultyNames::Ghost) {
    if (ghost) *ghost = true;
    return 0.8f;
  }
  return 1;
}

std::string GameManagerNew::HourLabel(float elapsed, float duration) {
  // Truncated: the last sixth reads 5 AM; 6 AM shows only in the frame the night ends.
  return std::to_string(static_cast<int>(elapsed / duration * 6)) + " AM";
}

float GameManagerNew::ClockSpeed() const {
  if (inTutorial || inTalk || inNote || taskPause) return 0;
  // The caves and the car trip win over the cellar and the attic.
  if (inCaves || carTravel) return 1.f / 3.f;
  if (inUnderground || inAttic) return 0.5f;
  return 1;
}

void GameManagerNew::SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.Get()) t->SetText(text);
}

void GameManagerNew::SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

// --- creation and first frame ----------------------------------------------------------------

void GameManagerNew::Awake() {
  GetCurrentNight();
  SetDifficultyMultiplier();
  if (isGhost_) SetGhost();
  if (!instance)
    instance = this;
  else if (instance != this)
    scene().Destroy(gameObject());
  StartRoutine(WaiterForReward());
}

void GameManagerNew::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManagerNew::GetCurrentNight() {
  auto* store = engine().Get<SettingsStore>();
  currentNight = store ? ReadStoredNight(*store, SaveKeys::MaxReachedNight) : 1;
  currentNightGroup = (currentNight - 1) / 10 + 1;
  // The menu may have lowered the night to play; the highest night reached is never lowered here.
  if (store && store->GetInt(SaveKeys::SavedMaxNight, 1) < currentNight)
    store->SetInt(SaveKeys::SavedMaxNight, currentNight);
}

void GameManagerNew::SetDifficultyMultiplier() {
  auto* store = engine().Get<SettingsStore>();
  std::string difficulty =
      store ? store->GetString(SaveKeys::Difficulty, DifficultyNames::Normal) : DifficultyNames::Normal;
  difficultyMultiplier = NightFactorFor(difficulty, &isGhost_);
}

void GameManagerNew::SetGhost() {
  if (!enemyAI) enemyAI = scene().FindObjectOfType<MurkelAI>();
  // Without an active enemy the first frame finds none, so the night never becomes active.
  if (MurkelAI* enemy = enemyAI.Get()) enemy->gameObject().SetActive(false);
  isNightActive = false;
  StartRoutine(GhostRoutine());
}

Routine GameManagerNew::GhostRoutine() {
  for (;;) {
    Log::Info("Ghost mode: the ghost message shows in 50 s");
    co_await WaitForSeconds(kGhostQuietSeconds);
    SetShown(ghostMessage, true);
    co_await WaitForSeconds(kGhostMessageSeconds);
    SetShown(ghostMessage, false);
    if (InterstitialAds* ads = InterstitialAds::Instance) ads->OnShow_Interstitial();
  }
}

Routine GameManagerNew::WaiterForReward() {
  while (!NightRewards::Instance) {
    co_await WaitForSeconds(kRewardPollSeconds);
    co_await NextFrame();
  }
  if (!subscribedToRewards_) {
    subscribedToRewards_ = true;
    NightRewards::Instance->OnPopupClosed.AddListener([this] { EndNightFinisher(); });
  }
}

void GameManagerNew::Start() {
  nightDurationInSeconds = difficultyMultiplier * kBaseNightSeconds;
  enemyAI = scene().FindObjectOfType<MurkelAI>();
  // The codes and the notes live in a file of their own; found when the scene does not name them.
  if (!codeUnlocker) codeUnlocker = scene().FindObjectOfType<CodeUnlocker>();
  if (!noteNightSpawner) noteNightSpawner = scene().FindObjectOfType<NoteNightSpawner>();
  Log::Info("Night will last: " + DecimalText(nightDurationInSeconds));
  if (MurkelAI* enemy = enemyAI.Get()) enemy->PauseEnemy();
  StartNight();
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(SaveKeys::PlayedOnce, 1);
  Log::Info("PlayedOnce set Gamemanager");
}

// --- night start -------------------------------------------------------------------------------

void GameManagerNew::WriteNight() {
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(SaveKeys::Night, currentNight);
}

void GameManagerNew::StartNight() {
  ResetPlayer();
  WriteNight();
  ShowCurrentNight();
  inUnderground = false;
  inCaves = false;
  inAttic = false;
  carTravel = false;
  // Never cancelled: two night starts within 6 s each hide the panel at their own time.
  StartRoutine(HideNightPanelRoutine());
  if (InterstitialAds* ads = InterstitialAds::Instance) ads->OnShow_Interstitial();
  // A dream night stops here: the dream hands the night back when its door is used.
  if (NightDreams* dreams = NightDreams::Instance; dreams && dreams->TryStartDream(currentNight)) {
    taskPause = true;
    SetLabel(currentNightText, Localize("Sleeping"));
    return;
  }
  ContinueNightAfterDream();
}

void GameManagerNew::ShowCurrentNight() {
  SetShown(nightsPanel, true);
  SetLabel(daysText, Localize("Night") + std::to_string(currentNight));
  WriteNight();
}

Routine GameManagerNew::HideNightPanelRoutine() {
  co_await WaitForSeconds(kNightPanelSeconds);
  // A dream still running keeps the player asleep and the enemy paused.
  const bool dreaming = NightDreams::Instance && NightDreams::Instance->IsDreaming();
  if (AudioSource* yawn = yawnSound.Get(); yawn && !dreaming) yawn->Play();
  SetShown(nightsPanel, false);
  if (MurkelAI* enemy = enemyAI.Get(); enemy && !dreaming) enemy->ResetAi();
}

void GameManagerNew::ContinueNightAfterDream() {
  if (MurkelAI* enemy = enemyAI.Get()) {
    isNightActive = true;
    enemy->ResetAi();
  }
  elapsedNightTime = 0;
  HandleNight();
  if (CodeUnlocker* codes = codeUnlocker.Get()) codes->CheckCode();
  auto* store = engine().Get<SettingsStore>();
  // Before the tutorial is over the tutorial leads the night instead of a visitor.
  if (store && store->HasKey(SaveKeys::Tutorial)) {
    Log::Info("not in tutorial, calling npc");
    if (GameObject* visitors = npcManager.Get(); visitors && !isGhost_) {
      std::string error;
      if (!InvokeOperation(*visitors, "NPCManager", "HandleNPC", {}, &error)) Log::Warning("GameManagerNew: " + error);
    }
  }
  Log::Info("event sent :reached_night_" + std::to_string(currentNight));
  ResetAllItems();
  ResetCat();
  if (NoteNightSpawner* notes = noteNightSpawner.Get()) notes->HandleNight(currentNight);
  if (NightSymbols* symbols = NightSymbols::Instance) symbols->SymbolChecker();
  // The cellar key lies in the house again until the cellar manager knows the player has it.
  const bool hasCellarKey = NightCellarKey::Instance && NightCellarKey::Instance->PlayerHasCellarKey();
  if (currentNight >= kCellarKeyNight && !hasCellarKey) SetShown(keyUnder, true);
  if (NightCashier* cashier = NightCashier::Instance) cashier->UpdateCashier();
}

void GameManagerNew::HandleNight() { SetLabel(currentNightText, Localize("Night") + std::to_string(currentNight)); }

void GameManagerNew::ResetPlayer() {
  GameObject* p = player.Get();
  GameObject* spawn = playerSpawnPoint.Get();
  if (!p || !spawn) {
    if (!warnedNoPlayer_)
      Log::Warning(std::string("GameManagerNew on '") + gameObject().name + "': no " +
                   (p ? "playerSpawnPoint" : "player") + " is set, so the player is not put back at night starts");
    warnedNoPlayer_ = true;
    return;
  }
  // An enabled controller would undo a direct move.
  auto* controller = p->GetComponent<CharacterController>();
  if (controller) controller->SetEnabled(false);
  p->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
  if (controller) controller->SetEnabled(true);
}

void GameManagerNew::ResetAllItems() {
  for (auto& item : items)
    if (NightItem* i = item.Get()) i->ResetItem();
}

void GameManagerNew::ResetCat() {
  GameObject* c = cat.Get();
  if (catSpawn.empty() || !c) return;
  int index = engine().random.Range(0, static_cast<int>(catSpawn.size()));
  if (GameObject* place = catSpawn[static_cast<size_t>(index)].Get())
    c->transform().SetPositionAndRotation(place->transform().position(), place->transform().rotation());
  // The cat's behaviour lies down to sleep there, when the cat has one.
  InvokeOperation(*c, "CatScript", "StartSleeping", {});
}

// --- the clock ---------------------------------------------------------------------------------

void GameManagerNew::Update() {
  if (!isNightActive) return;
  const float speed = ClockSpeed();
  // Said once per change, so that a log shows the night clock against game time.
  if (speed != loggedClockSpeed_) {
    loggedClockSpeed_ = speed;
    Log::Info("Night clock runs at " + DecimalText(speed) + " (night clock at " + DecimalText(elapsedNightTime) + " s)");
  }
  if (enemyAI) elapsedNightTime += engine().time.deltaTime * speed;
  UpdateHour();
  if (elapsedNightTime >= nightDurationInSeconds) EndNight();
  if (debugmode)
    if (auto* input = engine().Get<TouchInput>(); input && input->GetKeyDown(KeyCode::Y)) EndNight();
}

void GameManagerNew::UpdateHour() { SetLabel(hourText, HourLabel(elapsedNightTime, nightDurationInSeconds)); }

// --- night end ---------------------------------------------------------------------------------

void GameManagerNew::EndNight() {
  if (NightChores* chores = NightChores::Instance) chores->ResetAllPuzzles();
  isNightActive = false;
  currentNight += 1;
  pauseEndNight = true;
  if (currentNight % 10 == 1) currentNightGroup += 1;
  if (auto* store = engine().Get<SettingsStore>();
      store && store->GetInt(SaveKeys::MaxReachedNight, 1) < currentNight) {
    store->SetInt(SaveKeys::MaxReachedNight, currentNight);
    store->Flush();
  }
  // With a reward screen open, the next night starts when the player closes it.
  NightRewards* rewards = NightRewards::Instance;
  if (rewards && rewards->GiveNightExp()) return;
  EndNightFinisher();
}

void GameManagerNew::EndNightFinisher() {
  pauseEndNight = false;
  ResetPlayer();
  StartNight();
  // The enemy stays paused until the night panel hides 6 s later.
  if (MurkelAI* enemy = enemyAI.Get()) enemy->PauseEnemy();
  if (NightChores* chores = NightChores::Instance) chores->HideAndClearTasks();
  WriteDifficultyUnlocks();
}

void GameManagerNew::WriteDifficultyUnlocks() {
  if (currentNight < kMadnessNight) return;
  auto* store = engine().Get<SettingsStore>();
  if (!store) return;
  std::string difficulty = store->GetString(SaveKeys::Difficulty, DifficultyNames::Normal);
  if (difficulty == DifficultyNames::Hard) store->SetInt(SaveKeys::MadnessUnlocked, 1);
  if (currentNight >= kImpossibleNight &&
      (difficulty == DifficultyNames::Hard || difficulty == DifficultyNames::Madness))
    store->SetInt(SaveKeys::ImpossibleUnlocked, 1);
  store->Flush();
}

// --- pause menu ----------------------------------------------------------------------------------

void GameManagerNew::PauseGame() {
  if (engine().time.timeScale == 0) return;
  engine().time.timeScale = 0;
  SetShown(optionPanel, true);
}

void GameManagerNew::ResumeGame() {
  engine().time.timeScale = 1;
  SetShown(optionPanel, false);
}

void GameManagerNew::RestartLevel() {
  ResumeGame();
  StopAllRoutines();
  engine().LoadScene(engine().activeSceneName());
}

void GameManagerNew::ReturnToMenu() {
  ResumeGame();
  StopAllRoutines();
  engine().LoadScene("Menu");
}

// --- death, revive ------------------------------------------------------------------------------

void GameManagerNew::PlayerDeath() {
  Log::Info("Calling Player Death");
  if (pauseEndNight) return;
  StartRoutine(DelayDeath());
  // The pause switches the kill volume off, so one touch makes one death; a running hunt ends at
  // its next test.
  if (MurkelAI* enemy = enemyAI.Get()) enemy->PauseEnemy();
}

void GameManagerNew::SetMainCameraEnabled(bool enabled) {
  if (GameObject* o = mainCamera.Get())
    if (auto* camera = o->GetComponent<Camera>()) camera->SetEnabled(enabled);
}

Routine GameManagerNew::DelayDeath() {
  // The game still runs during the jump scare: the clock goes on, and the night may even end.
  SetMainCameraEnabled(false);
  SetShown(jumpscareCamera, true);
  co_await WaitForSeconds(kJumpScareSeconds);
  SetMainCameraEnabled(true);
  SetShown(jumpscareCamera, false);
  SetShown(deathPanel, true);
  if (MurkelAI* enemy = enemyAI.Get()) enemy->ResetAi();
  StartRoutine(ReturnMenuButtonRoutine());
  engine().time.timeScale = 0;
}

Routine GameManagerNew::ReturnMenuButtonRoutine() {
  co_await WaitForSecondsRealtime(kReturnMenuButtonSeconds);
  SetShown(buttonReturnMenuDelay, true);
}

void GameManagerNew::RevivePlayer() {
  // Without an advertising manager the button does nothing; the screen's other buttons still work.
  RewardedAds* ads = RewardedAds::Instance;
  if (!ads) return;
  // The advertising manager outlives scenes: a reward after a reload must not reach this one.
  Ref<GameManagerNew> self(this);
  ads->OnShow_Reward([self] {
    if (GameManagerNew* manager = self.Get()) manager->ReviveReward();
  });
}

void GameManagerNew::ReviveReward() {
  Log::Info("Reviving the player");
  engine().time.timeScale = 1;
  StartRoutine(ReviveRoutine());
}

Routine GameManagerNew::ReviveRoutine() {
  // The player stays where they died; the clock and the chores go on from where they stood.
  co_await WaitForSeconds(kReviveDelaySeconds);
  SetShown(deathPanel, false);
  if (MurkelAI* enemy = enemyAI.Get()) {
    enemy->ResetAi();
    enemy->anger += kReviveAnger;
  }
}

void GameManagerNew::TestDeath() { StartRoutine(TestDeathRoutine()); }

Routine GameManagerNew::TestDeathRoutine() {
  co_await WaitForSeconds(kTestDeathSeconds);
  PlayerDeath();
}

// --- scene configuration ---------------------------------------------------------------------

void GameManagerNew::Fields(FieldVisitor& v) {
  v("player", player);
  v("playerSpawnPoint", playerSpawnPoint);
  v("enemyAI", enemyAI);
  v("nightsPanel", nightsPanel);
  v("daysText", daysText);
  v("currentNightText", currentNightText);
  v("hourText", hourText);
  v("optionPanel", optionPanel);
  v("yawnSound", yawnSound);
  v("keyUnder", keyUnder);
  v("catSpawn", catSpawn);
  v("cat", cat);
  v("ghostMessage", ghostMessage);
  v("npcManager", npcManager);
  v("debugmode", debugmode);
  v("mainCamera", mainCamera);
  v("jumpscareCamera", jumpscareCamera);
  v("deathPanel", deathPanel);
  v("buttonReturnMenuDelay", buttonReturnMenuDelay);
  v("codeUnlocker", codeUnlocker);
  v("noteNightSpawner", noteNightSpawner);
}

void GameManagerNew::Operations(OperationBinder& b) {
  b("StartNight", [this] { StartNight(); });
  b("ContinueNightAfterDream", [this] { ContinueNightAfterDream(); });
  b("EndNight", [this] { EndNight(); });
  b("EndNightFinisher", [this] { EndNightFinisher(); });
  b("ResetPlayer", [this] { ResetPlayer(); });
  b("ResetCat", [this] { ResetCat(); });
  b("ResetAllItems", [this] { ResetAllItems(); });
  b("InTalk", [this](bool talk) { InTalk(talk); });
  b("InNote", [this](bool note) { InNote(note); });
  b("PauseGame", [this] { PauseGame(); });
  b("ResumeGame", [this] { ResumeGame(); });
  b("RestartLevel", [this] { RestartLevel(); });
  b("ReturnToMenu", [this] { ReturnToMenu(); });
  b("UnlockDifficulties", [this] { UnlockDifficulties(); });
  b("PlayerDeath", [this] { PlayerDeath(); });
  b("RevivePlayer", [this] { RevivePlayer(); });
  b("ReviveReward", [this] { ReviveReward(); });
  b("TestDeath", [this] { TestDeath(); });
}

}  // namespace murkel
