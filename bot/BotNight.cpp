#include "bot/BotNight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/BotUiPresser.h"
#include "chores/ComputerManager.h"
#include "chores/FillTaskManager.h"
#include "chores/MicrowaveEffect.h"
#include "chores/MicrowaveSystem.h"
#include "chores/OpenSafe.h"
#include "chores/PlacingMicro.h"
#include "chores/TaskManager.h"
#include "chores/TaskObject.h"
#include "chores/WaypointObject.h"
#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#include "enemy/SafeZoneManager.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerRelay.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/FirstPersonController.h"
#include "player/InteractionRaycaster.h"
#include "player/ItemObject.h"
#include "visitors/DreamManager.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

using namespace bot_steering;

namespace {
constexpr double kDecideEvery = 0.2;
constexpr double kPlanEvery = 1.0;
constexpr float kUseReach = 1.6f;       // ground distance from which a device is used
constexpr float kUseRay = 3.2f;         // ... or, where the floor ends short of it, from this far
constexpr float kTurnPerFrame = 6.f;    // degrees
constexpr double kUseAgain = 1.6;       // seconds between two uses of one thing
constexpr int kUsesPerTarget = 4;       // uses of one thing before the bot looks elsewhere
constexpr double kAimSeconds = 2.5;     // aiming this long without the use ray on the device: a step closer
constexpr double kChoreSeconds = 150;
constexpr double kFleeEvery = 1.0;      // seconds between two looks for the room farthest from the enemy   // a chore tried this long is given up for the night
constexpr double kBlockedSeconds = 2;   // walking that moves less than 0.3 m in this long is blocked
constexpr int kBlockedTimes = 4;        // blocked this often: the goal is given up
constexpr float kEnemyCone = 45.f;      // degrees either side of the view the enemy must stay out of
constexpr float kEnemySight = 40.f;     // metres
// The use button acts on what the use ray found at its last look: the ray must rest on the target
// a little longer than the time between two looks before the button is pressed.
constexpr double kSteadySeconds = InteractionRaycaster::kRayInterval + 0.15;
const LayerMask kWalls = LayerMask::Of(11);

// The safe's keypad and the computer's password panel hold the player: never used on the way.
bool Avoided(GameObject& o) {
  return o.GetComponentInParent<OpenSafe>() != nullptr || o.GetComponentInParent<ComputerManager>() != nullptr;
}

bool HasDoor(GameObject& o, GameObject** doorObject) {
  if (auto* d = o.GetComponentInParent<DoorSystem_Tween>()) {
    if (doorObject) *doorObject = &d->gameObject();
    return true;
  }
  return false;
}

// The object's tree holds `part`.
bool Holds(const GameObject* root, const GameObject* part) {
  for (const Transform* t = part ? &part->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}
}  // namespace

void BotNight::Reset() {
  goal_ = Goal{};
  path_.Clear();
  nextDecision_ = nextPlan_ = 0;
  usedTarget_ = nullptr;
  usesOfTarget_ = 0;
  door_ = nullptr;
  rooms_.clear();
  roomsCollected_ = false;
  NewNight();
}

void BotNight::NewNight() {
  givenUp_.clear();
  unreachable_.clear();
  waitingLogged_ = false;
  microwaveWaitLogged_ = false;
  usedTarget_ = nullptr;
  usesOfTarget_ = 0;
  workingChore_ = -1;
  huntRoom_.clear();
}

GameObject* BotNight::UseButton() const {
  auto* ray = engine_->scene().FindObjectOfType<InteractionRaycaster>();
  Button* b = ray ? ray->interactionButton.Get() : nullptr;
  return b ? &b->gameObject() : nullptr;
}

// --- the chore list ------------------------------------------------------------------------------

TaskObject* BotNight::SelectedRow() const {
  if (!TaskManager::instance) return nullptr;
  for (const Ref<TaskObject>& row : TaskManager::instance->activeTasks)
    if (TaskObject* r = row.Get())
      if (GameObject* ball = r->selectedBall.Get(); ball && ball->activeSelf()) return r;
  return nullptr;
}

bool BotNight::RowDone(const TaskObject& row) const {
  const Text* label = row.taskText.Get();
  return label && label->color.g > 0.9f && label->color.r < 0.1f;
}

int BotNight::RowChore(const TaskObject& row) const {
  const Text* label = row.taskText.Get();
  if (!label) return -1;
  for (int c = 0; c < TaskManager::kChoreCount; ++c)
    if (label->text.find(Localize(TaskManager::TermOf(static_cast<TaskManager::Chore>(c)))) != std::string::npos)
      return c;
  return -1;
}

bool BotNight::ChoreSupported(int chore) const { return chore >= 0; }

void BotNight::PressRow(TaskObject& row, double now) {
  if (now - lastRowPress_ < 1.0) return;
  Button* b = row.taskButton.Get();
  if (!b) return;
  lastRowPress_ = now;
  const Text* label = row.taskText.Get();
  presser_->Press(&b->gameObject(), "pick the chore " + (label ? label->text : std::string("?")), now, 1.0);
}

// --- goals ---------------------------------------------------------------------------------------

void BotNight::SetGoal(Goal goal) {
  const bool same = goal.kind == goal_.kind && goal.what == goal_.what && goal.target == goal_.target;
  if (!same) {
    if (goal.kind != Goal::Kind::None) Log::Info("bot: going to " + goal.what);
    path_.Clear();
    nextPlan_ = 0;
    blocked_ = 0;
    progressSince_ = 0;
    aimSince_ = 0;
    aimFailures_ = 0;
    onTargetSince_ = -1;
  }
  goal_ = std::move(goal);
}

// The usable collider in the object's tree, if any.
static Collider* UsableIn(GameObject& root, const LayerMask& mask) {
  if (!root.activeInHierarchy()) return nullptr;
  if (auto* c = root.GetComponent<Collider>(); c && c->enabled() && mask.Contains(root.layer)) return c;
  for (Transform* t : root.transform().children())
    if (Collider* c = UsableIn(t->gameObject(), mask)) return c;
  return nullptr;
}

bool BotNight::UseTargetNear(const Vec3& point, GameObject*& target, Vec3& aim, const std::string& marker) const {
  auto* ray = engine_->scene().FindObjectOfType<InteractionRaycaster>();
  if (!ray) return false;
  const LayerMask mask{static_cast<uint32_t>(ray->interactionLayer)};
  // A marker is named after what it points to ("Marker_Clock" over "Clock").
  if (marker.rfind("Marker_", 0) == 0)
    if (GameObject* device = engine_->scene().FindById(marker.substr(7)))
      if (Collider* c = UsableIn(*device, mask)) {
        target = &c->gameObject();
        aim = c->worldBounds().center;
        return true;
      }
  float best = 1e9f;
  bool bestIsDoor = true;
  for (Collider* c : Physics::OverlapSphere(*engine_, point, 2.5f, mask, QueryTriggerInteraction::Collide)) {
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy() || Avoided(c->gameObject())) continue;
    const Bounds b = c->worldBounds();
    const bool door = HasDoor(c->gameObject(), nullptr);
    const float d = glm::length(b.center - point);
    if ((bestIsDoor && !door) || (door == bestIsDoor && d < best)) {
      best = d;
      bestIsDoor = door;
      target = &c->gameObject();
      aim = b.center;
    }
  }
  return best < 1e9f;
}

