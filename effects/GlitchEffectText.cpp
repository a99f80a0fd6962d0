/*
 * Draws a glitch over a text label with helper objects: two tinted copies, masked slices holding a
 * dark cut and a shifted copy, and faded scratch lines. The helpers are built once as children,
 * then only shown, hidden and placed anew. While playing, LateUpdate mirrors the label's settings
 * to the copies and, at the update rate, has BuildAndApplyFrame make a new arrangement or a clean
 * frame. The variation comes from one random stream, so the order of the draws decides the look.
 * Nothing is drawn until CacheSource has found the label.
 */
#include "effects/GlitchEffectText.h"

#include <algorithm>
#include <cmath>

#include "effects/GlitchEffectFadedLineGraphic.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace murkel {

namespace {

// Halves go to the even neighbour, as the effect's frames are laid out.
float RoundEven(float v) { return std::nearbyint(v); }

// Leaves the position alone; callers set that themselves.
void ResetPose(RectTransform& rt) {
  rt.transform().SetLocalRotation(Quat(1, 0, 0, 0));
  rt.transform().SetLocalScale(Vec3(1));
}

}  // namespace

// Brings the settings into the ranges the drawing code relies on. An update rate of at least 1
// keeps the division in LateUpdate sound, and raising each maximum to its minimum avoids reversed
// random ranges: 12 to 5 becomes 12 to 12.
void glitcheffectText::Clamp() {
  updatesPerSecond = std::max(1.f, updatesPerSecond);
  glitchChance = std::clamp(glitchChance, 0.f, 1.f);
  intensity = std::clamp(intensity, 0.f, 1.f);
  sliceCount = std::clamp(sliceCount, 1, MaxSlices);
  maxSliceHeight = std::max(maxSliceHeight, minSliceHeight);
  darkCutOpacity = std::clamp(darkCutOpacity, 0.f, 1.f);
  ghostOpacity = std::clamp(ghostOpacity, 0.f, 1.f);
  scratchLineCount = std::clamp(scratchLineCount, 0, MaxScratchLines);
  maxScratchHeight = std::max(maxScratchHeight, minScratchHeight);
  scratchExtraWidth = std::max(0.f, scratchExtraWidth);
  scratchEdgeFade = std::clamp(scratchEdgeFade, FadedLineGraphic::kMinEdgeFade, FadedLineGraphic::kMaxEdgeFade);
  redLineChance = std::clamp(redLineChance, 0.f, 1.f);
}

// Can be called repeatedly: it looks only for what is still absent. The rectangle is found through
// the text, so whenever sourceText_ is set here, sourceRect_ is too.
void glitcheffectText::CacheSource() {
  if (!sourceText_) sourceText_ = gameObject().GetComponent<Text>();
  if (!sourceRect_ && sourceText_) sourceRect_ = &sourceText_->rectTransform();
}

// The seed is the handle's index, so different labels need not glitch in step, and enabling one
// again replays its sequence from the start.
void glitcheffectText::ResetRandomState() { random_.Reset(static_cast<int32_t>(handleIndex())); }

void glitcheffectText::Awake() {
  Clamp();
  CacheSource();
  ResetRandomState();
}

void glitcheffectText::OnEnable() {
  CacheSource();
  ResetRandomState();
  EnsureHelpers();
  // Forced, so the copies receive the text even if it equals the last one mirrored.
  SyncAllTextObjects(true);
  // Zero makes the next LateUpdate due at once.
  nextUpdateTime_ = 0;
  isPlaying_ = playOnEnable;
  // The forced frame skips the chance test, so the effect is visible as soon as it is enabled.
  if (isPlaying_)
    BuildAndApplyFrame(true);
  else
    SetHelpersVisible(false);
}

// The helpers are hidden, not destroyed, and serve again at the next OnEnable.
void glitcheffectText::OnDisable() { SetHelpersVisible(false); }

void glitcheffectText::OnDestroy() {
  // Deferred: the helpers go at the end of the frame with everything else destroyed in it.
  auto destroy = [this](Component* c) {
    if (c) scene().Destroy(c->gameObject());
  };
  destroy(redGhost_);
  destroy(cyanGhost_);
  // Only the mask needs destroying, because the slice's cut image and text are its children.
  for (SliceLayer& s : slices_) destroy(s.MaskRect);
  for (auto* line : scratchLines_) destroy(line);
  // The pointers are dropped at once, although the objects live until the end of the frame, so no
  // later call can touch them.
  slices_ = {};
  scratchLines_ = {};
  redGhost_ = cyanGhost_ = nullptr;
  helpersReady_ = false;
}

