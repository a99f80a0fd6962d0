/*
 * Exercises the slider, dropdown and input field through their setters, through presses at screen
 * points and through navigation keys, with no window involved. Each control corrects a new value
 * first, by clamping, rounding or filtering, and then notifies its listeners only if the stored
 * value really changed. Tests collect those notifications in a local and compare the whole list at
 * the end, so an extra report fails as surely as a missing one. Positions are centre points in
 * screen units with y pointing up, and a comment such as 400..600 gives the edges that follow from
 * centre and size.
 */
#include "platform/core/SceneEvent.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UIControls = UIFixture;

TEST_F(UIControls, SliderClampsRoundsAndReportsChanges) {
  GameObject& go = Element("Volume", nullptr, {500, 500}, {200, 20});  // 400..600
  // Gives the press further down something to hit; a slider that is only set from code works
  // without an image.
  go.AddComponent<Image>();
  auto* s = go.AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&] { seen.push_back(s->value()); });
  s->SetValue(12);
  EXPECT_FLOAT_EQ(s->value(), 10);
  s->SetValue(10);  // no change, no report
  // Takes effect with the next value that is set: 3.4 becomes 3, and listeners see the rounded
  // figure.
  s->wholeNumbers = true;
  s->SetValue(3.4f);
  EXPECT_FLOAT_EQ(s->value(), 3);
  s->SetValueWithoutNotify(-5);
  EXPECT_FLOAT_EQ(s->value(), 0);
  EXPECT_EQ(seen, (std::vector<float>{10, 3}));

  // A press three quarters along sets 7.5, rounded to 8.
  EXPECT_TRUE(ui.PressAt({550, 500}).pressed);
  EXPECT_FLOAT_EQ(s->value(), 8);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.8f);
}

TEST_F(UIControls, SliderFillShowsTheValueEvenWhenOnlyTheRangeChanged) {
  GameObject& go = Element("Volume", nullptr, {500, 500}, {200, 20});  // 400..600
  auto* s = go.AddComponent<Slider>();
  RectTransform& fill = RectTransform::Of(Element("Fill", &go, {500, 500}, {0, 0}));
  // With no size and no offset of its own, the fill covers just what its anchors span: 0.25 of a
  // 200-wide slider starting at 400 ends at 450.
  fill.anchoredPosition = {0, 0};
  s->fillRect = &fill;
  s->maxValue = 4;
  s->SetValue(1);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(fill.screenRect().xMax(), 450);
  s->maxValue = 2;
  // No change is reported for an equal value, yet the fill has to be laid out again: 1 of 2 is 0.5
  // where 1 of 4 was 0.25.
  s->SetValue(1);  // the same value on a new range
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.5f);
  s->direction = Slider::Direction::RightToLeft;
  s->SetValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(fill.anchorMin.x, 0);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);
}

TEST_F(UIControls, SliderEventPassesTheValueToSceneActions) {
  GameObject& go = Element("Sensitivity", nullptr, {500, 500}, {200, 20});
  auto* s = go.AddComponent<Slider>();
  auto* target = Element("Readout", nullptr, {100, 100}, {10, 10}).AddComponent<Slider>();
  // The target clamps what it is given, so its range has to include 42.
  target->maxValue = 100;
  s->maxValue = 100;
  s->onValueChanged.actions.push_back({&target->gameObject(), "Slider", "SetValue", {}});
  s->SetValue(42);
  EXPECT_FLOAT_EQ(target->value(), 42) << "an action without an argument of its own gets the slider's value";
}