bool BotNight::SetUseGoal(const std::string& what, GameObject* target, const Vec3& aim, const Vec3& approach) {
  Goal g;
  g.kind = Goal::Kind::Use;
  g.what = what;
  g.target = target;
  g.aim = aim;
  g.walkTo = approach;
  g.useWhenClose = true;
  SetGoal(std::move(g));
  return true;
}

void BotNight::CollectRooms() {
  roomsCollected_ = true;
  rooms_.clear();
  GameObject* root = engine_->scene().FindById("house_rooms");
  if (!root) return;
  for (Transform* t : root->transform().children()) {
    GameObject& o = t->gameObject();
    auto* relay = o.GetComponent<TriggerRelay>();
    auto* box = o.GetComponent<BoxCollider>();
    if (relay && box) rooms_.push_back({o.name, box->worldBounds()});
  }
}

bool BotNight::HuntGoal(double now, FirstPersonController& player) {
  MurkelAI* enemy = MurkelAI::instance;
  if (!enemy || enemy->currentState() != MurkelAI::AIState::Hunting || !enemy->gameObject().activeInHierarchy()) {
    huntRoom_.clear();
    fleeing_ = false;
    return false;
  }
  if (!huntRoom_.empty() && now < nextFlee_) return goal_.kind == Goal::Kind::Room;
  nextFlee_ = now + kFleeEvery;
  SafeZoneManager* zones = enemy->safeZoneManager.Get();
  if (!roomsCollected_) CollectRooms();
  NavSystem* nav = engine_->Get<NavSystem>();
  if (!nav || rooms_.empty()) return false;
  const NavMesh& mesh = nav->mesh();
  const Vec3 me = player.transform().position();
  const Vec3 them = enemy->transform().position();
  // A room is reachable when the path ends inside it; the bot runs to where the path ends.
  auto reach = [&](const Room& r, BotPath& p) {
    if (!p.Plan(mesh, me, r.bounds.center)) return false;
    const Vec3 end = p.corners().back();
    return std::abs(end.x - r.bounds.center.x) < r.bounds.extents.x - 0.2f &&
           std::abs(end.z - r.bounds.center.z) < r.bounds.extents.z - 0.2f;
  };
  auto runTo = [&](const Room& r, const Vec3& point, const std::string& what) {
    if (huntRoom_ == r.name && GroundDistance(point, goal_.walkTo) < 0.5f) return;
    huntRoom_ = r.name;
    Goal g;
    g.kind = Goal::Kind::Room;
    g.what = what;
    g.walkTo = point;
    g.sprint = true;
    SetGoal(std::move(g));
  };
  const std::string announced = zones ? zones->safePlaceToGo : std::string();
  for (const Room& r : rooms_) {
    BotPath p;
    if (r.name == announced && reach(r, p)) {
      runTo(r, p.corners().back(), "the safe room " + r.name);
      fleeing_ = false;
      return true;
    }
  }
  // The announced room is shut (or none was named): away from the enemy, to the room whose way
  // from the enemy is longest and whose way from here does not pass it; looked at again and again,
  // so that a chase goes round the house.
  NavMeshHit enemyOnMesh;
  const bool enemyPlaced = mesh.SamplePosition(them, 2.5f, enemyOnMesh);
  const Room* best = nullptr;
  Vec3 bestPoint{0};
  float bestScore = -1e9f, currentScore = -1e9f;
  for (const Room& r : rooms_) {
    if (r.name == SafeZoneManager::kMisc) continue;
    BotPath mine;
    if (!reach(r, mine)) continue;
    const Vec3 point = mine.corners().back();
    float score = GroundDistance(point, them);
    if (enemyPlaced) {
      NavPath theirs;
      if (mesh.CalculatePath(enemyOnMesh.position, point, theirs) && theirs.status != NavPathStatus::Invalid)
        score = theirs.Length();
    }
    for (const Vec3& corner : mine.corners())
      if (GroundDistance(corner, them) < 3.f) score -= 30.f;  // the way runs past the enemy
    if (r.name == huntRoom_) currentScore = score;
    if (score > bestScore) {
      bestScore = score;
      best = &r;
      bestPoint = point;
    }
  }
  if (!best) return false;
  // Keep running where it runs unless another room is clearly better.
  if (!huntRoom_.empty() && best->name != huntRoom_ && bestScore < currentScore + 3.f) return goal_.kind == Goal::Kind::Room;
  if (!fleeing_ || best->name != huntRoom_)
    Log::Info("bot: the safe room \"" + announced + "\" is out of reach; fleeing to " + best->name +
              ", the room farthest from the enemy");
  fleeing_ = true;
  runTo(*best, bestPoint, "the room " + best->name + ", away from the enemy");
  return true;
}