// To be called after settings are changed from code. On an inactive or disabled label it only
// clamps, since OnEnable does the rest later.
void glitcheffectText::ApplySettings() {
  Clamp();
  if (!gameObject().activeInHierarchy() || !enabled()) return;
  CacheSource();
  EnsureHelpers();
  SyncAllTextObjects(true);
  BuildAndApplyFrame(true);
}

void glitcheffectText::Play() {
  nextUpdateTime_ = 0;
  isPlaying_ = true;
  BuildAndApplyFrame(true);
}

void glitcheffectText::Stop() {
  isPlaying_ = false;
  SetHelpersVisible(false);
}

// The forced frame shows the new strength without waiting for the next update. At 0 the next
// LateUpdate hides the helpers.
void glitcheffectText::SetIntensity(float value) {
  intensity = std::clamp(value, 0.f, 1.f);
  BuildAndApplyFrame(true);
}

// Builds the full number of slices and lines whatever the current counts, so a count can be raised
// later without creating objects. Everything starts disabled or inactive and stays unseen until a
// frame is applied.
void glitcheffectText::EnsureHelpers() {
  if (helpersReady_ || !sourceText_) return;
  Transform& parent = transform();
  auto make = [&](const std::string& name, Transform& under) -> GameObject& {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetParent(&under, false);
    return o;
  };
  auto label = [&](const std::string& name, Transform& under, bool maskable) {
    Text* t = make(name, under).AddComponent<Text>();
    // The copies lie over the label and must not catch clicks meant for it.
    t->raycastTarget = false;
    t->maskable = maskable;
    t->SetEnabled(false);
    return t;
  };
  redGhost_ = label("__glitch_red_ghost", parent, false);
  cyanGhost_ = label("__glitch_cyan_ghost", parent, false);
  for (int i = 0; i < MaxSlices; ++i) {
    SliceLayer& s = slices_[static_cast<size_t>(i)];
    GameObject& mask = make("__glitch_slice_mask_" + std::to_string(i), parent);
    s.MaskRect = &RectTransform::Of(mask);
    // Anchors and pivot in the middle make the mask's position the centre of its slice.
    s.MaskRect->anchorMin = s.MaskRect->anchorMax = s.MaskRect->pivot = Vec2(0.5f);
    mask.AddComponent<RectMask>();
    GameObject& cut = make("__glitch_slice_cut_" + std::to_string(i), mask.transform());
    s.CutImage = cut.AddComponent<Image>();
    s.CutImage->raycastTarget = false;
    s.CutImage->maskable = true;
    RectTransform& cr = s.CutImage->rectTransform();
    // Stretched from corner to corner with no extra size, the cut follows every resize of its
    // mask.
    cr.anchorMin = Vec2(0);
    cr.anchorMax = Vec2(1);
    cr.anchoredPosition = Vec2(0);
    cr.sizeDelta = Vec2(0);
    s.CutImage->SetEnabled(false);
    s.Text = label("__glitch_slice_text_" + std::to_string(i), mask.transform(), true);
    mask.SetActive(false);
  }
  for (int i = 0; i < MaxScratchLines; ++i) {
    auto* line = make("__glitch_scratch_" + std::to_string(i), parent).AddComponent<GlitchEffectFadedLineGraphic>();
    line->raycastTarget = false;
    line->maskable = true;
    line->SetEnabled(false);
    scratchLines_[static_cast<size_t>(i)] = line;
  }
  helpersReady_ = true;
}

// Gives a copy the label's size and pivot so that its letters are laid out alike. The anchors are
// set before the size, which is worked out from them. The position is left to the caller, and
// sourceRect_ must be set.
void glitcheffectText::MatchTextRect(RectTransform& target) {
  target.anchorMin = target.anchorMax = Vec2(0.5f);
  target.pivot = sourceRect_->pivot;
  target.SetSizeWithCurrentAnchors(sourceRect_->rect().size());
  ResetPose(target);
}

