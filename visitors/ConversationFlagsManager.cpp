/*
 * Keeps the results of conversations as keys in the settings store and shows the objects the
 * player has earned. A bound operation calls Write, which stores and flushes a key, and
 * ActivateNeeded reads the keys back to switch objects on. The presence of a key is the flag; its
 * value is not read here.
 */
#include "visitors/ConversationFlagsManager.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

ConversationFlagsManager* ConversationFlagsManager::instance = nullptr;

void ConversationFlagsManager::Awake() {
  // Earned objects show from the first frame, also when this manager is a second one.
  ActivateNeeded();
  // A second manager destroys its own object and leaves the first as the instance.
  if (!instance)
    instance = this;
  else if (instance != this)
    scene().Destroy(gameObject());
}

void ConversationFlagsManager::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the pointer to the live manager.
  if (instance == this) instance = nullptr;
}

void ConversationFlagsManager::Write(const char* key) {
  SettingsStore* store = engine().Get<SettingsStore>();
  if (!store) return;
  store->SetInt(key, 1);
  // A gift is flushed at once: a game killed before the next flush must not lose it.
  std::string error;
  if (!store->Flush(&error)) Log::Error(std::string("the flag ") + key + " could not be saved: " + error);
}

void ConversationFlagsManager::GivenMilk() { Write(SaveKeys::GiveMilk); }
void ConversationFlagsManager::GivenLettuce() { Write(SaveKeys::GiveLettuce); }
void ConversationFlagsManager::GivenMeat() { Write(SaveKeys::GiveMeat); }

// The key is written first because ActivateNeeded reads it back from the store; the object then
// appears without a scene reload.
void ConversationFlagsManager::SetCodeFound() {
  Write(SaveKeys::HasCode);
  ActivateNeeded();
}

void ConversationFlagsManager::SetHamburger() {
  Write(SaveKeys::HasHamb);
  ActivateNeeded();
}

// False without a store, and one missing gift is enough to fail.
bool ConversationFlagsManager::CheckGiven() const {
  SettingsStore* store = engine().Get<SettingsStore>();
  return store && store->HasKey(SaveKeys::GiveMilk) && store->HasKey(SaveKeys::GiveLettuce) &&
         store->HasKey(SaveKeys::GiveMeat);
}

// Only switches objects on, so it can run repeatedly; an unset reference is skipped.
void ConversationFlagsManager::ActivateNeeded() {
  SettingsStore* store = engine().Get<SettingsStore>();
  if (!store) return;
  if (store->HasKey(SaveKeys::HasCode))
    if (GameObject* o = codeCode.Get()) o->SetActive(true);
  if (store->HasKey(SaveKeys::HasHamb))
    if (GameObject* o = hamburger.Get()) o->SetActive(true);
}

void ConversationFlagsManager::Fields(FieldVisitor& v) {
  v("hamburger", hamburger);
  v("codeCode", codeCode);
}

void ConversationFlagsManager::Operations(OperationBinder& b) {
  b("GivenMilk", [this] { GivenMilk(); });
  b("GivenLettuce", [this] { GivenLettuce(); });
  b("GivenMeat", [this] { GivenMeat(); });
  b("SetCodeFound", [this] { SetCodeFound(); });
  b("SetHamburger", [this] { SetHamburger(); });
}

}  // namespace murkel
