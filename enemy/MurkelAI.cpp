#include "enemy/MurkelAI.h"

#include <cmath>

#include "core/DecimalText.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

MurkelAI* MurkelAI::instance = nullptr;

namespace {
constexpr float kHouseThreshold = 30;
constexpr float kAttackThreshold = 80;
constexpr double kAngerControllerPeriod = 1;
constexpr double kAngerGrowthPeriod = 15;
constexpr double kPausedGrowthRecheck = 5;
constexpr double kPausedBehaviourRecheck = 1;
constexpr double kDebugTextPeriod = 0.2;

std::vector<ObjectRef> PointsTagged(Scene& scene, std::string_view tag) {
  std::vector<ObjectRef> out;
  for (GameObject* o : scene.FindGameObjectsWithTag(tag)) out.emplace_back(o);
  return out;
}
}  // namespace

const char* MurkelAI::StateName(AIState state) {
  switch (state) {
    case AIState::Sleeping:
      return "Sleeping";
    case AIState::Stalking:
      return "Stalking";
    case AIState::Hunting:
      return "Hunting";
    case AIState::Talking:
      return "Talking";
    case AIState::Observing:
      return "Observing";
  }
  return "Unknown";
}

const char* MurkelAI::LocationName(PlayerLocation location) {
  switch (location) {
    case PlayerLocation::Surface:
      return "Surface";
    case PlayerLocation::Underground:
      return "Underground";
    case PlayerLocation::Caves:
      return "Caves";
    case PlayerLocation::Gas:
      return "Gas";
    case PlayerLocation::Attic:
      return "Attic";
  }
  return "Unknown";
}

void MurkelAI::Awake() {
  SetDifficultyMultiplier();
  FindPoints();
  if (Text* label = debugText.Get(); DebugMode && label) {
    label->gameObject().SetActive(true);
    StartRoutine(DebugTextRoutine());
  }
  if (!instance)
    instance = this;
  else if (instance != this)
    scene().Destroy(gameObject());
}

void MurkelAI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MurkelAI::Start() {
  // The face and voice animation and the random voice join these when they are built.
  TransitionToState(AIState::Observing);
  StartRoutine(AngerController());
  StartRoutine(AngerGrowth());
}

void MurkelAI::FindPoints() {
  Scene& s = scene();
  player = s.FindWithTag("Player");
  observePoints = PointsTagged(s, "ObservePoints");
  originalStalkPoints_ = PointsTagged(s, "StalkPoint");
  stalkPointsUnderground = PointsTagged(s, "StalkPointUnderground");
  stalkPointsCaves = PointsTagged(s, "StalkPointCaves");
  stalkPointsGas = PointsTagged(s, "StalkPointsGas");
  stalkPointsAttic = PointsTagged(s, "StalkPointAttic");
  stalkPoints = originalStalkPoints_;
}

void MurkelAI::SetDifficultyMultiplier() {
  std::string difficulty = DifficultyNames::Normal;
  if (auto* store = engine().Get<SettingsStore>())
    difficulty = store->GetString(SaveKeys::Difficulty, DifficultyNames::Normal);
  // The enemy's own factors: the harder modes make anger grow much faster than they lengthen the night.
  if (difficulty == DifficultyNames::Easy || difficulty == DifficultyNames::Ghost)
    difficultyMultiplier = 0.8f;
  else if (difficulty == DifficultyNames::Hard)
    difficultyMultiplier = 1.5f;
  else if (difficulty == DifficultyNames::Madness)
    difficultyMultiplier = 3;
  else if (difficulty == DifficultyNames::Impossible)
    difficultyMultiplier = 5;
  else
    difficultyMultiplier = 1;
}

int MurkelAI::StoredNight() const {
  auto* store = engine().Get<SettingsStore>();
  return store ? store->GetInt(SaveKeys::Night, 1) : 1;
}

float MurkelAI::AngerIncrement(int night) const {
  // Only the night-dependent part scales with the difficulty; the base of each band does not.
  const float m = difficultyMultiplier;
  if (night <= 10) return std::floor(night / 2.0f) * m + 1;
  if (night <= 20) return std::floor((night - 10) / 4.0f) * m + 5 + 1;
  return std::floor((night - 20) / 8.0f) * m + 7.5f + 1;
}

float MurkelAI::StartingAngerFor(int night) {
  if (night <= 10) return 10;
  if (night <= 30) return 20;
  return 30;
}

void MurkelAI::TransitionToState(AIState newState) {
  currentState_ = newState;
  switch (newState) {
    case AIState::Observing:
      StartRoutine(Observe());
      break;
    // The stalking and hunting behaviours are started here once they exist; until then the
    // state alone changes.
    case AIState::Stalking:
    case AIState::Hunting:
    case AIState::Sleeping:
    case AIState::Talking:
      break;
  }
}

void MurkelAI::StopChaseMusic() {
  if (AudioSource* chase = enemyChase.Get()) chase->Stop();
}

void MurkelAI::PauseEnemy() {
  if (GameObject* kill = killPlayerCollider.Get()) kill->SetActive(false);
  StopChaseMusic();
  TransitionToState(AIState::Stalking);
  aiPaused = true;
}