// The style is copied at every call, the string only when it changed. A mesh is rebuilt here just
// for a visible copy with new text; the others are rebuilt when a frame enables them.
void glitcheffectText::CopyTextSettings(Text& target, bool textChanged, const Color& color) {
  const Text& s = *sourceText_;
  if (textChanged) target.text = s.text;
  target.font = s.font;
  target.fontSharedMaterial = s.fontSharedMaterial;
  target.fontSize = s.fontSize;
  target.fontSizeMin = s.fontSizeMin;
  target.fontSizeMax = s.fontSizeMax;
  target.enableAutoSizing = s.enableAutoSizing;
  target.fontStyle = s.fontStyle;
  target.alignment = s.alignment;
  target.enableWordWrapping = s.enableWordWrapping;
  target.overflowMode = s.overflowMode;
  target.richText = s.richText;
  target.isRightToLeftText = s.isRightToLeftText;
  target.characterSpacing = s.characterSpacing;
  target.wordSpacing = s.wordSpacing;
  target.lineSpacing = s.lineSpacing;
  target.paragraphSpacing = s.paragraphSpacing;
  target.enableKerning = s.enableKerning;
  target.extraPadding = s.extraPadding;
  target.margin = s.margin;
  target.color = color;
  target.raycastTarget = false;
  MatchTextRect(target.rectTransform());
  if (target.enabled() && textChanged) target.ForceMeshUpdate();
}

void glitcheffectText::SyncAllTextObjects(bool force) {
  if (!sourceText_ || !helpersReady_) return;
  const bool changed = force || sourceText_->text != lastMirroredText_;
  // The three factors multiply: intensity 0.5, ghost opacity 0.6 and an opaque label give 0.3.
  // ApplyGhosts uses the same product, and the two must stay equal or the ghosts would flicker
  // between updates.
  const float ghostAlpha = intensity * ghostOpacity * sourceText_->color.a;
  if (redGhost_) CopyTextSettings(*redGhost_, changed, WithAlpha(redGhostColor, ghostAlpha));
  if (cyanGhost_) CopyTextSettings(*cyanGhost_, changed, WithAlpha(cyanGhostColor, ghostAlpha));
  for (SliceLayer& s : slices_)
    if (s.Text) CopyTextSettings(*s.Text, changed, sourceText_->color);
  if (changed) lastMirroredText_ = sourceText_->text;
}

void glitcheffectText::LateUpdate() {
  if (!isPlaying_ || intensity <= 0 || !sourceText_ || (skipWhenCulled && sourceText_->culled())) {
    SetHelpersVisible(false);
    return;
  }
  // The mirroring runs before the time test, so a changed text reaches the copies at once, even
  // between two updates.
  EnsureHelpers();
  SyncAllTextObjects(false);
  // Unscaled time lets the effect go on while the game's clock is slowed or stopped.
  const double now = useUnscaledTime ? engine().time.unscaledTime : engine().time.time;
  if (now < nextUpdateTime_) return;  // the last frame stays on screen
  BuildAndApplyFrame(false);
  // Counted from now and not from the time that was due, so a long stall is not followed by a
  // burst of updates.
  nextUpdateTime_ = now + 1.0 / static_cast<double>(updatesPerSecond);
}

void glitcheffectText::BuildAndApplyFrame(bool forceVisible) {
  if (!sourceText_ || !sourceRect_) return;
  EnsureHelpers();
  SyncAllTextObjects(false);
  // Chance and intensity multiply: 0.5 and 0.5 let about a quarter of the updates glitch. A forced
  // frame takes no number from the stream here.
  if (!forceVisible && random_.Next01() > glitchChance * intensity) {
    SetHelpersVisible(false);  // a clean frame
    return;
  }
  // The bounds below are read from the mesh, so it has to be up to date first.
  sourceText_->ForceMeshUpdate();
  TextBounds bounds = sourceText_->textBounds();
  const UIRect rect = sourceRect_->rect();
  if (bounds.extents.x * 2 <= 0.01f || bounds.extents.y * 2 <= 0.01f) {
    // An empty label: its rectangle stands in for the text.
    bounds.center = rect.center();
    bounds.extents = rect.size() * 0.5f;
  }
  // Room for a slice shifted fully to either side, plus a margin: a rectangle 200 wide with a
  // shift of 20 gives 256.
  const float width = rect.width + 2 * horizontalShift + 16;
  const float yMin = bounds.center.y - bounds.extents.y, yMax = bounds.center.y + bounds.extents.y;
  ApplyGhosts();
  ApplySlices(width, yMin, yMax);
  ApplyScratchLines(bounds.center, bounds.extents, yMin, yMax);
}

