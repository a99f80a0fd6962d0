#pragma once
// The enemy's brain: its state, its anger and the two thresholds the anger crosses (above 30 it
// may enter the house, above 80 it may hunt), and the operations through which the night, the
// chores and the locations control it. The enemy never walks between behaviours: it is placed on
// fixed points of the scene through its navigation agent.
#include <random>
#include <string>
#include <vector>

#include "enemy/FaceAnimation.h"
#include "enemy/PlayerLocation.h"
#include "enemy/SafeZoneManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

namespace murkel {

class MurkelAI : public Component {
 public:
  enum class AIState { Sleeping = 0, Stalking = 1, Hunting = 2, Talking = 3, Observing = 4 };
  static const char* StateName(AIState state);
  static const char* LocationName(PlayerLocation location);

  // The one live enemy.
  static MurkelAI* instance;

  // Anger and its thresholds; other parts of the game read and write these directly.
  float anger = 0;
  float startingAnger = 0;       // what the last ResetAi gave
  float angerPerSecond = 0;      // the last increment of the anger growth
  bool canEnterHouse = false;    // anger above 30, as of the last 1 s update
  bool CanAttackPlayer = false;  // anger above 80, as of the last 1 s update
  bool aiPaused = false;         // keeps still: behaviours wait, anger does not grow
  float difficultyMultiplier = 1;
  bool beingSeen = false;  // written every frame by the player's perception
  float timeSeenPlayer = 0;

  // The range of the observing and stalking waits.
  float minObservingTime = 10;
  float maxObservingTime = 30;
  float currentStalkTime = 0;

  Ref<NavMeshAgent> agent;
  ObjectRef currentPlayerToChase;  // set while a hunt chases
  ObjectRef killPlayerCollider;    // the kill volume, active only while chasing
  Ref<SafeZoneManager> safeZoneManager;

  // Found by tag when the enemy is created.
  ObjectRef player;
  std::vector<ObjectRef> observePoints;
  std::vector<ObjectRef> stalkPoints;  // the points of the area being stalked
  std::vector<ObjectRef> stalkPointsUnderground, stalkPointsCaves, stalkPointsGas, stalkPointsAttic;

  Ref<AudioSource> enemyVoice, enemyTalk, enemyChase;
  Asset<AudioClip> talk1, chaseSound;
  std::vector<Asset<AudioClip>> randomSounds;

  bool DebugMode = false;
  Ref<Text> debugText;

  // Face and voice: blend shapes of the body, moved while the enemy lives (the chest) and while it
  // talks (the mouth and the eyes).
  Ref<SkinnedMeshRenderer> murkelSkinnedMesh;
  bool isTalking = false;
  bool blendshapeRoutine = true;  // the chest keeps heaving while set
  float chestJiggleTime = 2;
  float chestTeethJiggleTime = 3.5f;
  float talkTime = 1.3f;
  float eyeJitterTime = 0.5f;

  AIState currentState() const { return currentState_; }
  const std::vector<ObjectRef>& originalStalkPoints() const { return originalStalkPoints_; }

  // Keeps the enemy still in its stalking state; anger stops growing.
  void PauseEnemy();
  // Back to watching the house with the night's starting anger, no longer paused.
  void ResetAi();
  // Follows the player into another area; a running hunt goes on against the new points.
  void UpdateStalkingArea(PlayerLocation location);
  void IncreaseAngerBy(float amount) { anger += amount; }
  // Talks to the player, with a chance of 51 in 100, when the player is looking at something.
  void TryTalk();
  // Closes the screens that would keep the player from running when a hunt begins.
  void ResetUI();
  // Sets the state and starts the routine of its behaviour.
  void TransitionToState(AIState newState);
  // Reads the stored difficulty into difficultyMultiplier.
  void SetDifficultyMultiplier();
  // The anger added by one step of the growth on `night`, with this enemy's difficulty factor.
  float AngerIncrement(int night) const;
  // The anger a night starts with.
  static float StartingAngerFor(int night);
  // The text the debug label shows.
  std::string DebugLine() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine Observe();
  Routine Stalk();
  Routine Hunt();
  Routine Talk();
  Routine RandomVoice();
  // The stalking point nearest to the player (at least 2 away) that the player does not see, or
  // the nearest seen one when all are in view; the furthest one for the appearance of a hunt.
  GameObject* FindNearestSpawnPoint();
  GameObject* FindFurthestSpawnPoint();
  GameObject* FindSpawnPoint(bool nearest);
  Routine AngerController();
  Routine AngerGrowth();
  Routine DebugTextRoutine();
  void FindPoints();
  void PlaceAt(const GameObject& point);
  int StoredNight() const;
  void StopChaseMusic();

  AIState currentState_ = AIState::Sleeping;
  std::vector<ObjectRef> originalStalkPoints_;
  std::mt19937 random_ = face::ClockSeededGenerator();  // the eye targets
  face::EyeState mouthEyes_, eyes_;
};

}  // namespace murkel
