/*
 * Plays one timed fill at a time as a routine that freezes the night, advances the progress image
 * frame by frame, then releases everything and calls back. Devices enter through StartFill and get
 * their result only through the callback. The player, enemy and night clock are reached through
 * their global instances, and any that is absent is skipped.
 */
#include "chores/FillTaskManager.h"

#include <algorithm>

#include "core/DecimalText.h"
#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "player/FirstPersonController.h"

namespace murkel {

FillTaskManager* FillTaskManager::instance = nullptr;

namespace {
constexpr double kFullHoldSeconds = 0.5;

void HoldPlayer(bool held) {
  if (FirstPersonController* player = FirstPersonController::instance) {
    // The flags are set outright, not counted, so one release undoes any number of holds.
    player->canWalk = !held;
    player->canMoveCamera = !held;
  }
}

// The clock and the enemy as the fill sees them, for the log.
std::string NightState() {
  std::string s = "night clock at ";
  s += GameManagerNew::instance ? DecimalText(GameManagerNew::instance->elapsedNightTime) + " s" : "none";
  s += ", enemy ";
  s += MurkelAI::instance ? (MurkelAI::instance->aiPaused ? "paused" : "running") : "absent";
  return s;
}
}  // namespace

void FillTaskManager::Awake() {
  if (!instance)
    instance = this;
  else if (instance != this)
    scene().Destroy(gameObject());
}

void FillTaskManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FillTaskManager::SetFill(float amount) {
  if (Image* image = fillImage.Get()) image->SetFillAmount(amount);
}

void FillTaskManager::ShowPanel(bool shown) {
  if (GameObject* panel = fillPanel.Get())
    panel->SetActive(shown);
  else if (Image* image = fillImage.Get())
    image->gameObject().SetActive(shown);
}

void FillTaskManager::StartFill(float duration, std::function<void()> callback) {
  if (fill_) {
    Log::Info("A new fill replaces the running one; the running one's chore is not reported");
    // The stopped routine never reaches its release steps. The new fill applies the same holds
    // again and releases them at its own end.
    fill_.Stop();
  }
  fill_ = StartRoutine(FillRoutine(duration, std::move(callback)));
}

// The callback is taken by value so that it lives in the coroutine's frame; a reference could
// dangle after the first wait.
Routine FillTaskManager::FillRoutine(float duration, std::function<void()> callback) {
  float elapsed = 0;
  SetFill(0);
  ShowPanel(true);
  HoldPlayer(true);
  if (MurkelAI* enemy = MurkelAI::instance) enemy->PauseEnemy();
  if (GameManagerNew* night = GameManagerNew::instance) night->taskPause = true;
  Log::Info("Fill started (" + DecimalText(duration) + " s): " + NightState());
  // A duration of zero or less skips the loop, and with it the division, and goes straight to the
  // full image.
  while (elapsed < duration) {
    elapsed += engine().time.deltaTime;
    // At 2 s of an 8 s fill this shows 0.25. The last frame usually overshoots, and the clamp
    // keeps it at 1.
    SetFill(std::clamp(elapsed / duration, 0.f, 1.f));
    co_await NextFrame();
  }
  SetFill(1);
  co_await WaitForSeconds(kFullHoldSeconds);
  Log::Info("Fill finished: " + NightState());
  SetFill(0);
  ShowPanel(false);
  HoldPlayer(false);
  if (MurkelAI* enemy = MurkelAI::instance) enemy->ResetAi();
  if (GameManagerNew* night = GameManagerNew::instance) night->taskPause = false;
  // Forgotten before the callback: a callback may start the next fill.
  fill_ = {};
  if (callback) callback();
}

void FillTaskManager::Fields(FieldVisitor& v) {
  v("fillImage", fillImage);
  v("fillPanel", fillPanel);
}

}  // namespace murkel