TEST_F(UIControls, DropdownClampsShowsAndReportsTheChoice) {
  GameObject& go = Element("Quality", nullptr, {500, 500}, {200, 40});
  go.AddComponent<Image>();
  auto* caption = Element("Caption", &go, {500, 500}, {200, 40}).AddComponent<Text>();
  auto* d = go.AddComponent<Dropdown>();
  d->captionText = caption;
  d->AddOptions({"Low", "Medium", "High"});
  std::vector<int> seen;
  d->onValueChanged.AddListener([&] { seen.push_back(d->value()); });
  d->SetValue(2);
  EXPECT_EQ(caption->text, "High");
  // 7 is cut to 2, the current choice, and so leaves no entry in seen; -3 below is cut to 0, which
  // is a change.
  d->SetValue(7);
  EXPECT_EQ(d->value(), 2) << "clamped to the last option, so no change";
  d->SetValue(-3);
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(caption->text, "Low");
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));

  EXPECT_TRUE(ui.PressAt({500, 500}).pressed) << "the caption is no pointer target; the dropdown's image is";
  EXPECT_TRUE(d->isExpanded());
  std::string error;
  // Goes by component and operation name, as scene actions do, with the list still open from the
  // press above.
  ASSERT_TRUE(InvokeOperation(go, "Dropdown", "SetValue", 1, &error)) << error;
  EXPECT_EQ(d->value(), 1);
  EXPECT_FALSE(d->isExpanded()) << "choosing closes the list";
}

// The open list belongs to the UI, so a headless press picks a row exactly as the window's would.
TEST_F(UIControls, OpenDropdownListTakesPressesHeadless) {
  int under = 0;
  // Covers 400..440, the same band as the second row, so the point (500, 425) lies on both and
  // shows which of them takes the press.
  MakeButton("Under", nullptr, {500, 420}, {200, 40}, &under);  // where the list's second row opens
  GameObject& go = Element("Quality", nullptr, {500, 500}, {200, 40});  // 480..520
  go.AddComponent<Image>();
  auto* d = go.AddComponent<Dropdown>();
  d->AddOptions({"Low", "Medium", "High"});
  std::vector<int> seen;
  d->onValueChanged.AddListener([&] { seen.push_back(d->value()); });

  ASSERT_TRUE(ui.PressAt({500, 500}).pressed);
  ASSERT_EQ(ui.openDropdown(), d);
  UISystem::Hit hit = ui.PressAt({500, 425});  // rows: 440..480, 400..440, 360..400
  EXPECT_TRUE(hit.pressed);
  EXPECT_EQ(hit.selectable, d);
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(under, 0) << "the button beneath the open list must not take the press";
  EXPECT_EQ(ui.openDropdown(), nullptr);

  ui.PressAt({500, 500});
  ui.PressAt({900, 900});  // outside the list: closes it, picks nothing
  EXPECT_EQ(ui.openDropdown(), nullptr);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  // The same point as before, now that no list covers it.
  ui.PressAt({500, 425});
  EXPECT_EQ(under, 1) << "once closed, the button is reachable again";

  // Near the bottom edge the list opens upwards.
  RectTransform::Of(go).anchoredPosition = {500, 30};  // 10..50
  // Works out the list from the dropdown's present position. Three rows of 40 need 120 below it
  // and only 10 are left, so the panel spans 50..170. Row 0 is still the top one, 130..170, and y
  // = 30 falls on the dropdown itself, hence -1.
  DropdownList up = DropdownList::For(*d);
  EXPECT_FLOAT_EQ(up.panel.y, 50);
  EXPECT_EQ(up.RowAt({500, 165}), 0);
  EXPECT_EQ(up.RowAt({500, 55}), 2);
  EXPECT_EQ(up.RowAt({500, 30}), -1);
}

