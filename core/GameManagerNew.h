#pragma once
// The night controller: reads the night to play and the difficulty when the gameplay scene loads,
// starts the night, runs the night clock and shows it as an hour from 0 to 6 AM, ends the night
// when the clock runs out (or when the chores are done), stores the progress and starts the next
// night at once in the same scene. It also holds the flags with which the rest of the game stops
// or slows the clock, the pause menu and the ghost mode (the difficulty without an enemy), and the
// player's death: the jump scare, the death screen, the revive and the restart.
#include <string>
#include <vector>

#include "core/CodeUnlocker.h"
#include "core/NightItems.h"
#include "core/NoteNightSpawner.h"
#include "enemy/MurkelAI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace murkel {

class GameManagerNew : public NightItemRegistry {
 public:
  // The one live controller.
  static GameManagerNew* instance;

  // Configuration, set in the scene.
  ObjectRef player;
  ObjectRef playerSpawnPoint;
  Ref<MurkelAI> enemyAI;  // replaced on the first frame by a search of the scene
  ObjectRef nightsPanel;  // the night announcement, shown for 6 s at every night start
  Ref<Text> daysText;     // on the night panel: the night's title
  Ref<Text> currentNightText;
  Ref<Text> hourText;
  ObjectRef optionPanel;  // the pause menu
  Ref<AudioSource> yawnSound;
  ObjectRef keyUnder;  // the cellar key, laid out from night 10 on
  std::vector<ObjectRef> catSpawn;
  ObjectRef cat;
  ObjectRef ghostMessage;
  // The visitor manager; called through its operation HandleNPC (the visitors build on this module).
  ObjectRef npcManager;
  bool debugmode = false;  // the Y key ends the night
  // Death: the player's camera, the jump-scare camera (inactive outside a jump scare), the death
  // screen and its return-to-menu button, which shows 5 s after the screen.
  ObjectRef mainCamera;
  ObjectRef jumpscareCamera;
  ObjectRef deathPanel;
  ObjectRef buttonReturnMenuDelay;
  // Told at every night start: the codes on the walls and the night's note.
  Ref<CodeUnlocker> codeUnlocker;
  Ref<NoteNightSpawner> noteNightSpawner;

  // The night.
  int currentNight = 1;
  int currentNightGroup = 1;  // nights 1-10 are group 1, 11-20 group 2, ...
  float nightDurationInSeconds = 115;
  float elapsedNightTime = 0;
  bool isNightActive = false;
  float difficultyMultiplier = 0;
  bool pauseEndNight = false;  // from a night's end until the next night has started
  // Any of these stops the clock.
  bool inTutorial = false;
  bool inTalk = false;
  bool inNote = false;
  bool taskPause = false;
  // These slow it: a third in the caves or on the car trip, half in the cellar or the attic.
  bool inCaves = false;
  bool carTravel = false;
  bool inUnderground = false;
  bool inAttic = false;
  // Every carryable item, in the order they registered when they were created.
  std::vector<Ref<NightItem>> items;

  bool isGhost() const { return isGhost_; }
  // The clock's speed with the current location flags, or 0 while a pause flag holds.
  float ClockSpeed() const;
  // "3 AM" for the clock at `elapsed` of a night lasting `duration`.
  static std::string HourLabel(float elapsed, float duration);
  // The night's length factor of a stored difficulty name; `ghost` says whether it is ghost mode.
  static float NightFactorFor(const std::string& difficulty, bool* ghost = nullptr);

  void StartNight();
  void ContinueNightAfterDream();
  void EndNight();
  void EndNightFinisher();
  void ResetPlayer();
  void ResetCat();
  void RegisterItem(NightItem& item) override { items.emplace_back(&item); }
  // Every registered item back to its place (those carried or in the microwave stay).
  void ResetAllItems();
  void InTalk(bool talk) { inTalk = talk; }
  void InNote(bool note) { inNote = note; }
  void PauseGame();
  void ResumeGame();
  void RestartLevel();
  void ReturnToMenu();
  // The enemy touched the player: jump scare, then the death screen over a frozen game. Ignored
  // while a night is being closed.
  void PlayerDeath();
  // The death screen's revive: a rewarded advertisement, whose reward revives.
  void RevivePlayer();
  // The reward arrived: the game runs on where the player stands, the enemy angrier than a
  // fresh night's.
  void ReviveReward();
  // A test aid: death in 10 s.
  void TestDeath();
  void SetGhost();
  void SetDifficultyMultiplier();
  // Kept for the buttons that call it; the unlocks are written when the next night starts.
  void UnlockDifficulties() {}

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void GetCurrentNight();
  void ShowCurrentNight();
  void HandleNight();
  void UpdateHour();
  void WriteNight();
  void WriteDifficultyUnlocks();
  static void SetLabel(const Ref<Text>& label, const std::string& text);
  static void SetShown(const ObjectRef& object, bool shown);
  Routine WaiterForReward();
  Routine HideNightPanelRoutine();
  Routine GhostRoutine();
  Routine DelayDeath();
  Routine ReturnMenuButtonRoutine();
  Routine ReviveRoutine();
  Routine TestDeathRoutine();
  void SetMainCameraEnabled(bool enabled);

  bool isGhost_ = false;
  bool subscribedToRewards_ = false;
  bool warnedNoPlayer_ = false;
  float loggedClockSpeed_ = 1;
};

}  // namespace murkel
