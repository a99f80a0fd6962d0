/*
 * Shows or hides scene objects according to the stored night and, for the rocking chair, the local
 * date. The evil symbols are set on Awake and again on each SymbolChecker call, the two lasting
 * symbols only when UpdateSymbol is called, and the chair once on Start. A caller must therefore
 * store the new night before asking for an update.
 */
#include "world/NightSetPieces.h"

#include "core/SaveKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

namespace {
constexpr int kFestiveFromNight = 46;  // the chair turns festive above night 45

// The fallback stands in when there is no settings store as well as when the store has no night
// saved.
int StoredNight(Engine& engine, int fallback) {
  auto* store = engine.Get<SettingsStore>();
  return store ? store->GetInt(SaveKeys::Night, fallback) : fallback;
}

void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

EvilHouseManager* EvilHouseManager::instance = nullptr;
SymbolManager* SymbolManager::instance = nullptr;

// Above 110 the list has a gap: 120 and 140 give false, 141 and everything after it true.
bool EvilHouseManager::IsEvilNight(int night) {
  switch (night) {
    case 10: case 20: case 30: case 60: case 90: case 110: return true;
    default: return night >= 141;
  }
}

void EvilHouseManager::Awake() {
  instance = this;
  NightSymbols::Instance = this;
  SymbolChecker();
}

// Each pointer is cleared only if it still refers to this object, so a manager that has registered
// since stays reachable.
void EvilHouseManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (NightSymbols::Instance == this) NightSymbols::Instance = nullptr;
}

void EvilHouseManager::SymbolChecker() { SetShown(evilSymbols, IsEvilNight(StoredNight(engine(), 0))); }

void EvilHouseManager::Fields(FieldVisitor& v) { v("evilSymbols", evilSymbols); }

void EvilHouseManager::Operations(OperationBinder& b) { b("SymbolChecker", [this] { SymbolChecker(); }); }

void SymbolManager::Start() { instance = this; }

void SymbolManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SymbolManager::UpdateSymbol() {
  const int night = StoredNight(engine(), 0);
  if (night >= 10) SetShown(symbol1, true);
  if (night >= 30) SetShown(symbol2, true);
}

void SymbolManager::Fields(FieldVisitor& v) {
  v("symbol1", symbol1);
  v("symbol2", symbol2);
}

void SymbolManager::Operations(OperationBinder& b) { b("UpdateSymbol", [this] { UpdateSymbol(); }); }

bool SantaManager::IsFestive(const Engine::LocalDateTime& now) {
  if (now.month == 12) return now.day >= 18;
  // 15 January counts only at its very first moment.
  if (now.month == 1)
    return now.day < 15 || (now.day == 15 && now.hour == 0 && now.minute == 0 && now.second == 0);
  return false;
}

// Both conditions must hold: on 20 December night 46 gives the festive chair and night 45 the
// normal one. The two chairs get opposite states, and a date change during the scene has no
// effect.
void SantaManager::Start() {
  const bool festive = IsFestive(engine().LocalNow()) && StoredNight(engine(), 1) >= kFestiveFromNight;
  Log::Info(festive ? "Santa Rocking Chair Activated!" : "Normal Rocking Chair Activated!");
  SetShown(santaRockingChair, festive);
  SetShown(rockingChair, !festive);
}

void SantaManager::Fields(FieldVisitor& v) {
  v("rockingChair", rockingChair);
  v("santaRockingChair", santaRockingChair);
}

}  // namespace murkel