void glitcheffectText::ApplyGhosts() {
  const bool visible = showColorGhosts && ghostOpacity > 0;
  for (Text* g : {redGhost_, cyanGhost_})
    if (g) g->SetEnabled(visible);
  if (!visible) return;
  // Red goes left and cyan right by the same distance: an offset of 4 at intensity 0.5 moves each
  // by 2.
  const float offset = ghostOffset * intensity;
  const float alpha = intensity * ghostOpacity * sourceText_->color.a;
  if (redGhost_) {
    MatchTextRect(redGhost_->rectTransform());
    redGhost_->rectTransform().SetLocalPosition({-offset, 0});
    redGhost_->color = WithAlpha(redGhostColor, alpha);
    redGhost_->ForceMeshUpdate();
  }
  if (cyanGhost_) {
    MatchTextRect(cyanGhost_->rectTransform());
    cyanGhost_->rectTransform().SetLocalPosition({offset, 0});
    cyanGhost_->color = WithAlpha(cyanGhostColor, alpha);
    cyanGhost_->ForceMeshUpdate();
  }
}

void glitcheffectText::ApplySlices(float width, float yMin, float yMax) {
  const int count = std::clamp(sliceCount, 1, MaxSlices);
  const float span = yMax - yMin;
  // No slice is taller than the text, but a very flat text still allows a height of 1.
  const float limit = span < 1 ? 1.f : span;
  for (int i = 0; i < MaxSlices; ++i) {
    SliceLayer& s = slices_[static_cast<size_t>(i)];
    if (!s.MaskRect) continue;
    // Surplus slices are hidden before any draw, so sliceCount also decides which numbers the
    // later slices and lines receive.
    if (i >= count) {
      SetSliceVisible(s, false);
      continue;
    }
    // Six draws per slice, in this order.
    const float height = std::min(random_.NextRange(minSliceHeight, maxSliceHeight), limit);
    const float centreY = RoundEven(yMin + span * std::min(random_.Next01(), 1.f));
    const float sign = random_.RandomSign();
    // At least 35 percent of the full shift, so a slice never sits almost in place: a shift of 20
    // gives 7 to 20, to either side.
    const float shiftX = sign * random_.NextRange(0.35f * horizontalShift, horizontalShift);
    const float shiftY = random_.NextRange(-verticalShift, verticalShift);
    SetSliceVisible(s, true);
    s.MaskRect->SetSizeWithCurrentAnchors({width, height});
    s.MaskRect->SetLocalPosition({0, centreY});
    ResetPose(*s.MaskRect);
    if (s.CutImage) {
      s.CutImage->color = WithAlpha(darkCutColor, darkCutOpacity * intensity * random_.NextRange(0.55f, 1.f));
      s.CutImage->SetEnabled(true);
    }
    if (s.Text) {
      MatchTextRect(s.Text->rectTransform());
      // The text hangs under the mask, so the mask's height is taken off again to keep the copy
      // aligned with the label. With centreY 30, shiftY 2 and full intensity it sits at -28 inside
      // the mask, which is 2 from the label.
      s.Text->rectTransform().SetLocalPosition({shiftX * intensity, shiftY * intensity - centreY});
      s.Text->color = sourceText_->color;
      s.Text->SetEnabled(true);
      s.Text->ForceMeshUpdate();
    }
  }
}