void MurkelAI::ResetAi() {
  stalkPoints = originalStalkPoints_;
  anger = StartingAngerFor(StoredNight());
  if (NavMeshAgent* a = agent.Get()) {
    a->isStopped = true;
    a->ResetPath();
  }
  currentState_ = AIState::Observing;
  startingAnger = anger;
  StartRoutine(Observe());
  StopChaseMusic();
  aiPaused = false;
}

void MurkelAI::UpdateStalkingArea(PlayerLocation location) {
  aiPaused = false;
  if (NavMeshAgent* a = agent.Get()) a->isStopped = false;
  switch (location) {
    case PlayerLocation::Surface:
      stalkPoints = originalStalkPoints_;
      break;
    case PlayerLocation::Underground:
      stalkPoints = stalkPointsUnderground;
      break;
    case PlayerLocation::Caves:
      stalkPoints = stalkPointsCaves;
      break;
    case PlayerLocation::Gas:
      stalkPoints = stalkPointsGas;
      break;
    case PlayerLocation::Attic:
      stalkPoints = stalkPointsAttic;
      break;
  }
  Log::Info(std::string("Murkel is now stalking the ") + LocationName(location) + ".");
  if (currentState_ != AIState::Hunting) TransitionToState(AIState::Stalking);
}

void MurkelAI::PlaceAt(const GameObject& point) {
  const Transform& t = point.transform();
  NavMeshAgent* a = agent.Get();
  // A point off the navigation mesh (or a scene without one) still gets the enemy.
  if (!a || !a->Warp(t.position())) transform().SetPosition(t.position());
  transform().SetRotation(t.rotation());
}

Routine MurkelAI::Observe() {
  while (currentState_ == AIState::Observing) {
    if (aiPaused) {
      co_await WaitForSeconds(kPausedBehaviourRecheck);
      continue;
    }
    if (observePoints.empty()) co_return;
    int index = engine().random.Range(0, static_cast<int>(observePoints.size()));
    if (GameObject* point = observePoints[static_cast<size_t>(index)].Get()) PlaceAt(*point);
    co_await WaitForSeconds(engine().random.Range(minObservingTime, maxObservingTime));
    // Going into the house at the end of a wait comes with the stalking behaviour.
  }
}

Routine MurkelAI::AngerController() {
  for (;;) {
    if (aiPaused) {
      canEnterHouse = false;
      CanAttackPlayer = false;
    } else if (anger > kAttackThreshold) {
      canEnterHouse = true;
      CanAttackPlayer = true;
    } else {
      canEnterHouse = anger > kHouseThreshold;
      CanAttackPlayer = false;
    }
    co_await WaitForSeconds(kAngerControllerPeriod);
  }
}

Routine MurkelAI::AngerGrowth() {
  for (;;) {
    if (aiPaused) {
      co_await WaitForSeconds(kPausedGrowthRecheck);
      continue;
    }
    float increment = AngerIncrement(StoredNight());
    Log::Info("Anger to Get is: " + DecimalText(increment));
    angerPerSecond = increment;
    anger += increment;
    co_await WaitForSeconds(kAngerGrowthPeriod);
  }
}

std::string MurkelAI::DebugLine() const {
  // The safe-zone manager fills the last line once it is in the scene.
  std::string zone;
  return "Starting Anger: " + DecimalText(startingAnger) + "\nAnger: " + DecimalText(anger) +
         "\nAnger Second: " + DecimalText(angerPerSecond) + "\nState: " + StateName(currentState_) +
         "\nCan Enter House: " + TruthText(canEnterHouse) + "\nCan Attack Player: " + TruthText(CanAttackPlayer) +
         "\nTime Seen Player: " + DecimalText(timeSeenPlayer) + "\nAI Locked: " + TruthText(aiPaused) +
         "\nCurrent Zone: " + zone;
}

Routine MurkelAI::DebugTextRoutine() {
  while (DebugMode) {
    if (Text* label = debugText.Get()) label->SetText(DebugLine());
    co_await WaitForSeconds(kDebugTextPeriod);
  }
}

void MurkelAI::Fields(FieldVisitor& v) {
  v("minObservingTime", minObservingTime);
  v("maxObservingTime", maxObservingTime);
  v("agent", agent);
  v("killPlayerCollider", killPlayerCollider);
  v("enemyVoice", enemyVoice);
  v("enemyTalk", enemyTalk);
  v("enemyChase", enemyChase);
  v("talk1", talk1);
  v("chaseSound", chaseSound);
  v("randomSounds", randomSounds);
  v("DebugMode", DebugMode);
  v("debugText", debugText);
}

void MurkelAI::Operations(OperationBinder& b) {
  b("PauseEnemy", [this] { PauseEnemy(); });
  b("ResetAi", [this] { ResetAi(); });
  b("IncreaseAngerBy", [this](float amount) { IncreaseAngerBy(amount); });
  // Scene events name the area: "Surface", "Underground", "Caves", "Gas" or "Attic".
  b("UpdateStalkingArea", [this](const std::string& area) {
    for (PlayerLocation l : {PlayerLocation::Surface, PlayerLocation::Underground, PlayerLocation::Caves,
                             PlayerLocation::Gas, PlayerLocation::Attic})
      if (area == LocationName(l)) return UpdateStalkingArea(l);
    Log::Warning("UpdateStalkingArea: no area named '" + area + "'");
  });
}

}  // namespace murkel
