/*
 * Runs the nightly visit at the front door, from choosing a visitor to starting the conversation.
 * HandleNPC activates the chosen visitor, and the later steps find that visitor again through
 * ActiveNpc instead of storing it. KnockRoutine knocks until the door is answered or the time runs
 * out; Interaction starts NPCEvent, which stops the knocking and brings the visitor into view. A
 * night without a visitor, or one whose knocks go unanswered, ends in HandleTasks, which starts
 * the chores unless isIdleNpc holds them back.
 */
#include "visitors/NPCManager.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/Tweener.h"
#include "chores/TaskManager.h"
#include "chores/WaypointManager.h"
#include "visitors/ConversationFlagsManager.h"

namespace murkel {

namespace {
constexpr int kLastVisitorNight = 66;
constexpr double kNoVisitorSeconds = 9;
constexpr double kFirstKnockSeconds = 9;
constexpr double kKnockPanelSeconds = 4;
constexpr double kKnockInterval = 5;
constexpr double kKnockingSeconds = 40;
constexpr float kPlayerMoveSeconds = 0.6f;
// Slightly longer than kPlayerMoveSeconds, 0.62 against 0.6, so the move is finished before the
// forced look begins.
constexpr double kAfterMoveSeconds = 0.62;
constexpr double kAfterLookSeconds = 1.7;
constexpr float kSlideInSeconds = 0.2f;
constexpr double kBeforeTalkSeconds = 3;
constexpr float kReturnSeconds = 0.35f;
const Vec3 kWaitingPlace{1.25f, 0, 0};  // beside the door frame, out of sight through the door

}  // namespace

void NPCManager::Awake() {
  player = scene().FindObjectOfType<FirstPersonController>();
  doorCollider = gameObject().GetComponent<Collider>();
}

// Returns the first active entry in list order, or null. HandleNPC switches the others off when it
// picks a visitor, so the result is tonight's.
NPCCharacter* NPCManager::ActiveNpc() const {
  for (const Ref<NPCCharacter>& n : npcs)
    if (NPCCharacter* npc = n.Get(); npc && npc->gameObject().activeSelf()) return npc;
  return nullptr;
}

void NPCManager::HandleNPC() {
  SettingsStore* store = engine().Get<SettingsStore>();
  const int night = store ? store->GetInt(SaveKeys::Night, 0) : 0;
  // On this night a visitor needs all three gifts on record; with no flags manager in the scene
  // the condition counts as not met.
  if (night == kLastVisitorNight &&
      !(ConversationFlagsManager::instance && ConversationFlagsManager::instance->CheckGiven())) {
    Log::Info("NPC will not appear on night 66 as conditions are not met.");
    StartRoutine(NoNPCRoutine());
    return;
  }
  if (Collider* c = doorCollider.Get()) c->SetEnabled(false);
  std::vector<NPCCharacter*> candidates;
  for (const Ref<NPCCharacter>& n : npcs) {
    NPCCharacter* npc = n.Get();
    if (!npc) continue;
    // Hidden before the night is tested, so an earlier night's visitor cannot stay active beside
    // the new one.
    npc->gameObject().SetActive(false);
    // An entry without chanceToAppear is taken without a draw. With appearingChance 30, a draw of
    // 29 passes and 30 does not.
    if (npc->nightToAppear != night) continue;
    // Only tonight's visitors draw a number.
    if (!npc->chanceToAppear || engine().random.Range(0, 100) < npc->appearingChance) candidates.push_back(npc);
  }
  if (candidates.empty()) {
    Log::Info("No NPC This Night");
    StartRoutine(NoNPCRoutine());
    return;
  }
  // The chance above decides only who is a candidate; this pick among them is not weighted by it.
  NPCCharacter* visitor = candidates[static_cast<size_t>(engine().random.Range(0, static_cast<int>(candidates.size())))];
  visitor->gameObject().SetActive(true);
  Log::Info("A visitor comes tonight: " + visitor->gameObject().name);
  if (Collider* c = doorCollider.Get()) c->SetEnabled(true);
  // A knock routine from an earlier call is stopped first, so that two do not knock and hand out
  // chores side by side.
  if (knockStarted_) StopRoutine(knockRoutine_);
  knockRoutine_ = StartRoutine(KnockRoutine());
  knockStarted_ = true;
}

Routine NPCManager::NoNPCRoutine() {
  co_await WaitForSeconds(kNoVisitorSeconds);
  HandleTasks();
}

Routine NPCManager::KnockRoutine() {
  co_await WaitForSeconds(kFirstKnockSeconds);
  if (GameObject* panel = knockPanel.Get()) panel->SetActive(true);
  // Runs beside this routine, so hiding the panel after 4 seconds does not delay the first knock.
  StartRoutine(DeactivatePanelAfter());
  ShowDoorMarker(true);
  const double knockInterval = kKnockInterval;
  double elapsedTime = 0;
  int knocks = 0;
  // Each pass knocks and then waits 5 seconds, so 40 seconds give 8 knocks, at 0, 5 and so on up
  // to 35. Counting the first 9 seconds, the visitor leaves 49 seconds after the routine began.
  do {
    AudioSource* source = doorKnockSource.Get();
    if (source && !doorKnocks.empty()) {
      const int n = engine().random.Range(0, static_cast<int>(doorKnocks.size()));
      source->PlayOneShot(doorKnocks[static_cast<size_t>(n)]);
    }
    Log::Info("Knock at the front door (" + std::to_string(++knocks) + ")");
    co_await WaitForSeconds(knockInterval);
    elapsedTime += knockInterval;
  } while (elapsedTime < kKnockingSeconds);
  if (NPCCharacter* npc = ActiveNpc()) {
    npc->gameObject().SetActive(false);
    Log::Info("The visitor left: " + npc->gameObject().name);
  }
  LockForNight();
  HandleTasks();
}

Routine NPCManager::DeactivatePanelAfter() {
  co_await WaitForSeconds(kKnockPanelSeconds);
  if (GameObject* panel = knockPanel.Get()) panel->SetActive(false);
}

void NPCManager::ShowDoorMarker(bool shown) {
  if (!WaypointManager::instance) return;
  if (shown)
    WaypointManager::instance->ShowDoorWaypoint();
  else
    WaypointManager::instance->HideDoorWaypoint();
}

void NPCManager::LockForNight() {
  if (Collider* c = doorCollider.Get()) c->SetEnabled(false);
  ShowDoorMarker(false);
}

void NPCManager::HandleTasks() {
  if (isIdleNpc) {
    Log::Info("HandleTasks: held back by an idle visitor's conversation");
    return;
  }
  Log::Info("HandleTasks: the night's chores are handed out");
  if (TaskManager::instance) TaskManager::instance->StartTasks();
}

// The target is local to the visitor's parent; without a tweener the visitor jumps there instead
// of sliding.
void NPCManager::ReturnNPCPosition() {
  NPCCharacter* npc = ActiveNpc();
  if (!npc) return;
  if (Tweener* tweener = engine().Get<Tweener>())
    tweener->DoLocalMove(npc->transform(), kWaitingPlace, kReturnSeconds);
  else
    npc->transform().SetLocalPosition(kWaitingPlace);
}

void NPCManager::Interaction() {
  if (FirstPersonController* p = player.Get()) p->canWalk = false;
  // Turned off at once, ahead of the waits in NPCEvent, so the door is not answered a second time
  // during them.
  if (Collider* c = doorCollider.Get()) c->SetEnabled(false);
  Log::Info("The front door is answered");
  StartRoutine(NPCEvent());
}

Routine NPCManager::NPCEvent() {
  if (knockStarted_) {
    // Stopping the routine also cancels its ending, which would hide the visitor and hand out the
    // chores during the visit.
    StopRoutine(knockRoutine_);
    if (AudioSource* source = doorKnockSource.Get()) source->Stop();
    if (GameObject* panel = knockPanel.Get()) panel->SetActive(false);
  }
  ShowDoorMarker(false);
  // A locked door stays shut and plays its locked sound; the visit goes on all the same.
  if (DoorSystem_Tween* d = door.Get()) d->OpenDoor();
  FirstPersonController* p = player.Get();
  if (GameObject* spot = playerMoveToPosition.Get(); p && spot) {
    if (Tweener* tweener = engine().Get<Tweener>())
      tweener->DoMove(p->transform(), spot->transform().position(), kPlayerMoveSeconds);
    else
      p->transform().SetPosition(spot->transform().position());
  }
  co_await WaitForSeconds(kAfterMoveSeconds);

  // The player is resolved again because the object may have gone during the wait; the visitor is
  // looked up afresh below for the same reason.
  if (FirstPersonController* pl = player.Get()) pl->PlayerForceLook(playerLookPosition.Get());
  co_await WaitForSeconds(kAfterLookSeconds);

  NPCCharacter* npc = ActiveNpc();
  if (!npc) co_return;
  // Local zero is the place in the door frame; kWaitingPlace lies 1.25 to the side of it.
  if (Tweener* tweener = engine().Get<Tweener>())
    tweener->DoLocalMove(npc->transform(), Vec3(0), kSlideInSeconds);
  else
    npc->transform().SetLocalPosition(Vec3(0));
  if (AudioSource* scare = jumpscareNpc.Get()) scare->Play();
  Log::Info("The visitor steps into the door frame: " + npc->gameObject().name);
  // Much longer than the slide of 0.2 seconds, so the visitor has arrived before the conversation
  // starts.
  co_await WaitForSeconds(kBeforeTalkSeconds);

  if (NPCCharacter* visitor = ActiveNpc())
    if (auto* trigger = visitor->gameObject().GetComponent<DialogueTrigger>()) trigger->OnUse();
}

void NPCManager::Fields(FieldVisitor& v) {
  v("npcs", npcs);
  v("door", door);
  v("jumpscareNpc", jumpscareNpc);
  v("doorKnockSource", doorKnockSource);
  v("doorKnocks", doorKnocks);
  v("player", player);
  v("playerLookPosition", playerLookPosition);
  v("playerMoveToPosition", playerMoveToPosition);
  v("knockPanel", knockPanel);
  v("isIdleNpc", isIdleNpc);
}

void NPCManager::Operations(OperationBinder& b) {
  b("HandleNPC", [this] { HandleNPC(); });
  b("LockForNight", [this] { LockForNight(); });
  b("HandleTasks", [this] { HandleTasks(); });
  b("TurnOffIdle", [this] { TurnOffIdle(); });
  b("ReturnNPCPosition", [this] { ReturnNPCPosition(); });
}

}  // namespace murkel
