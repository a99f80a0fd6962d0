/*
 * Drives the enemy through coroutines that work on shared fields. AngerGrowth raises anger,
 * AngerController turns it into two permission flags, and the behaviour routines read those flags
 * to go from observing to stalking to hunting; a hunt then sets anger back and returns to
 * stalking. Observing, stalking and the chase are not stopped from outside: they test
 * currentState_ as they go and end themselves once it has changed. A pause makes observing,
 * stalking and anger growth idle rather than end.
 */
#include "enemy/MurkelAI.h"

#include <cmath>
#include <limits>

#include "core/DecimalText.h"
#include "core/SaveKeys.h"
#include "enemy/KeypadScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/LineOfSightSensor.h"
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
constexpr float kMinSpawnDistance = 2;   // the nearest search never puts the enemy closer than this
constexpr double kHuntWarningSeconds = 3;  // the safe room is on screen, the enemy not yet chasing
constexpr double kChaseSeconds = 30;
constexpr double kChaseCheckPeriod = 0.2;
constexpr float kAngerAfterHunt = 50;
constexpr double kTalkSeconds = 33;
constexpr float kAngerAfterTalk = 20;
constexpr float kMinVoicePause = 30;
constexpr float kMaxVoicePause = 80;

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

// These names are also the keys that the UpdateStalkingArea operation compares with a scene
// event's text, so renaming one here means changing the scenes too.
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

// The first enemy to wake becomes the instance and a later one destroys its own object. OnDestroy
// clears the pointer only for its holder, so removing a duplicate leaves the first one registered.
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

// The two chest ramps end for good if blendshapeRoutine is false at the end of a cycle, while the
// mouth and eye routines keep running and wait for isTalking. Those two move the same four eye
// shapes, each from its own stored weights.
void MurkelAI::Start() {
  const Time& time = engine().time;
  StartRoutine(face::RampWhile(*this, time, face::kChestShape, chestJiggleTime, blendshapeRoutine));
  StartRoutine(face::MouthRoutine(*this, time, mouthEyes_, random_));
  StartRoutine(face::EyeRoutine(*this, time, eyes_, random_));
  StartRoutine(face::RampWhile(*this, time, face::kChestTeethShape, chestTeethJiggleTime, blendshapeRoutine));
  TransitionToState(AIState::Observing);
  StartRoutine(AngerController());
  StartRoutine(AngerGrowth());
  StartRoutine(RandomVoice());
}

// Runs once, at waking, so points added later are not seen. originalStalkPoints_ keeps the surface
// list because stalkPoints is overwritten when the area changes. The tags are looked up as
// spelled, some of them plural.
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

// Read once at waking, so a difficulty changed later does not reach this enemy. Without a settings
// store, or with a name not listed here, the factor is 1.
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

// Anger added per growth step, in three bands that rise every second, fourth and eighth night.
// Night 5 gives floor(2.5) = 2, so 2 * 1 + 1 = 3 at factor 1 and 2 * 1.5 + 1 = 4 at factor 1.5.
float MurkelAI::AngerIncrement(int night) const {
  // Only the night-dependent part scales with the difficulty; the base of each band does not.
  const float m = difficultyMultiplier;
  if (night <= 10) return std::floor(night / 2.0f) * m + 1;
  if (night <= 20) return std::floor((night - 10) / 4.0f) * m + 5 + 1;
  return std::floor((night - 20) / 8.0f) * m + 7.5f + 1;
}

// Even the highest value, 30, does not pass the house limit, which is tested with greater-than, so
// a reset enemy needs at least one growth step before its anger opens the house.
float MurkelAI::StartingAngerFor(int night) {
  if (night <= 10) return 10;
  if (night <= 30) return 20;
  return 30;
}

// The state is set before the routine starts because the routines test it on entry and would
// otherwise end at once. The previous routine is not stopped here; it finds the changed state when
// it next tests.
void MurkelAI::TransitionToState(AIState newState) {
  currentState_ = newState;
  switch (newState) {
    case AIState::Observing:
      StartRoutine(Observe());
      break;
    case AIState::Stalking:
      StartRoutine(Stalk());
      break;
    case AIState::Hunting:
      StartRoutine(Hunt());
      break;
    // A talk starts its own routine (TryTalk); nothing enters Sleeping.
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
  // The stalking routine's first pass runs before the pause: it places the enemy on the stalk
  // point nearest the player, out of sight, where it then keeps still.
  TransitionToState(AIState::Stalking);
  aiPaused = true;
}

// Goes back to observing with the starting anger of the stored night. The agent stays stopped
// until a hunt begins or UpdateStalkingArea releases it; until then the enemy moves by being
// placed, not by walking.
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

// Also lifts a pause. A hunt under way keeps running and uses the new list for any search it has
// yet to make; other states, observing included, go to stalking without asking canEnterHouse.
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

// A round picks a random point, stays there for a random time and then looks at canEnterHouse;
// while that is false the next round draws again, perhaps the same point. With no observe points
// the routine ends and the state stays Observing.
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
    if (currentState_ == AIState::Observing && canEnterHouse) TransitionToState(AIState::Stalking);
  }
}

