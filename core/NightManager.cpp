#include "core/NightManager.h"

#include <algorithm>

#include "core/Menu.h"
#include "core/SaveKeys.h"
#include "core/StoredNight.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {

// "{0}", "{1}", ... of a translated text replaced by the values, in order.
std::string Fill(std::string text, std::initializer_list<int> values) {
  int index = 0;
  for (int value : values) {
    // Appended in place: GCC 12's -Wrestrict misreads "{" + std::to_string(...) at -O3.
    std::string mark = "{";
    mark += std::to_string(index++);
    mark += '}';
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(value));
  }
  return text;
}

}  // namespace

void NightManager::Start() {
  auto* store = engine().Get<SettingsStore>();
  // A damaged or hand-edited save may hold any number: nights are read within their bounds, so
  // that a negative count makes one button and a huge one no endless row of them.
  selectedNight_ = store ? ReadStoredNight(*store, SaveKeys::MaxReachedNight) : 1;
  if (store && ReadStoredNight(*store, SaveKeys::SavedMaxNight) < selectedNight_) {
    store->SetInt(SaveKeys::SavedMaxNight, selectedNight_);
    store->Flush();
  }
  maxSavedNight_ = store ? ReadStoredNight(*store, SaveKeys::SavedMaxNight) : 1;

  GameObject* parent = buttonParent_.Get();
  GameObject* button = nightButtonTemplate_.Get();
  if (!parent || !button) {
    Log::Warning("NightManager on '" + gameObject().name + "': no " +
                 (parent ? "nightButtonTemplate" : "buttonParent") + " is set, so no night can be chosen");
    return;
  }
  for (Transform* child : parent->transform().children()) scene().Destroy(child->gameObject());
  spawnedButtons_.clear();

  // A page is as many whole rows (and columns, up to `columns`) as the container holds, at the
  // buttons' own size; at least one of each, however small the container.
  const Vec2 buttonSize = RectTransform::Of(*button).sizeDelta;
  const Vec2 cell = glm::max(cellSize, Vec2(1));
  columnsShown_ = std::max(columns, 1);
  int rows = 1;
  if (auto* area = parent->GetComponent<RectTransform>()) {
    const UIRect box = area->rect();
    columnsShown_ = std::clamp(1 + static_cast<int>((box.width - buttonSize.x) / cell.x), 1, columnsShown_);
    rows = std::max(1, 1 + static_cast<int>((box.height - buttonSize.y) / cell.y));
  }
  nightsPerPage_ = columnsShown_ * rows;
  page_ = (std::clamp(selectedNight_, 1, std::max(maxSavedNight_, 1)) - 1) / nightsPerPage_;

  for (int night = 1; night <= maxSavedNight_; ++night) {
    GameObject& copy = scene().Instantiate(*button, &parent->transform());
    copy.name = "Night " + std::to_string(night);
    auto* nightButton = copy.GetComponent<NightButton>();
    if (!nightButton) {
      Log::Error("NightManager: the night button template '" + button->name + "' has no NightButton");
      return;
    }
    // Every page uses the same places: a button keeps its place and only its page's turn to show.
    if (auto* r = copy.GetComponent<RectTransform>()) {
      const int slot = (night - 1) % nightsPerPage_;
      r->anchoredPosition = Vec2(static_cast<float>(slot % columnsShown_) * cell.x,
                                 -static_cast<float>(slot / columnsShown_) * cell.y);
    }
    nightButton->Initialize(this, night, unselectedColor_, selectedColor_);
    spawnedButtons_.emplace_back(nightButton);
    if ((night - 1) / nightsPerPage_ != page_) copy.SetActive(false);
  }
  // The selector moves its own focus over the pages, the page buttons and its back button: the
  // interface's general focus stays off all of them, so that a key is answered once.
  if (auto* ui = engine().Get<UISystem>()) {
    ui->navigation().LeaveToOwnKeys(*parent);
    for (const ObjectRef* own : {&previousPageButton_, &nextPageButton_, &backButton_})
      if (GameObject* o = own->Get()) ui->navigation().LeaveToOwnKeys(*o);
  }
  ShowSelection();
  ShowPage(page_);
  Focus(NightObject(std::clamp(selectedNight_, FirstNightOfPage(), LastNightOfPage())));
}

int NightManager::pageCount() const {
  return std::max(1, (maxSavedNight_ + nightsPerPage_ - 1) / nightsPerPage_);
}

