#include "enemy/SafeZoneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"

namespace murkel {

namespace {
constexpr double kAnnouncementSeconds = 6;
constexpr double kEnterDelaySeconds = 0.1;
}  // namespace

void SafeZoneManager::Start() { currentSafeZone = "Main Room"; }

void SafeZoneManager::ShowRandomSafePlace() {
  // Never the room the player already stands in: from "Misc" any room may come up.
  std::string name;
  do {
    name = safePlaces_[static_cast<size_t>(engine().random.Range(0, static_cast<int>(safePlaces_.size())))];
  } while (name == currentSafeZone);
  Log::Info("Current main safe: " + name);
  if (Text* label = safePlaceText.Get()) label->SetText(Localize(name));
  // Not cancelled by a later announcement: that one is then shown for less than 6 s.
  StartRoutine(ClearTextRoutine());
  safePlaceToGo = name;
}

Routine SafeZoneManager::ClearTextRoutine() {
  co_await WaitForSeconds(kAnnouncementSeconds);
  if (Text* label = safePlaceText.Get()) label->SetText("");
}

void SafeZoneManager::SetSafeZone(const std::string& zoneName) {
  if (zoneName == kMisc) {
    currentSafeZone = zoneName;
    return;
  }
  StartRoutine(EnterZoneRoutine(zoneName));
}

Routine SafeZoneManager::EnterZoneRoutine(std::string zoneName) {
  // Each pending entry writes its own room when its wait ends.
  co_await WaitForSeconds(kEnterDelaySeconds);
  currentSafeZone = zoneName;
}

void SafeZoneManager::Fields(FieldVisitor& v) { v("safePlaceText", safePlaceText); }

void SafeZoneManager::Operations(OperationBinder& b) {
  b("ShowRandomSafePlace", [this] { ShowRandomSafePlace(); });
  b("SetSafeZone", [this](const std::string& zone) { SetSafeZone(zone); });
}

}  // namespace murkel
