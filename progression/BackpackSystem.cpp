/*
 * Lists the unlocked items as rows in a panel and lights the locator of the row that was tapped.
 * Opening builds the rows anew from allItems and closing destroys them, so the list shows what was
 * unlocked at the moment of opening. CheckUnlockState decides whether the button is visible and,
 * the first time an item is found unlocked, starts the announcement. Rows call back into
 * ActivateLocator, and activeLocatorId_ remembers which of them is active.
 */
#include "progression/BackpackSystem.h"

#include <algorithm>
#include <cctype>

#include "core/NightRewards.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"
#include "progression/BackpackObject.h"
#include "progression/NotificationSystem.h"

namespace murkel {

namespace {
constexpr double kAnnounceDelaySeconds = 1.5;

// Taking each character as unsigned char matters: std::tolower is undefined for negative values,
// which plain char can hold.
std::string Lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void BackpackSystem::Start() {
  SetShown(panelParent, false);
  CheckUnlockState();
}

void BackpackSystem::Update() {
  if (auto* input = engine().Get<TouchInput>(); input && input->GetKeyDown(KeyCode::U)) ToggleBackpack();
}

void BackpackSystem::CheckUnlockState() {
  GameObject* button = backpackButton.Get();
  if (!button) return;
  SettingsStore* store = engine().Get<SettingsStore>();
  // The presence of the key counts, not its value. It is written along with the announcement, so
  // here the button appears without one.
  if (store && store->HasKey(SaveKeys::HasBackpack)) {
    button->SetActive(true);
    return;
  }
  for (const auto& item : allItems) {
    if (!item || !NightRewards::IsItemUnlocked(store, item->id)) continue;
    button->SetActive(true);
    // Keeps a repeated call from starting a second announcement before the key is stored.
    if (!announcing_) announcing_ = StartRoutine(ShowUnlockNotificationRoutine());
    return;
  }
  button->SetActive(false);
}

Routine BackpackSystem::ShowUnlockNotificationRoutine() {
  // With a chores panel set, the notice waits until that panel is really visible, checking once a
  // frame; without one only the delay applies.
  if (choresPanel) {
    while (true) {
      GameObject* panel = choresPanel.Get();
      if (panel && panel->activeInHierarchy()) break;
      co_await NextFrame();
    }
  }
  co_await WaitForSeconds(kAnnounceDelaySeconds);
  if (SettingsStore* store = engine().Get<SettingsStore>()) {
    // Stored only after the waiting, so a game left before this point announces the backpack again
    // next time.
    store->SetInt(SaveKeys::HasBackpack, 1);
    store->Flush();
  }
  if (NotificationSystem* notices = NotificationSystem::Instance)
    notices->ShowMessage(NotificationSystem::GetCurrentTranslation("backpackUnlock"));
}

void BackpackSystem::ToggleBackpack() {
  GameObject* panel = panelParent.Get();
  if (!panel) return;
  if (panel->activeSelf())
    CloseBackpack();
  else
    OpenBackpack();
}

void BackpackSystem::OpenBackpack() {
  SetShown(panelParent, true);
  PopulateBackpack();
}

void BackpackSystem::CloseBackpack() {
  SetShown(panelParent, false);
  ClearBackpack();
}

void BackpackSystem::ClearBackpack() {
  for (const ObjectRef& row : spawnedObjects_)
    if (GameObject* o = row.Get()) scene().Destroy(*o);
  spawnedObjects_.clear();
}

void BackpackSystem::PopulateBackpack() {
  // Opening twice must not double the rows, and the positions below count from an empty list.
  ClearBackpack();
  GameObject* templ = rowTemplate.Get();
  RectTransform* container = spawnContainer.Get();
  SettingsStore* store = engine().Get<SettingsStore>();
  for (const auto& item : allItems) {
    if (!item || !NightRewards::IsItemUnlocked(store, item->id)) continue;
    if (!templ || !container) continue;
    GameObject& row = scene().Instantiate(*templ, &container->transform());
    // The copy is switched on explicitly, so the template itself may stay inactive.
    row.SetActive(true);
    // The number of rows already made serves as the index, so locked items leave no gap: at a
    // spacing of 100 the third row sits at -200. The template's x is kept.
    if (RectTransform* rt = RectTransform::On(row))
      rt->anchoredPosition = Vec2(rt->anchoredPosition.x, -rowSpacing * static_cast<float>(spawnedObjects_.size()));
    if (auto* entry = row.GetComponent<BackpackObject>()) entry->Setup(item.shared(), this);
    spawnedObjects_.emplace_back(&row);
  }
}

// Looks for a word anywhere in the id, ignoring case, and the first match wins: an id with both
// "underground" and "car" gets the underground locator. An id without a match gives an empty
// reference, which SetShown ignores.
ObjectRef BackpackSystem::LocatorFor(const std::string& itemId) const {
  const std::string id = Lowered(itemId);
  if (id.find("attic") != std::string::npos) return locatorAttic;
  if (id.find("underground") != std::string::npos) return locatorUnderground;
  if (id.find("car") != std::string::npos) return locatorCarKey;
  if (id.find("bomb") != std::string::npos) return locatorBomb;
  return {};
}

void BackpackSystem::SwitchLocatorsOff() {
  for (const ObjectRef* locator : {&locatorAttic, &locatorUnderground, &locatorCarKey, &locatorBomb})
    SetShown(*locator, false);
}

void BackpackSystem::ActivateLocator(const std::string& clickedItemId) {
  if (clickedItemId == activeLocatorId_) {
    // A second tap on the same row puts its locator out, without a sound.
    SwitchLocatorsOff();
    // Forgetting the id lets a third tap light the locator again.
    activeLocatorId_.clear();
    return;
  }
  // All go off before one goes on, so no two locators are lit by taps at once, even when the new
  // id matches none.
  SwitchLocatorsOff();
  activeLocatorId_ = clickedItemId;
  SetShown(LocatorFor(clickedItemId), true);
  if (AudioSource* audio = locateAudio.Get()) audio->Play();
}

void BackpackSystem::Fields(FieldVisitor& v) {
  v("panelParent", panelParent);
  v("spawnContainer", spawnContainer);
  v("backpackButton", backpackButton);
  v("rowTemplate", rowTemplate);
  v("rowSpacing", rowSpacing);
  v("allItems", allItems);
  v("locatorAttic", locatorAttic);
  v("locatorUnderground", locatorUnderground);
  v("locatorCarKey", locatorCarKey);
  v("locatorBomb", locatorBomb);
  v("locateAudio", locateAudio);
  v("choresPanel", choresPanel);
}

void BackpackSystem::Operations(OperationBinder& b) {
  b("ToggleBackpack", [this] { ToggleBackpack(); });
  b("OpenBackpack", [this] { OpenBackpack(); });
  b("CloseBackpack", [this] { CloseBackpack(); });
  b("CheckUnlockState", [this] { CheckUnlockState(); });
  b("ActivateLocator", [this](const std::string& id) { ActivateLocator(id); });
}

}  // namespace murkel