int NightManager::LastNightOfPage() const {
  return std::min(maxSavedNight_, FirstNightOfPage() + nightsPerPage_ - 1);
}

GameObject* NightManager::NightObject(int night) const {
  if (night < 1 || night > static_cast<int>(spawnedButtons_.size())) return nullptr;
  NightButton* b = spawnedButtons_[static_cast<size_t>(night - 1)].Get();
  return b ? &b->gameObject() : nullptr;
}

bool NightManager::CanPress(const ObjectRef& pageButton) const {
  GameObject* o = pageButton.Get();
  if (!o || !o->activeInHierarchy()) return false;
  auto* b = o->GetComponent<Button>();
  return !b || b->interactable;
}

void NightManager::ShowPage(int page) {
  const int from = FirstNightOfPage(), to = LastNightOfPage(), before = page_;
  page_ = std::clamp(page, 0, pageCount() - 1);
  if (page_ != before) {
    for (int night = from; night <= to; ++night)
      if (GameObject* o = NightObject(night)) o->SetActive(false);
    for (int night = FirstNightOfPage(); night <= LastNightOfPage(); ++night)
      if (GameObject* o = NightObject(night)) o->SetActive(true);
  }
  // One page needs no turning: the page buttons and the label are not shown at all.
  const bool paged = pageCount() > 1;
  for (auto [ref, usable] : {std::pair{&previousPageButton_, page_ > 0}, std::pair{&nextPageButton_, page_ < pageCount() - 1}}) {
    GameObject* o = ref->Get();
    if (!o) continue;
    o->SetActive(paged);
    if (auto* b = o->GetComponent<Button>()) b->interactable = usable;
    // A page button that cannot turn further fades, arrow and all.
    if (auto* group = o->GetComponent<CanvasGroup>()) group->alpha = usable ? 1.f : 0.3f;
  }
  if (Text* label = pageLabel_.Get()) label->gameObject().SetActive(paged);
  ShowPageLabel();
}

void NightManager::ShowPageLabel() {
  Text* label = pageLabel_.Get();
  if (!label || pageCount() <= 1) return;
  label->SetText(Fill(Localize(pageLabelTerm), {FirstNightOfPage(), LastNightOfPage(), maxSavedNight_}));
  if (const auto* localizer = engine().Get<Localizer>()) labelLanguage_ = localizer->CurrentLanguageCode();
}

void NightManager::PreviousPage() {
  if (page_ == 0) return;
  const bool fromButton = focused() == previousPageButton_.Get();
  ShowPage(page_ - 1);
  // The pressed page button keeps the focus while it can turn further; otherwise the page's first night.
  Focus(fromButton && CanPress(previousPageButton_) ? previousPageButton_.Get() : NightObject(FirstNightOfPage()));
}

void NightManager::NextPage() {
  if (page_ >= pageCount() - 1) return;
  const bool fromButton = focused() == nextPageButton_.Get();
  ShowPage(page_ + 1);
  Focus(fromButton && CanPress(nextPageButton_) ? nextPageButton_.Get() : NightObject(FirstNightOfPage()));
}

void NightManager::Focus(GameObject* target) {
  focused_ = target;
  GameObject* frame = focusFrame_.Get();
  if (!frame) return;
  if (!target) {
    frame->SetActive(false);
    return;
  }
  // The frame becomes the focused button's last child: it lies over the button, edge to edge.
  frame->transform().SetParent(&target->transform(), false);
  RectTransform& r = RectTransform::Of(*frame);
  r.anchorMin = Vec2(0, 0);
  r.anchorMax = Vec2(1, 1);
  r.pivot = Vec2(0.5f, 0.5f);
  r.anchoredPosition = Vec2(0);
  r.sizeDelta = Vec2(0);
  frame->SetActive(true);
}

