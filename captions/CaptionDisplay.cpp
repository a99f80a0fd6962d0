/*
 * Turns the audio system's list of playing sounds into caption lines and paints the newest of them
 * onto row objects. Each LateUpdate runs Hear, which updates `lines_`, and then ShowRows, which
 * reads it. `lines_` holds one entry per caption, oldest first, while `rows_` remembers what each
 * row last displayed, so text is rebuilt only when it changes. HideAll empties both when captions
 * are off or the component is disabled.
 */
#include "captions/CaptionDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/OptionKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

namespace {
// Quieter than this at the listener (muted, or past a linear fall-off's end) is not heard.
constexpr float kInaudible = 1e-3f;
// Room after the text before the row's end.
constexpr float kTextPadding = 24;
}  // namespace

void CaptionDisplay::Awake() {
  rows_.clear();
  for (const Ref<GameObject>& ref : rows) {
    Row row;
    row.object = ref.Get();
    if (row.object) {
      row.group = row.object->GetComponent<CanvasGroup>();
      row.text = row.object->GetComponentInChildren<Text>(true);
      row.arrow = row.object->GetComponentInChildren<ArrowGraphic>(true);
      row.rect = RectTransform::On(*row.object);
      if (row.rect) row.fullWidth = row.rect->sizeDelta.x;
      // A text stretched across its row is narrower by the (negative) width it adds.
      if (RectTransform* t = row.text ? RectTransform::On(row.text->gameObject()) : nullptr)
        row.textInset = t->anchorMin.x == 0 && t->anchorMax.x == 1 ? -t->sizeDelta.x : 0;
      // Rows start inactive to agree with `shown` being false; ShowRows calls SetActive only when
      // that flag changes.
      row.object->SetActive(false);
    }
    // A row without an object is stored too, so indexes still match `rows`; ShowRows skips it.
    rows_.push_back(row);
  }
}

void CaptionDisplay::OnDisable() { HideAll(); }

// The result is cached by clip serial, -1 included, so the look-up by name and the warning happen
// once per clip. `table` must be set, which LateUpdate checks before calling Hear.
int CaptionDisplay::CaptionOfClip(const AudioClip& clip) {
  auto it = clipCaptions_.find(clip.serial());
  if (it != clipCaptions_.end()) return it->second;
  const int caption = table->CaptionOf(clip.name());
  if (caption < 0 && !table->Lists(clip.name()))
    Log::Warning("captions: the sound '" + clip.name() + "' is not in the caption table " + table.path() +
                 "; it plays without a caption");
  clipCaptions_.emplace(clip.serial(), caption);
  return caption;
}

// With the default fields a sound 14 m away is halfway through the fade: t = (14 - 3) / (25 - 3) =
// 0.5, and alpha = 0.675.
float CaptionDisplay::AlphaAt(float distance) const {
  if (distance <= fullDistance) return 1.f;
  // Without a fade range the alpha drops in one step; this also keeps the division below from a
  // zero or negative divisor.
  if (fadeDistance <= fullDistance) return farAlpha;
  const float t = math::Clamp01((distance - fullDistance) / (fadeDistance - fullDistance));
  return math::Lerp(1.f, farAlpha, t);
}

std::string CaptionDisplay::TextOf(int caption) const {
  if (!table || caption < 0 || caption >= static_cast<int>(table->captions.size())) return "";
  const std::string& term = table->captions[static_cast<size_t>(caption)].textTerm;
  std::string text = Localize(term);
  // A term without a translation shows its key instead of an empty row.
  return text.empty() ? term : text;
}

size_t CaptionDisplay::LinesShown() const {
  // A negative `maxLines` becomes 0 before the cast, which would otherwise turn it into a huge
  // count.
  return std::min({lines_.size(), rows_.size(), static_cast<size_t>(std::max(0, maxLines))});
}

std::vector<CaptionDisplay::Line> CaptionDisplay::Shown() const {
  const size_t n = LinesShown();
  return std::vector<Line>(lines_.end() - static_cast<std::ptrdiff_t>(n), lines_.end());
}