void glitcheffectText::ApplyScratchLines(const Vec2& boundsCenter, const Vec2& boundsExtents, float yMin, float yMax) {
  const int count = showScratchLines ? std::clamp(scratchLineCount, 0, MaxScratchLines) : 0;
  // The floor of 1 keeps a usable width for a very narrow text.
  const float fullWidth = scratchExtraWidth + std::max(1.f, 2 * boundsExtents.x);
  for (int i = 0; i < MaxScratchLines; ++i) {
    GlitchEffectFadedLineGraphic* line = scratchLines_[static_cast<size_t>(i)];
    if (!line) continue;
    line->SetEnabled(i < count);
    if (i >= count) continue;
    // Seven draws per line, in this order.
    const float height = random_.NextRange(minScratchHeight, maxScratchHeight);
    const float y = RoundEven(yMin + (yMax - yMin) * std::min(random_.Next01(), 1.f));
    // Draws above 1 are cut to the full width, so some lines span all of it. With a full width of
    // 200, a draw of 0.55 gives 110.
    const float lineWidth = std::min(fullWidth * random_.NextRange(0.55f, 1.05f), fullWidth);
    // Half the unused width is how far the line may slide and stay inside: 200 less 110 leaves 45
    // each way. The jitter is added on top and may push it slightly past.
    const float halfSlack = std::max(0.f, fullWidth - lineWidth) * 0.5f;
    const float slide = random_.NextRange(-halfSlack, halfSlack);
    const float jitter = random_.NextRange(-0.15f * horizontalShift, 0.15f * horizontalShift) * intensity;
    RectTransform& rt = line->rectTransform();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.5f);
    rt.SetSizeWithCurrentAnchors({lineWidth, height});
    rt.SetLocalPosition({boundsCenter.x + slide + jitter, y});
    ResetPose(rt);
    const bool red = random_.Next01() <= redLineChance;
    const Color& base = red ? redScratchColor : paleScratchColor;
    // The colour's own alpha is scaled, so a faint base colour stays faint, and the lines fade
    // with the intensity.
    line->color = WithAlpha(base, base.a * random_.NextRange(0.45f, 1.f) * intensity);
    line->SetEdgeFade(scratchEdgeFade);
  }
}

// The mask is switched only when its state differs, which spares needless activations when
// LateUpdate hides the helpers frame after frame.
void glitcheffectText::SetSliceVisible(SliceLayer& s, bool visible) {
  if (s.MaskRect && s.MaskRect->gameObject().activeSelf() != visible) s.MaskRect->gameObject().SetActive(visible);
  if (s.CutImage) s.CutImage->SetEnabled(visible);
  if (s.Text) s.Text->SetEnabled(visible);
}

void glitcheffectText::SetHelpersVisible(bool visible) {
  for (Text* g : {redGhost_, cyanGhost_})
    if (g) g->SetEnabled(visible && showColorGhosts);
  // Goes through every slot, not just those in use, so slices left from a higher count are hidden
  // too.
  for (int i = 0; i < MaxSlices; ++i) SetSliceVisible(slices_[static_cast<size_t>(i)], visible && i < sliceCount);
  for (int i = 0; i < MaxScratchLines; ++i)
    if (auto* line = scratchLines_[static_cast<size_t>(i)])
      line->SetEnabled(visible && showScratchLines && i < scratchLineCount);
}

// Values that arrive here are not checked; Clamp does that in Awake and ApplySettings.
void glitcheffectText::Fields(FieldVisitor& v) {
  v("playOnEnable", playOnEnable);
  v("useUnscaledTime", useUnscaledTime);
  v("skipWhenCulled", skipWhenCulled);
  v("updatesPerSecond", updatesPerSecond);
  v("glitchChance", glitchChance);
  v("intensity", intensity);
  v("sliceCount", sliceCount);
  v("minSliceHeight", minSliceHeight);
  v("maxSliceHeight", maxSliceHeight);
  v("horizontalShift", horizontalShift);
  v("verticalShift", verticalShift);
  v("darkCutOpacity", darkCutOpacity);
  v("darkCutColor", darkCutColor);
  v("showColorGhosts", showColorGhosts);
  v("ghostOffset", ghostOffset);
  v("ghostOpacity", ghostOpacity);
  v("redGhostColor", redGhostColor);
  v("cyanGhostColor", cyanGhostColor);
  v("showScratchLines", showScratchLines);
  v("scratchLineCount", scratchLineCount);
  v("minScratchHeight", minScratchHeight);
  v("maxScratchHeight", maxScratchHeight);
  v("scratchExtraWidth", scratchExtraWidth);
  v("scratchEdgeFade", scratchEdgeFade);
  v("redLineChance", redLineChance);
  v("paleScratchColor", paleScratchColor);
  v("redScratchColor", redScratchColor);
  v("hideGeneratedObjects", hideGeneratedObjects);
}

// SetIntensity takes any number and clamps it to 0 to 1 itself.
void glitcheffectText::Operations(OperationBinder& b) {
  b("Play", [this] { Play(); });
  b("Stop", [this] { Stop(); });
  b("SetIntensity", [this](float value) { SetIntensity(value); });
}

}  // namespace murkel
