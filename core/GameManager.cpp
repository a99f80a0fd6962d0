/*
 * Switches the cursor between three states through the TouchInput service and offers the same
 * calls as named operations. The instance that woke last is the one published in the static
 * pointer. Without the service a cursor call changes nothing.
 */
#include "core/GameManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/TouchInput.h"

namespace murkel {

GameManager* GameManager::instance = nullptr;

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
  // A newer instance may already hold the pointer, so an older one going away must not clear it.
  if (instance == this) instance = nullptr;
}

void GameManager::HideCursor() {
  Log::Info("HideCursor");
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorVisible(false);
    input->SetCursorLockState(CursorLockMode::Locked);
  }
}

// The cursor stays hidden as after HideCursor, but is confined instead of locked.
void GameManager::UnBindCursor() {
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorVisible(false);
    input->SetCursorLockState(CursorLockMode::Confined);
  }
}

void GameManager::ShowCursor() {
  Log::Info("ShowCursor");
  if (auto* input = engine().Get<TouchInput>()) {
    input->SetCursorVisible(true);
    input->SetCursorLockState(CursorLockMode::Confined);
  }
}

void GameManager::Fields(FieldVisitor& v) { v("isPaused", isPaused); }

void GameManager::Operations(OperationBinder& b) {
  b("HideCursor", [this] { HideCursor(); });
  b("UnBindCursor", [this] { UnBindCursor(); });
  b("ShowCursor", [this] { ShowCursor(); });
}

}  // namespace murkel