bool BotNight::DreamGoal() {
  if (!DreamManager::Instance || !DreamManager::Instance->IsDreaming()) return false;
  for (DreamDoor* door : engine_->scene().FindObjectsOfType<DreamDoor>()) {
    auto* c = door->gameObject().GetComponent<Collider>();
    const Vec3 aim = c ? c->worldBounds().center : door->transform().position();
    return SetUseGoal("the dream's door", &door->gameObject(), aim, aim);
  }
  return false;
}

bool BotNight::DoorGoal() {
  GameObject* marker = engine_->scene().FindById("Marker_FrontDoor");
  if (!marker || !marker->activeInHierarchy()) return false;
  GameObject* target = nullptr;
  Vec3 aim{0};
  if (!UseTargetNear(marker->transform().position(), target, aim, std::string())) return false;
  return SetUseGoal("the front door: a visitor knocks", target, aim, marker->transform().position());
}

bool BotNight::CarryGoal(double now, FirstPersonController& player) {
  if (player.currentItemCode.empty()) return false;
  bool guitarWanted = false, carriedWanted = false;
  if (TaskManager::instance)
    for (const Ref<TaskObject>& row : TaskManager::instance->activeTasks) {
      const TaskObject* r = row.Get();
      if (!r || RowDone(*r)) continue;
      const int chore = RowChore(*r);
      if (chore == static_cast<int>(TaskManager::Chore::Guitar) && player.currentItemCode == "Guitar") guitarWanted = true;
      if (chore == static_cast<int>(TaskManager::Chore::Popcorn) && ChoreSupported(chore) &&
          player.currentItemCode.rfind("Popcorn", 0) == 0)
        carriedWanted = true;
    }
  if (guitarWanted) {
    // The guitar chore counts the plays: one after another, each once the last has sounded.
    Goal g;
    g.what = "play the guitar";
    SetGoal(std::move(g));
    GameObject* music = player.musicButton.Get();
    if (now - lastMusic_ > 2.5 && presser_->Press(music, "play the guitar", now, 2.5)) lastMusic_ = now;
    return true;
  }
  if (carriedWanted) return false;  // its markers lead on
  // Nothing wants what is carried: put it down, so that the next chore's item can be taken.
  presser_->Press(player.itemDropButton.Get(), "drop the " + player.currentItemCode, now, 2.0);
  return false;
}