void CaptionDisplay::Hear(AudioSystem& audio) {
  audio.PlayingSounds(playing_);
  // Marks every line as unheard; a playing sound sets the mark again, and lines still unmarked are
  // erased at the end.
  for (Active& line : lines_) line.heard = false;
  bool viewRead = false;
  AudioSystem::ListenerPose view;
  const size_t before = lines_.size();
  for (const PlayingSound& sound : playing_) {
    if (sound.volume < kInaudible || !sound.clip) continue;
    const int caption = CaptionOfClip(*sound.clip);
    if (caption < 0) continue;
    auto it = std::find_if(lines_.begin(), lines_.end(), [caption](const Active& l) { return l.caption == caption; });
    if (it == lines_.end()) {
      Active fresh;
      fresh.caption = caption;
      fresh.order = nextOrder_++;
      lines_.push_back(fresh);
      // The push may have moved the vector's storage, so the iterator is taken anew.
      it = lines_.end() - 1;
    }
    Active& line = *it;
    // Several sounds of one caption (two doors at once) make one line, placed by the loudest.
    if (line.heard && sound.volume <= line.loudest) continue;
    // `loudest` still holds the last frame's volume until the first sound of this frame replaces
    // it. That is why the test above also asks for `heard`: a sound falling from 0.8 to 0.3 would
    // otherwise be skipped and its line erased.
    line.heard = true;
    line.loudest = sound.volume;
    line.positional = sound.position.has_value();
    if (line.positional) {
      if (!viewRead) view = audio.listenerPose();
      viewRead = true;
      line.bearing = BearingOf(*sound.position, view.position, view.rotation);
      line.alpha = AlphaAt(line.bearing.distance);
    } else {
      line.bearing = CaptionBearing{};
      line.alpha = 1;
    }
  }
  // New lines were appended from index `before` on. They are logged after the loop, when the
  // bearing is that of the loudest sound, and before the erase shifts the indexes.
  for (size_t i = before; i < lines_.size(); ++i) {
    const Active& line = lines_[i];
    std::string entry = "caption: " + TextOf(line.caption);
    if (line.positional) {
      char where[64];
      std::snprintf(where, sizeof where, " (%s, %.1f m)", std::string(SideWord(line.bearing.side)).c_str(),
                    static_cast<double>(line.bearing.distance));
      entry += where;
    }
    Log::Info(entry);
  }
  std::erase_if(lines_, [](const Active& l) { return !l.heard; });
}

void CaptionDisplay::ShowRows() {
  const size_t lines = LinesShown();
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    if (!row.object) continue;
    const bool show = i < lines;
    if (show != row.shown) {
      row.object->SetActive(show);
      row.shown = show;
    }
    if (!show) continue;
    const Active& line = lines_[lines_.size() - 1 - i];  // the newest at the bottom
    const int side = line.positional ? static_cast<int>(line.bearing.side) : -1;
    if (row.text && (row.caption != line.caption || row.side != side)) {
      std::string text = TextOf(line.caption);
      if (line.positional) text += " (" + Localize(SideTerm(line.bearing.side)) + ")";
      row.text->SetText(text);
      // Measured after SetText, so the width belongs to the new text. With an inset of 40 and a
      // text 200 wide the row becomes 264, unless `fullWidth` is less.
      if (row.rect) row.rect->sizeDelta.x = std::min(row.fullWidth, row.textInset + row.text->preferredWidth() + kTextPadding);
      row.caption = line.caption;
      row.side = side;
    }
    if (row.arrow) {
      if (row.arrow->gameObject().activeSelf() != line.positional) row.arrow->gameObject().SetActive(line.positional);
      if (line.positional) row.arrow->SetAngle(std::round(line.bearing.screenAngle));
    }
    if (row.group) row.group->alpha = line.alpha;
  }
  showing_ = lines > 0;
}

void CaptionDisplay::HideAll() {
  for (Row& row : rows_) {
    if (row.object && row.shown) row.object->SetActive(false);
    row.shown = false;
    // Forgetting the caption and side makes the next ShowRows write the text again.
    row.caption = row.side = -1;
  }
  lines_.clear();
  showing_ = false;
}

void CaptionDisplay::LateUpdate() {
  const SettingsStore* store = engine().Get<SettingsStore>();
  const bool on = !store || store->GetInt(OptionKeys::Captions, 1) != 0;
  AudioSystem* audio = on && table ? engine().Get<AudioSystem>() : nullptr;
  if (!audio) {
    if (showing_ || !lines_.empty()) HideAll();
    return;
  }
  Hear(*audio);
  // `showing_` is still true in the frame after the last line ended, which gives ShowRows one more
  // pass to switch the rows off.
  if (showing_ || !lines_.empty()) ShowRows();
}

void CaptionDisplay::Fields(FieldVisitor& v) {
  v("table", table);
  v("rows", rows);
  v("maxLines", maxLines);
  v("fullDistance", fullDistance);
  v("fadeDistance", fadeDistance);
  v("farAlpha", farAlpha);
}

}  // namespace murkel
