#pragma once
// The backpack: a panel listing the items unlocked on the unlock track, one row each, and a
// locator in the house for each tool that shows where it is used. Its button appears once the
// first item is unlocked; the first time, a notice announces it. U opens and closes the panel.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "progression/UnlockableItemSO.h"

namespace murkel {

class BackpackSystem : public Component {
 public:
  ObjectRef panelParent;
  Ref<RectTransform> spawnContainer;
  ObjectRef backpackButton;
  ObjectRef rowTemplate;  // a template object carrying a BackpackObject
  float rowSpacing = 130;  // rows stack downwards from the container's top, this far apart
  std::vector<Asset<UnlockableItemSO>> allItems;
  ObjectRef locatorAttic;
  ObjectRef locatorUnderground;
  ObjectRef locatorCarKey;
  ObjectRef locatorBomb;
  Ref<AudioSource> locateAudio;
  // The on-screen chores panel: the announcement waits until it first shows. Unset, it waits
  // only its 1.5 s.
  ObjectRef choresPanel;

  void CheckUnlockState();
  void ToggleBackpack();
  void OpenBackpack();
  void CloseBackpack();
  void ClearBackpack();
  void ActivateLocator(const std::string& clickedItemId);

  const std::vector<ObjectRef>& spawnedObjects() const { return spawnedObjects_; }
  const std::string& activeLocatorId() const { return activeLocatorId_; }

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void PopulateBackpack();
  Routine ShowUnlockNotificationRoutine();
  ObjectRef LocatorFor(const std::string& itemId) const;
  void SwitchLocatorsOff();

  RoutineHandle announcing_;  // one announcement at a time, however often the check runs
  std::string activeLocatorId_;
  std::vector<ObjectRef> spawnedObjects_;
};

}  // namespace murkel