Routine MurkelAI::Stalk() {
  while (currentState_ == AIState::Stalking) {
    if (aiPaused) {
      co_await WaitForSeconds(kPausedBehaviourRecheck);
      continue;
    }
    if (stalkPoints.empty()) co_return;
    // With every point closer than 2 the enemy stays where it is.
    if (GameObject* p = FindNearestSpawnPoint()) PlaceAt(*p);
    const float wait = engine().random.Range(minObservingTime, maxObservingTime);
    currentStalkTime = wait;
    co_await WaitForSeconds(wait);
    // The wait is long enough for a talk or a reset to change the state, so it is tested again
    // before a hunt may start.
    if (currentState_ != AIState::Stalking) co_return;
    if (CanAttackPlayer) {
      // Searched anew from where the player stands now; the enemy keeps facing as it did.
      if (GameObject* q = FindNearestSpawnPoint()) {
        NavMeshAgent* a = agent.Get();
        if (!a || !a->Warp(q->transform().position())) transform().SetPosition(q->transform().position());
      }
      TransitionToState(AIState::Hunting);
      co_return;
    }
  }
}

Routine MurkelAI::Hunt() {
  Log::Info("Starting Hunt");
  if (NavMeshAgent* a = agent.Get()) a->isStopped = false;
  if (currentState_ != AIState::Hunting || stalkPoints.empty()) co_return;

  // Warning: the safe room is named and the enemy stays where the stalking left it. The state is
  // not tested here, so an interruption shows only at the first chase test.
  if (SafeZoneManager* zones = safeZoneManager.Get()) zones->ShowRandomSafePlace();
  ResetUI();
  const double messageDelay = engine().time.time;
  while (engine().time.time - messageDelay < kHuntWarningSeconds) co_await WaitForSeconds(kChaseCheckPeriod);

  // Appearance, as far from the player as the points allow, then the chase.
  if (GameObject* p = FindFurthestSpawnPoint()) PlaceAt(*p);
  currentPlayerToChase = player;
  Log::Info("Chasing the player");
  // Switched on after the move, so that the enemy can catch the player only once it has appeared
  // and the chase has begun.
  if (GameObject* kill = killPlayerCollider.Get()) kill->SetActive(true);
  if (AudioSource* chase = enemyChase.Get()) {
    chase->clip = chaseSound;
    chase->loop = true;
    chase->Play();
  }
  const double huntStartTime = engine().time.time;
  // The destination is renewed at each check so that the path follows a moving player. If the
  // player object is gone, neither exit test runs and the chase lasts its full 30 seconds.
  while (engine().time.time - huntStartTime < kChaseSeconds) {
    if (GameObject* target = currentPlayerToChase.Get()) {
      NavMeshAgent* a = agent.Get();
      if (a) a->SetDestination(target->transform().position());
      SafeZoneManager* zones = safeZoneManager.Get();
      // The room named in the warning must be the one the player is in; reaching a different room
      // does not end the hunt.
      if (zones && zones->safePlaceToGo == zones->currentSafeZone) {
        if (a) a->isStopped = true;
        currentPlayerToChase = nullptr;
        Log::Info("Hunt over: the player reached " + zones->safePlaceToGo);
        break;
      }
      if (currentState_ != AIState::Hunting) {
        if (a) a->isStopped = true;
        if (GameObject* kill = killPlayerCollider.Get()) kill->SetActive(false);
        StopChaseMusic();
        currentPlayerToChase = nullptr;
        Log::Info(std::string("Hunt over: the enemy is ") + StateName(currentState_) + " now");
        break;
      }
    }
    co_await WaitForSeconds(kChaseCheckPeriod);
  }

  if (engine().time.time - huntStartTime >= kChaseSeconds) Log::Info("Hunt over: the chase ran out of time");
  // However it ended; after the time-out the agent runs on until the stalking places the enemy.
  currentState_ = AIState::Stalking;
  // 50 lies between the two limits, so the enemy may stay in the house but not attack. At 3 a step
  // it takes 11 steps to pass 80, since 10 give exactly 80: about 165 seconds.
  anger = kAngerAfterHunt;
  if (GameObject* kill = killPlayerCollider.Get()) kill->SetActive(false);
  StopChaseMusic();
  StartRoutine(Stalk());
}

