#pragma once
// The enemy's brain: its state, its anger and the two thresholds the anger crosses (above 30 it
// may enter the house, above 80 it may hunt), and the operations through which the night, the
// chores and the locations control it. The enemy never walks between behaviours: it is placed on
// fixed points of the scene through its navigation agent.
#include <string>
#include <vector>

#include "enemy/PlayerLocation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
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
  ObjectRef currentPlayerToChase;
  ObjectRef killPlayerCollider;  // the kill volume, active only while chasing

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

  AIState currentState() const { return currentState_; }
  const std::vector<ObjectRef>& originalStalkPoints() const { return originalStalkPoints_; }

  // Keeps the enemy still in its stalking state; anger stops growing.
  void PauseEnemy();
  // Back to watching the house with the night's starting anger, no longer paused.
  void ResetAi();
  // Follows the player into another area; a running hunt goes on against the new points.
  void UpdateStalkingArea(PlayerLocation location);
  void IncreaseAngerBy(float amount) { anger += amount; }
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
  Routine AngerController();
  Routine AngerGrowth();
  Routine DebugTextRoutine();
  void FindPoints();
  void PlaceAt(const GameObject& point);
  int StoredNight() const;
  void StopChaseMusic();

  AIState currentState_ = AIState::Sleeping;
  std::vector<ObjectRef> originalStalkPoints_;
};

}  // namespace murkel