bool BotNight::PopcornGoal(FirstPersonController& player) {
  MicrowaveSystem* microwave = engine_->scene().FindObjectOfType<MicrowaveSystem>();
  if (!microwave || !microwave->gameObject().activeInHierarchy()) return false;
  if (microwave->isMicrowaving()) {
    // The run pops the bag; using anything now would stop it.
    if (!microwaveWaitLogged_) {
      microwaveWaitLogged_ = true;
      Log::Info("bot: waiting for the microwave to finish");
    }
    Goal wait;
    wait.what = "wait for the microwave";
    SetGoal(std::move(wait));
    return true;
  }
  microwaveWaitLogged_ = false;
  CarriedItem* inside = microwave->currentItem.Get();
  const MicrowaveEffect* effect = inside ? inside->gameObject().GetComponent<MicrowaveEffect>() : nullptr;
  const bool bagInside = effect && effect->isPopcorn;  // a bag that has not popped yet
  const bool carrying = player.currentItemCode.rfind("Popcorn", 0) == 0;
  if (!bagInside && !carrying) return false;  // a bag to fetch first
  DoorSystem_Tween* door = microwave->doorSystem.Get();
  auto* spot = engine_->scene().FindObjectOfType<PlacingMicro>();
  if (!door || !spot) return false;
  const bool doorOpen = door->isOpen;
  GameObject* part = nullptr;
  Vec3 aim{0};
  std::string what;
  auto handle = [&] {
    part = &door->gameObject();
    GameObject* h = engine_->scene().FindById("MicrowaveDoorHandle");
    aim = h ? h->transform().position() : door->transform().position();
  };
  if (bagInside && doorOpen) {
    handle();
    what = "shut the microwave's door";
  } else if (bagInside) {
    part = &microwave->gameObject();
    GameObject* button = engine_->scene().FindById("MicrowaveButton");
    aim = button ? button->transform().position() : microwave->transform().position();
    what = "start the microwave";
  } else if (!doorOpen) {
    handle();
    what = "open the microwave's door";
  } else {
    // Something else inside comes out first (the bag in the hand drops); then the bag goes in.
    part = &spot->gameObject();
    auto* c = part->GetComponent<Collider>();
    aim = c ? c->worldBounds().center : part->transform().position();
    what = inside ? "take the " + microwave->currentItemCode + " out of the microwave" : "put the popcorn in the microwave";
  }
  GameObject* marker = engine_->scene().FindById("Marker_Microwave");
  const Vec3 approach = marker ? marker->transform().position() : microwave->transform().position();
  SetUseGoal(what, part, aim, approach);
  goal_.exact = true;
  return true;
}