void MurkelAI::ResetUI() {
  if (KeypadScreen* keypad = KeypadScreen::Instance) keypad->CloseSafeUI();
}

void MurkelAI::TryTalk() {
  Log::Info("Attempting Talk");
  // With 101 excluded the draw is 1 to 100, and 50 to 100 pass: a chance of 51 in 100.
  const int r = engine().random.Range(1, 101);
  Log::Info("Random number is : " + std::to_string(r));
  if (r < 50) return;
  Log::Info("Will Talk");
  // The enemy speaks only to a player whose eyes are on something.
  GameObject* p = player.Get();
  LineOfSightSensor* eyes = p ? p->GetComponentInChildren<LineOfSightSensor>() : nullptr;
  if (!eyes || eyes->detectedCount() == 0) return;
  Log::Info("Talking");
  TransitionToState(AIState::Talking);
  StartRoutine(Talk());
}

// isTalking is what sets the mouth and eye routines moving; they run beside this one and read the
// flag.
Routine MurkelAI::Talk() {
  if (currentState_ != AIState::Talking) co_return;
  isTalking = true;
  if (AudioSource* voice = enemyVoice.Get()) {
    voice->clip = talk1;
    voice->Play();
  }
  co_await WaitForSeconds(kTalkSeconds);
  // Whatever happened meanwhile, the talk ends the same way.
  isTalking = false;
  // An anger of 65 becomes 85, past the attack limit, so a talk can bring on the next hunt.
  anger += kAngerAfterTalk;
  TransitionToState(AIState::Stalking);
}

// Runs in all states, a pause included. The wait comes first, so an empty list costs one test per
// wait instead of spinning.
Routine MurkelAI::RandomVoice() {
  for (;;) {
    co_await WaitForSeconds(engine().random.Range(kMinVoicePause, kMaxVoicePause));
    if (randomSounds.empty()) continue;
    const int index = engine().random.Range(0, static_cast<int>(randomSounds.size()));
    if (AudioSource* talk = enemyTalk.Get()) talk->PlayOneShot(randomSounds[static_cast<size_t>(index)]);
  }
}

GameObject* MurkelAI::FindNearestSpawnPoint() { return FindSpawnPoint(true); }
GameObject* MurkelAI::FindFurthestSpawnPoint() { return FindSpawnPoint(false); }

// The first pass takes the best point whose child mesh is out of view; if there is none, a second
// pass ignores visibility and also accepts points without a mesh. With hidden points at 1.5, 9 and
// 14 and a visible one at 6, nearest gives 9, because 1.5 is under the minimum of 2, and furthest
// gives 14. The result is null when no point passes the distance test, so callers must check it.
GameObject* MurkelAI::FindSpawnPoint(bool nearest) {
  // Distances are straight lines from the player; ties go to the earlier point in the list.
  GameObject* p = player.Get();
  const Vec3 from = p ? p->transform().position() : transform().position();
  const char* const kind = nearest ? "nearest" : "furthest";
  auto better = [nearest](float d, float best) { return nearest ? d < best && d >= kMinSpawnDistance : d > best; };
  const float start = nearest ? std::numeric_limits<float>::infinity() : 0.f;

  GameObject* chosen = nullptr;
  float best = start;
  for (const ObjectRef& ref : stalkPoints) {
    GameObject* point = ref.Get();
    if (!point) continue;
    MeshRenderer* probe = point->GetComponentInChildren<MeshRenderer>();
    if (!probe) {
      Log::Info("No mesh renderer found among the children of the spawn point: " + point->name);
      continue;
    }
    const float d = glm::distance(from, point->transform().position());
    if (better(d, best) && !probe->isVisible()) {
      best = d;
      chosen = point;
      Log::Info(std::string("Setting new ") + kind + " spawn point: " + point->name + " at distance " + DecimalText(d));
    }
  }
  if (chosen) {
    Log::Info(std::string(nearest ? "Selected spawn point: " : "Selected furthest spawn point: ") + chosen->name +
              " which is not visible.");
    return chosen;
  }

  // Every point is in view (or too close): the best of all of them, seen or not.
  Log::Info(nearest ? "All spawn points are visible, falling back to closest visible point."
                    : "All spawn points are visible, falling back to furthest visible point.");
  best = start;
  for (const ObjectRef& ref : stalkPoints) {
    GameObject* point = ref.Get();
    if (!point) continue;
    const float d = glm::distance(from, point->transform().position());
    if (better(d, best)) {
      best = d;
      chosen = point;
      Log::Info(std::string(nearest ? "Fallback nearest point: " : "Fallback furthest point: ") + point->name +
                " at distance " + DecimalText(d));
    }
  }
  return chosen;
}