void NightManager::MoveFocus(int dx, int dy) {
  GameObject* now = focused();
  GameObject* previous = previousPageButton_.Get();
  GameObject* next = nextPageButton_.Get();
  const int first = FirstNightOfPage(), last = LastNightOfPage();
  if (now && now == previous) {
    if (dx > 0) Focus(NightObject(first));
    return;
  }
  if (now && now == next) {
    if (dx < 0) Focus(NightObject(std::min(last, first + columnsShown_ - 1)));
    return;
  }
  GameObject* back = backButton_.Get();
  if (now && now == back) {
    // Up from the back button: the middle of the page's last row.
    const int lastRowStart = first + (last - first) / columnsShown_ * columnsShown_;
    if (dy < 0) Focus(NightObject(std::min(last, lastRowStart + (columnsShown_ - 1) / 2)));
    return;
  }
  const NightButton* at = now ? now->GetComponent<NightButton>() : nullptr;
  const int night = at ? std::clamp(at->nightNumber(), first, last) : first;
  const int column = (night - first) % columnsShown_;
  if (dx < 0) {
    if (column > 0)
      Focus(NightObject(night - 1));
    else if (CanPress(previousPageButton_))
      Focus(previous);
  } else if (dx > 0) {
    if (column < columnsShown_ - 1 && night < last)
      Focus(NightObject(night + 1));
    else if (CanPress(nextPageButton_))
      Focus(next);
  } else if (dy < 0 && night - columnsShown_ >= first) {
    Focus(NightObject(night - columnsShown_));
  } else if (dy > 0 && first + ((night - first) / columnsShown_ + 1) * columnsShown_ <= last) {
    // Down from above a short last row lands on that row's last night.
    Focus(NightObject(std::min(night + columnsShown_, last)));
  } else if (dy > 0 && CanPress(backButton_)) {
    Focus(back);  // below the last row: the way out
  }
}

void NightManager::Update() {
  GameObject* parent = buttonParent_.Get();
  const bool shown = parent && parent->activeInHierarchy();
  // The language may have changed since the label was written (the menu offers it beside the selector).
  if (const auto* localizer = engine().Get<Localizer>(); shown && localizer && localizer->CurrentLanguageCode() != labelLanguage_)
    ShowPageLabel();
  auto* input = engine().Get<TouchInput>();
  if (!shown || !input || spawnedButtons_.empty()) return;
  // Arrows and the d-pad move the focus over the page and onto the page buttons; Return, the use
  // key or the pad's jump button presses what is focused, as a tap would.
  auto down = [input](KeyCode a, KeyCode b) { return input->GetKeyDown(a) || input->GetKeyDown(b); };
  if (down(KeyCode::LeftArrow, KeyCode::DPadLeft)) MoveFocus(-1, 0);
  if (down(KeyCode::RightArrow, KeyCode::DPadRight)) MoveFocus(1, 0);
  if (down(KeyCode::UpArrow, KeyCode::DPadUp)) MoveFocus(0, -1);
  if (down(KeyCode::DownArrow, KeyCode::DPadDown)) MoveFocus(0, 1);
  if (input->GetKeyDown(KeyCode::Return) || input->GetKeyDown(KeyCode::E) || input->GetKeyDown(KeyCode::Space))
    if (GameObject* target = focused(); target && target->activeInHierarchy())
      if (auto* b = target->GetComponent<Button>()) b->Press();
}

void NightManager::ShowSelection() {
  for (size_t i = 0; i < spawnedButtons_.size(); ++i)
    if (NightButton* b = spawnedButtons_[i].Get()) b->SetSelected(static_cast<int>(i) + 1 == selectedNight_);
}

void NightManager::SelectNight(int night) {
  selectedNight_ = night;
  if (auto* store = engine().Get<SettingsStore>()) {
    // The menu's night label reads this key, so it has to be stored before the label is updated
    // below.
    store->SetInt(SaveKeys::MaxReachedNight, night);
    store->Flush();
  }
  ShowSelection();
  if (Menu::instance) Menu::instance->UpdateMaxNightText();
}

void NightManager::Fields(FieldVisitor& v) {
  v("nightButtonTemplate", nightButtonTemplate_);
  v("buttonParent", buttonParent_);
  v("unselectedColor", unselectedColor_);
  v("selectedColor", selectedColor_);
  v("columns", columns);
  v("cellSize", cellSize);
  v("previousPageButton", previousPageButton_);
  v("nextPageButton", nextPageButton_);
  v("pageLabel", pageLabel_);
  v("pageLabelTerm", pageLabelTerm);
  v("focusFrame", focusFrame_);
  v("backButton", backButton_);
}

void NightManager::Operations(OperationBinder& b) {
  b("SelectNight", [this](int night) { SelectNight(night); });
  b("PreviousPage", [this] { PreviousPage(); });
  b("NextPage", [this] { NextPage(); });
}

}  // namespace murkel
