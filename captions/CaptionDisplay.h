#pragma once
// Captions for the sounds the player hears: while captions are on (the options screen), each sound
// that the caption table names shows its caption for as long as it plays, with an arrow and a word
// for the side of the view it comes from, fading with distance. A few lines at most; the newest at
// the bottom. Each caption that appears is logged: "caption: Knocking at the door (left, 4.2 m)",
// or "caption: TEXT" for a sound without a place.
//
// The rows are scene objects, listed from the bottom up; each has a CanvasGroup (its fade) and,
// below it, a Text for the caption and an ArrowGraphic for the direction. A row is as wide as its
// text needs, up to the width the scene gives it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "captions/CaptionBearing.h"
#include "captions/CaptionTable.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/ArrowGraphic.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace murkel {

class CaptionDisplay : public Component {
 public:
  Asset<CaptionTable> table;
  std::vector<Ref<GameObject>> rows;  // from the bottom up
  int maxLines = 3;
  // Full strength up to fullDistance metres, then fading to farAlpha at fadeDistance and beyond.
  float fullDistance = 3;
  float fadeDistance = 25;
  float farAlpha = 0.35f;

  // One caption as shown now.
  struct Line {
    int caption = -1;       // in the table
    uint64_t order = 0;     // when it appeared: newer lines have larger numbers
    bool positional = false;
    CaptionBearing bearing; // of its loudest sound
    float alpha = 1;
  };
  // The captions shown, oldest first (at most maxLines, and no more than there are rows).
  std::vector<Line> Shown() const;
  // The caption's text in the current language.
  std::string TextOf(int caption) const;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  struct Row {
    GameObject* object = nullptr;
    CanvasGroup* group = nullptr;
    Text* text = nullptr;
    ArrowGraphic* arrow = nullptr;
    RectTransform* rect = nullptr;
    float fullWidth = 0;  // as the scene sets it
    float textInset = 0;  // the row's width beside its text
    bool shown = false;
    int caption = -1, side = -1;  // what its text says now (side -1: none)
  };
  struct Active : Line {
    bool heard = false;  // this frame
    float loudest = 0;
  };
  int CaptionOfClip(const AudioClip& clip);
  size_t LinesShown() const;
  float AlphaAt(float distance) const;
  void Hear(AudioSystem& audio);
  void ShowRows();
  void HideAll();

  std::vector<Row> rows_;
  std::vector<Active> lines_;  // every caption whose sound plays, in the order they appeared
  std::vector<PlayingSound> playing_;
  std::unordered_map<uint64_t, int> clipCaptions_;  // clip serial -> caption, -1 for none
  uint64_t nextOrder_ = 1;
  bool showing_ = false;
};

}  // namespace murkel