TEST_F(UIControls, LongDropdownListScrollsAndFollowsKeys) {
  GameObject& go = Element("Night", nullptr, {500, 900}, {200, 40});  // 880..920; rows below
  go.AddComponent<Image>();
  auto* d = go.AddComponent<Dropdown>();
  for (int i = 0; i < 20; ++i) d->AddOptions({"Option " + std::to_string(i)});
  d->maxVisibleRows = 5;
  d->SetValueWithoutNotify(12);
  std::vector<int> seen;
  d->onValueChanged.AddListener([&] { seen.push_back(d->value()); });
  EXPECT_FALSE(ui.Navigate(UISystem::Navigation::Down)) << "no list is open";

  ASSERT_TRUE(ui.PressAt({500, 900}).pressed);
  // Five rows in view, the current choice among them.
  DropdownList list = DropdownList::For(*d);
  EXPECT_EQ(list.rows, 5);
  EXPECT_FLOAT_EQ(list.panel.height, 200);
  EXPECT_LE(list.first, 12);
  EXPECT_GT(list.first + list.rows, 12);
  EXPECT_EQ(d->highlightedRow(), 12);
  // Rows are numbered by option, not by place in the view, so Row and RowAt are inverses for a row
  // in sight.
  EXPECT_EQ(list.RowAt(list.Row(12).center()), 12);

  // The highlight walks past the bottom of the view, which follows it; it stops at the last row.
  for (int i = 0; i < 10; ++i) ui.Navigate(UISystem::Navigation::Down);
  list = DropdownList::For(*d);
  EXPECT_EQ(d->highlightedRow(), 19);
  EXPECT_EQ(list.first, 15);
  // Moves the highlight to 18, still within 15..19. Nothing has been chosen until Submit.
  ui.Navigate(UISystem::Navigation::Up);
  ASSERT_TRUE(ui.Navigate(UISystem::Navigation::Submit));
  EXPECT_EQ(d->value(), 18);
  EXPECT_EQ(ui.openDropdown(), nullptr);

  // The wheel moves the view only, within the list; a press picks the row under it.
  ui.PressAt({500, 900});
  // Far more than the list can move, to show that the view stops at the first row.
  ui.ScrollOpenList(-100);
  list = DropdownList::For(*d);
  EXPECT_EQ(list.first, 0);
  EXPECT_EQ(d->highlightedRow(), 18) << "scrolling keeps the highlight";
  ui.PressAt(list.Row(2).center());
  EXPECT_EQ(d->value(), 2);
  // Cancel closes without a choice.
  ui.PressAt({500, 900});
  // Moves the highlight off the current choice, so that Cancel has something to throw away.
  ui.Navigate(UISystem::Navigation::Down);
  ASSERT_TRUE(ui.Navigate(UISystem::Navigation::Cancel));
  EXPECT_EQ(ui.openDropdown(), nullptr);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(seen, (std::vector<int>{18, 2}));
}

TEST_F(UIControls, InputFieldFiltersByContentTypeAndLimit) {
  GameObject& go = Element("Code", nullptr, {500, 500}, {200, 40});
  auto* shown = Element("Shown", &go, {500, 500}, {200, 40}).AddComponent<Text>();
  auto* field = go.AddComponent<InputField>();
  field->textComponent = shown;
  field->contentType = InputField::ContentType::Pin;
  field->characterLimit = 6;
  int changes = 0;
  std::string ended;
  field->onValueChanged.AddListener([&] { ++changes; });
  field->onEndEdit.AddListener([&] { ended = field->text(); });

  field->Type("12a3");
  EXPECT_EQ(field->text(), "123");
  // Three of six places are taken, so only 4, 5 and 6 fit. The whole call counts as one change,
  // which is why changes is 2 after two calls.
  field->Type("45678");
  EXPECT_EQ(field->text(), "123456") << "cut at the limit";
  EXPECT_EQ(shown->text, "******") << "a pin is masked";
  field->Type("9");
  EXPECT_EQ(changes, 2) << "a refused character changes nothing";
  field->Backspace();
  field->EndEdit();
  EXPECT_EQ(ended, "12345");

  field->contentType = InputField::ContentType::IntegerNumber;
  // A limit of 0 does not restrict the length.
  field->characterLimit = 0;
  // A minus sign is kept only in front, so the second one is dropped along with the x.
  field->SetText("-4-2x");
  EXPECT_EQ(field->text(), "-42");
  field->contentType = InputField::ContentType::Standard;
  field->SetText("hello");
  EXPECT_EQ(shown->text, "hello");
}

}  // namespace
}  // namespace murkel