bool BotNight::ChoreGoal(double now, FirstPersonController& player) {
  TaskManager* tasks = TaskManager::instance;
  if (!tasks || tasks->activeTasks.empty()) return false;
  TaskObject* selected = SelectedRow();
  const int chore = selected ? RowChore(*selected) : -1;
  const bool workable = selected && !RowDone(*selected) && !givenUp_.count(chore) && ChoreSupported(chore);
  if (!workable) {
    if (selected && !RowDone(*selected) && !ChoreSupported(chore) && !givenUp_.count(chore)) {
      Log::Info("bot: skipping the chore " + selected->taskText.Get()->text + ": the bot does not know it");
      givenUp_.insert(chore);
    }
    for (const Ref<TaskObject>& row : tasks->activeTasks) {
      TaskObject* r = row.Get();
      if (!r || r == selected || RowDone(*r)) continue;
      const int c = RowChore(*r);
      if (givenUp_.count(c) || !ChoreSupported(c)) continue;
      PressRow(*r, now);
      return false;
    }
    if (!waitingLogged_) {
      waitingLogged_ = true;
      Log::Info("bot: no chore left that can be done: waiting for the clock");
    }
    return false;
  }
  if (workingChore_ != chore) {
    workingChore_ = chore;
    workingSince_ = now;
  } else if (now - workingSince_ > kChoreSeconds) {
    Log::Info("bot: giving up on the chore " + selected->taskText.Get()->text + " for this night");
    givenUp_.insert(chore);
    return false;
  }
  if (chore == static_cast<int>(TaskManager::Chore::Popcorn) && PopcornGoal(player)) return true;
  // The chore's markers still to reach, the nearest first.
  NavSystem* nav = engine_->Get<NavSystem>();
  const Vec3 me = player.transform().position();
  std::vector<std::pair<float, WaypointObject*>> markers;
  for (WaypointObject* w : engine_->scene().FindObjectsOfType<WaypointObject>()) {
    if (w->taskCompleted || w->gameObject().name == "Marker_FrontDoor" || unreachable_.count(&w->gameObject())) continue;
    if (engine_->scene().FindById("Marker_FrontDoor") == &w->gameObject()) continue;
    markers.emplace_back(GroundDistance(me, w->transform().position()), w);
  }
  std::sort(markers.begin(), markers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto* ray = engine_->scene().FindObjectOfType<InteractionRaycaster>();
  const LayerMask usable{static_cast<uint32_t>(ray ? ray->interactionLayer : 0)};
  for (auto& entry : markers) {
    WaypointObject* w = entry.second;
    // An item carried off from its marker (in the hand, in the microwave) is not there to take:
    // its marker is passed over, not given up, as the item may lie loose again later.
    const std::string& name = w->gameObject().name;
    if (name.rfind("Marker_", 0) == 0)
      if (GameObject* item = engine_->scene().FindById(name.substr(7));
          item && item->GetComponent<ItemObject>() && !UsableIn(*item, usable))
        continue;
    GameObject* target = nullptr;
    Vec3 aim{0};
    if (!UseTargetNear(w->transform().position(), target, aim, w->gameObject().name)) {
      unreachable_.insert(&w->gameObject());
      continue;
    }
    // The marker hangs on the side the device is used from.
    // (An item that was moved away from its marker is walked to where it lies.)
    const Vec3 approach = GroundDistance(w->transform().position(), aim) < 2.5f ? w->transform().position() : aim;
    if (goal_.target != target && nav) {
      BotPath probe;
      if (!probe.Plan(nav->mesh(), me, approach) || GroundDistance(probe.corners().back(), aim) > kUseRay) {
        Log::Info("bot: " + w->gameObject().name + " is out of reach");
        unreachable_.insert(&w->gameObject());
        continue;
      }
    }
    return SetUseGoal(selected->taskText.Get()->text + " at " + target->name, target, aim, approach);
  }
  // No marker left to follow, the row still open (a device used once more, the carried guitar):
  // the last device once more, or the next chore.
  if (usedTarget_ && usedTarget_->activeInHierarchy() && usesOfTarget_ < kUsesPerTarget && goal_.target == usedTarget_)
    return true;
  if (markers.empty() && now - workingSince_ > 20) {
    Log::Info("bot: no marker leads to the chore " + selected->taskText.Get()->text + "; giving up on it");
    givenUp_.insert(chore);
  }
  return false;
}

void BotNight::Decide(double now, FirstPersonController& player, std::mt19937&) {
  if (HuntGoal(now, player)) return;
  if (DreamGoal()) return;
  if (DoorGoal()) return;
  if (CarryGoal(now, player)) return;
  if (ChoreGoal(now, player)) return;
  Goal idle;
  idle.what = "nothing to do";
  SetGoal(std::move(idle));
}

// --- driving -------------------------------------------------------------------------------------

bool BotNight::RayOn(GameObject* target, std::string* instead, bool exact) const {
  auto* ray = engine_->scene().FindObjectOfType<InteractionRaycaster>();
  if (!ray || !target) return false;
  RaycastHit hit;
  const Vec3 dir = glm::normalize(ray->transform().forward());
  if (!Physics::Raycast(*engine_, ray->transform().position(), dir, hit, ray->interactDistance,
                        LayerMask{static_cast<uint32_t>(ray->interactionLayer)}, QueryTriggerInteraction::Collide))
    return false;
  if (instead && hit.collider) *instead = hit.collider->gameObject().name;
  if (!hit.collider) return false;
  GameObject* on = &hit.collider->gameObject();
  return exact ? on == target : (Holds(target, on) || Holds(on, target));
}

bool BotNight::AimAt(const Vec3& eye, float yaw, float pitch, const Vec3& point, GameObject* target, BotControls& c,
                     float degreesPerUnit, bool exact) const {
  const float wantYaw = HeadingOf(point - eye), wantPitch = PitchTo(eye, point);
  const Vec2 look = LookAxes(yaw, pitch, wantYaw, wantPitch, degreesPerUnit, kTurnPerFrame);
  c.lookX = look.x;
  c.lookY = look.y;
  const bool still = std::abs(WrapDegrees(wantYaw - yaw)) < 2.f && std::abs(wantPitch - pitch) < 2.f;
  return still && RayOn(target, nullptr, exact);
}

float BotNight::AvoidEnemy(const Vec3& eye, float wantedYaw) const {
  MurkelAI* enemy = MurkelAI::instance;
  if (!enemy || !enemy->gameObject().activeInHierarchy()) return wantedYaw;
  const Vec3 body = enemy->transform().position() + Vec3(0, 1.2f, 0);
  const float distance = glm::length(body - eye);
  if (distance > kEnemySight || distance < 0.5f) return wantedYaw;
  const float bearing = HeadingOf(body - eye);
  const float off = WrapDegrees(wantedYaw - bearing);
  if (std::abs(off) > kEnemyCone) return wantedYaw;
  RaycastHit hit;
  if (Physics::Raycast(*engine_, eye, (body - eye) / distance, hit, distance, kWalls)) return wantedYaw;  // behind a wall
  // Turn the eyes aside, to the side nearer the wanted heading; the feet walk on regardless.
  return bearing + (off >= 0 ? 1.f : -1.f) * (kEnemyCone + 15.f);
}

void BotNight::GiveUpGoalMarkers() {
  for (WaypointObject* w : engine_->scene().FindObjectsOfType<WaypointObject>())
    if (GroundDistance(w->transform().position(), goal_.aim) < 2.5f || GroundDistance(w->transform().position(), goal_.walkTo) < 0.5f)
      unreachable_.insert(&w->gameObject());
}

BotControls BotNight::Drive(double now, FirstPersonController& player, std::mt19937& random) {
  BotControls c;
  Transform& body = player.transform();
  Camera* cam = player.playerCamera.Get();
  const Vec3 eye = cam ? cam->transform().position() : body.position() + Vec3(0, 1.6f, 0);
  const Vec3 me = body.position();
  const float yaw = HeadingOf(body.forward());
  const float pitch = player.rotationX;
  const float perUnit = std::max(player.lookSpeedX, 0.1f);
  float wantYaw = yaw, wantPitch = 0;
  bool walking = false;
  Vec3 moveDir{0};
  c.sprint = goal_.sprint;

  if (goal_.kind == Goal::Kind::None) {
    // Nothing to do: look slowly round the room.
    wantYaw = yaw + 1.5f;
  } else {
    NavSystem* nav = engine_->Get<NavSystem>();
    const float toGoal = GroundDistance(me, goal_.walkTo);
    const float toDevice = GroundDistance(me, goal_.aim);
    // Beside the device, or where the path ends when the floor stops short of it (a counter, a wall).
    // Near the device but still far along the path (in a doorway, on the other side of a wall) is
    // not there yet.
    const float remaining = path_.empty() ? toGoal : path_.Remaining(me);
    const bool pathEnded = !path_.empty() && remaining < 0.3f && toDevice < kUseRay;
    const bool close =
        goal_.useWhenClose ? ((toDevice < kUseReach && remaining < 1.2f) || pathEnded) : (toGoal < 0.8f);
    if (close && goal_.useWhenClose && now < nudgeUntil_) {
      // The use ray found something else first: a step towards the device.
      const Vec2 axes = MoveAxes(body.forward(), body.right(), goal_.aim - me);
      c.horizontal = axes.x;
      c.vertical = axes.y;
      return c;
    }
    if (close && goal_.useWhenClose) {
      if (aimSince_ == 0) aimSince_ = now;
      // At the device: turn to it and use it once the use ray rests on it. The aim follows the
      // device as it moves (a sliding window, the cat), and after a miss tries another part of it.
      Vec3 point = goal_.aim;
      auto* col = goal_.exact ? nullptr : goal_.target->GetComponent<Collider>();
      if (col) {
        const Bounds b = col->worldBounds();
        static const float kTries[][3] = {{0, 0, 0}, {0.5f, -0.3f, 0.5f}, {-0.5f, 0.3f, -0.5f}};
        const float* t = kTries[aimFailures_ % 3];
        point = b.center + Vec3(t[0] * b.extents.x, t[1] * b.extents.y, t[2] * b.extents.z);
      }
      BotControls aim;
      const bool onTarget = AimAt(eye, yaw, pitch, point, goal_.target, aim, perUnit, goal_.exact);
      if (!onTarget) onTargetSince_ = -1;
      else if (onTargetSince_ < 0) onTargetSince_ = now;
      if (onTarget && now - onTargetSince_ >= kSteadySeconds && now - lastUse_ > kUseAgain) {
        if (presser_->Press(UseButton(), "use " + goal_.target->name, now, kUseAgain)) {
          lastUse_ = now;
          if (usedTarget_ != goal_.target) usesOfTarget_ = 0;
          usedTarget_ = goal_.target;
          if (++usesOfTarget_ >= kUsesPerTarget) {
            Log::Info("bot: " + goal_.target->name + " was used " + std::to_string(usesOfTarget_) + " times; looking elsewhere");
            GiveUpGoalMarkers();
          }
        }
      }
      c.lookX = aim.lookX;
      c.lookY = aim.lookY;
      if (now - aimSince_ > kAimSeconds && now - lastUse_ > kAimSeconds) {
        aimSince_ = 0;
        nudgeUntil_ = now + 0.6;
        if (++aimFailures_ >= 3) {
          std::string instead = "nothing";
          RayOn(goal_.target, &instead);
          char where[120];
          std::snprintf(where, sizeof where, " (it rests on %s; the player at %.1f, %.1f, yaw %.0f, pitch %.0f)",
                        instead.c_str(), me.x, me.z, yaw, pitch);
          Log::Info("bot: the use ray does not reach " + goal_.target->name + where + "; trying something else");
          GiveUpGoalMarkers();
          aimFailures_ = 0;
        }
      }
      return c;
    }
    aimSince_ = 0;
    if (!close) {
      if (nav && (path_.empty() || now >= nextPlan_)) {
        path_.Plan(nav->mesh(), me, goal_.walkTo);
        nextPlan_ = now + kPlanEvery;
      }
      const Vec3 next = path_.empty() ? goal_.walkTo : path_.Next(me);
      moveDir = next - me;
      moveDir.y = 0;
      if (glm::length(moveDir) < 0.05f) moveDir = goal_.walkTo - me;
      walking = glm::length(Vec3(moveDir.x, 0, moveDir.z)) > 0.05f;
      wantYaw = HeadingOf(moveDir);
    } else if (goal_.kind == Goal::Kind::Room) {
      wantYaw = yaw + 1.f;  // in the room: keep an eye round it
    }
  }

  // A closed door across the way: open it.
  if (walking) {
    RaycastHit hit;
    const Vec3 dir = glm::normalize(Vec3(moveDir.x, 0, moveDir.z));
    if (!door_ && Physics::Raycast(*engine_, me + Vec3(0, 1.0f, 0), dir, hit, 1.3f)) {
      GameObject* doorObject = nullptr;
      if (hit.collider && HasDoor(hit.collider->gameObject(), &doorObject)) {
        auto* d = doorObject->GetComponent<DoorSystem_Tween>();
        if (d && !d->isOpen && !d->locked) {
          door_ = doorObject;
          doorSince_ = now;
          Log::Info("bot: opening " + doorObject->name);
        }
      }
    }
  }
  if (door_) {
    auto* d = door_->GetComponent<DoorSystem_Tween>();
    if (!d || d->isOpen || now - doorSince_ > 3.0 || !door_->activeInHierarchy()) {
      door_ = nullptr;
    } else {
      Vec3 aim = door_->transform().position() + Vec3(0, 1.0f, 0);
      if (auto* col = door_->GetComponentInChildren<Collider>()) aim = col->worldBounds().center;
      BotControls look;
      const bool onDoor = AimAt(eye, yaw, pitch, aim, door_, look, perUnit, false);
      if (!onDoor) onTargetSince_ = -1;
      else if (onTargetSince_ < 0) onTargetSince_ = now;
      if (onDoor && now - onTargetSince_ >= kSteadySeconds) presser_->Press(UseButton(), "open " + door_->name, now, 1.0);
      c.lookX = look.lookX;
      c.lookY = look.lookY;
      return c;
    }
  }

  // Walking that gets nowhere: a step aside, then the path again; in the end another goal.
  if (walking) {
    if (progressSince_ == 0) {
      progressSince_ = now;
      progressFrom_ = me;
    } else if (now - progressSince_ > kBlockedSeconds) {
      if (GroundDistance(me, progressFrom_) < 0.3f) {
        ++blocked_;
        sidestep_ = std::uniform_int_distribution<int>(0, 1)(random) ? 1.f : -1.f;
        sidestepUntil_ = now + 0.7;
        path_.Clear();
        if (blocked_ >= kBlockedTimes) {
          char where[96];
          std::snprintf(where, sizeof where, " (stopped at %.1f, %.1f, %.1f)", me.x, me.y, me.z);
          Log::Info("bot: cannot get to " + goal_.what + where + "; trying something else");
          if (goal_.target) GiveUpGoalMarkers();
          if (goal_.kind == Goal::Kind::Room) huntRoom_.clear();
          blocked_ = 0;
        }
      } else {
        blocked_ = 0;
      }
      progressSince_ = now;
      progressFrom_ = me;
    }
    Vec2 axes = MoveAxes(body.forward(), body.right(), moveDir);
    if (now < sidestepUntil_) axes = Vec2(sidestep_, -0.3f);
    c.horizontal = axes.x;
    c.vertical = axes.y;
  } else {
    progressSince_ = 0;
  }
  wantYaw = AvoidEnemy(eye, wantYaw);
  const Vec2 look = LookAxes(yaw, pitch, wantYaw, wantPitch, perUnit, kTurnPerFrame);
  c.lookX = look.x;
  c.lookY = look.y;
  return c;
}

BotControls BotNight::Step(double now, std::mt19937& random) {
  FirstPersonController* player = FirstPersonController::instance;
  if (!player || !player->gameObject().activeInHierarchy()) return {};
  // The first night's lesson: look around, then walk.
  if (GameObject* w = engine_->scene().FindById("TutorialWindow1"); w && w->activeInHierarchy()) {
    BotControls c;
    c.lookX = 1.f;
    return c;
  }
  if (GameObject* w = engine_->scene().FindById("TutorialWindow2"); w && w->activeInHierarchy()) {
    BotControls c;
    c.vertical = std::fmod(now, 2.0) < 1.0 ? 1.f : -1.f;
    return c;
  }
  // A fill holds the player: hands off until it is done.
  if (FillTaskManager::instance && FillTaskManager::instance->filling()) return {};
  if (!player->canWalk && !player->canMoveCamera) return {};
  if (now >= nextDecision_) {
    nextDecision_ = now + kDecideEvery;
    Decide(now, *player, random);
  }
  return Drive(now, *player, random);
}

}  // namespace murkel
