#pragma once
// The menu's night selector: a button for every night reached so far; choosing one makes it the
// night the next gameplay scene plays. The game has no last night, so the buttons come in pages
// of as many whole rows as the container holds, at their full size; the buttons of the other
// pages stay in the scene, inactive.
#include <string>
#include <vector>

#include "core/NightButton.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Text.h"

namespace murkel {

class NightManager : public Component {
 public:
  // The buttons stand in rows of `columns` (fewer when the container is narrower), one cell
  // apart, from the container's top-left corner.
  int columns = 10;
  Vec2 cellSize{160, 120};
  // "Nights {0}–{1} of {2}": the first and the last night of the page shown, and how many there are.
  std::string pageLabelTerm{Term("NightsPage")};

  void SelectNight(int night);
  // Turn one page back or on; nothing at the first or the last page.
  void PreviousPage();
  void NextPage();

  int selectedNight() const { return selectedNight_; }
  int maxSavedNight() const { return maxSavedNight_; }
  const std::vector<Ref<NightButton>>& spawnedButtons() const { return spawnedButtons_; }
  // Pages are counted from 0; nightsPerPage() is whole rows of the container (at least one).
  int page() const { return page_; }
  int pageCount() const;
  int nightsPerPage() const { return nightsPerPage_; }
  // Where the keys and the d-pad are: a night button or a page button (null before the first frame).
  GameObject* focused() const { return focused_.Get(); }

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ShowSelection();
  void ShowPage(int page);
  void ShowPageLabel();
  void Focus(GameObject* target);
  void MoveFocus(int dx, int dy);
  GameObject* NightObject(int night) const;
  bool CanPress(const ObjectRef& pageButton) const;
  int FirstNightOfPage() const { return page_ * nightsPerPage_ + 1; }
  int LastNightOfPage() const;

  ObjectRef nightButtonTemplate_;
  ObjectRef buttonParent_;
  ObjectRef previousPageButton_;
  ObjectRef nextPageButton_;
  Ref<Text> pageLabel_;
  // Four edges drawn over the focused button, moved from button to button.
  ObjectRef focusFrame_;
  // The selector's way back to the menu, below the last row for the keys.
  ObjectRef backButton_;
  Color unselectedColor_{1, 1, 1, 1};
  Color selectedColor_{1, 235.f / 255.f, 4.f / 255.f, 1};
  int maxSavedNight_ = 1;
  int selectedNight_ = 1;
  std::vector<Ref<NightButton>> spawnedButtons_;
  int nightsPerPage_ = 1;
  int columnsShown_ = 1;
  int page_ = 0;
  ObjectRef focused_;
  std::string labelLanguage_;
};

}  // namespace murkel