// The flags are recomputed once a second, so they can lag behind anger by that much. Anger of 30
// gives neither, 31 the house, 80 still the house alone and 81 both. A pause clears both, whatever
// the anger.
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

// The first step comes at once and the next ones 15 seconds apart. Steps missed during a pause are
// not made up; growth resumes at the first recheck after it.
Routine MurkelAI::AngerGrowth() {
  for (;;) {
    if (aiPaused) {
      co_await WaitForSeconds(kPausedGrowthRecheck);
      continue;
    }
    float increment = AngerIncrement(StoredNight());
    Log::Info("Anger to Get is: " + DecimalText(increment));
    // Holds the amount of one 15-second step: a value of 3 means 0.2 a second.
    angerPerSecond = increment;
    anger += increment;
    co_await WaitForSeconds(kAngerGrowthPeriod);
  }
}

std::string MurkelAI::DebugLine() const {
  const SafeZoneManager* zones = safeZoneManager.Get();
  const std::string zone = zones ? zones->currentSafeZone : std::string();
  return "Starting Anger: " + DecimalText(startingAnger) + "\nAnger: " + DecimalText(anger) +
         "\nAnger Second: " + DecimalText(angerPerSecond) + "\nState: " + StateName(currentState_) +
         "\nCan Enter House: " + TruthText(canEnterHouse) + "\nCan Attack Player: " + TruthText(CanAttackPlayer) +
         "\nTime Seen Player: " + DecimalText(timeSeenPlayer) + "\nAI Locked: " + TruthText(aiPaused) +
         "\nCurrent Zone: " + zone;
}

// Clearing DebugMode ends the loop and leaves the last text on the label; Awake is the one place
// here that starts it.
Routine MurkelAI::DebugTextRoutine() {
  while (DebugMode) {
    if (Text* label = debugText.Get()) label->SetText(DebugLine());
    co_await WaitForSeconds(kDebugTextPeriod);
  }
}

// Anger, the state, the difficulty factor and the point lists are not offered here, because the
// code above works them out at run time.
void MurkelAI::Fields(FieldVisitor& v) {
  v("minObservingTime", minObservingTime);
  v("maxObservingTime", maxObservingTime);
  v("agent", agent);
  v("killPlayerCollider", killPlayerCollider);
  v("safeZoneManager", safeZoneManager);
  v("enemyVoice", enemyVoice);
  v("enemyTalk", enemyTalk);
  v("enemyChase", enemyChase);
  v("talk1", talk1);
  v("chaseSound", chaseSound);
  v("randomSounds", randomSounds);
  v("DebugMode", DebugMode);
  v("debugText", debugText);
  v("murkelSkinnedMesh", murkelSkinnedMesh);
  v("blendshapeRoutine", blendshapeRoutine);
  v("chestJiggleTime", chestJiggleTime);
  v("chestTeethJiggleTime", chestTeethJiggleTime);
  v("talkTime", talkTime);
  v("eyeJitterTime", eyeJitterTime);
}

void MurkelAI::Operations(OperationBinder& b) {
  b("PauseEnemy", [this] { PauseEnemy(); });
  b("ResetAi", [this] { ResetAi(); });
  b("IncreaseAngerBy", [this](float amount) { IncreaseAngerBy(amount); });
  b("TryTalk", [this] { TryTalk(); });
  b("ResetUI", [this] { ResetUI(); });
  // Scene events name the area: "Surface", "Underground", "Caves", "Gas" or "Attic".
  b("UpdateStalkingArea", [this](const std::string& area) {
    for (PlayerLocation l : {PlayerLocation::Surface, PlayerLocation::Underground, PlayerLocation::Caves,
                             PlayerLocation::Gas, PlayerLocation::Attic})
      if (area == LocationName(l)) return UpdateStalkingArea(l);
    Log::Warning("UpdateStalkingArea: no area named '" + area + "'");
  });
}

}  // namespace murkel
