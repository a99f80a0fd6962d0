#pragma once
// Makes a UI text label look like a damaged video signal. A few times a second it may draw a
// glitch frame over the label: a red and a cyan copy of the text shifted sideways, up to six
// bands in which a dark bar hides the text and a displaced copy shows through, and up to twelve
// thin scratch lines with fading ends. All of it is helper UI objects under the label, made once
// and reused; the label itself is never changed. It runs in real time by default, so it keeps
// glitching on a paused screen.
#include <array>
#include <string>

#include "effects/GlitchRandom.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace murkel {

class GlitchEffectFadedLineGraphic;
class Image;
class RectTransform;
class Text;

class glitcheffectText : public Component {
 public:
  static constexpr int MaxSlices = 6;
  static constexpr int MaxScratchLines = 12;

  using TextLabel = murkel::Text;
  struct SliceLayer {
    RectTransform* MaskRect = nullptr;  // the band, clipping its children
    Image* CutImage = nullptr;          // the dark bar
    TextLabel* Text = nullptr;          // the displaced copy
  };

  // Settings (clamped by ApplySettings, which runs when the component wakes).
  bool playOnEnable = true;
  bool useUnscaledTime = true;
  bool skipWhenCulled = true;
  float updatesPerSecond = 10;
  float glitchChance = 0.75f;
  float intensity = 1;
  int sliceCount = 4;
  float minSliceHeight = 3, maxSliceHeight = 14;
  float horizontalShift = 22;
  float verticalShift = 1.2f;
  float darkCutOpacity = 0.55f;
  Color darkCutColor{0, 0, 0, 1};
  bool showColorGhosts = true;
  float ghostOffset = 2.4f;
  float ghostOpacity = 0.16f;
  Color redGhostColor{1, 0.06f, 0.02f, 1};
  Color cyanGhostColor{0.05f, 0.7f, 1, 1};
  bool showScratchLines = true;
  int scratchLineCount = 7;
  float minScratchHeight = 1, maxScratchHeight = 2.5f;
  float scratchExtraWidth = 22;
  float scratchEdgeFade = 0.22f;
  float redLineChance = 0.35f;
  Color paleScratchColor{1, 1, 1, 0.12f};
  Color redScratchColor{1, 0.04f, 0, 0.34f};
  bool hideGeneratedObjects = true;

  void Play();
  void Stop();
  void SetIntensity(float value);
  // Clamps the settings; on a live, enabled component also rebuilds the helpers and shows a frame.
  void ApplySettings();

  bool isPlaying() const { return isPlaying_; }
  uint32_t randomState() const { return random_.state; }
  const std::array<SliceLayer, MaxSlices>& slices() const { return slices_; }
  const std::array<GlitchEffectFadedLineGraphic*, MaxScratchLines>& scratchLines() const { return scratchLines_; }
  TextLabel* redGhost() const { return redGhost_; }
  TextLabel* cyanGhost() const { return cyanGhost_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void Clamp();
  void CacheSource();
  void ResetRandomState();
  void EnsureHelpers();
  void SyncAllTextObjects(bool force);
  void CopyTextSettings(TextLabel& target, bool textChanged, const Color& color);
  void MatchTextRect(RectTransform& target);
  void BuildAndApplyFrame(bool forceVisible);
  void ApplyGhosts();
  void ApplySlices(float width, float yMin, float yMax);
  void ApplyScratchLines(const Vec2& boundsCenter, const Vec2& boundsExtents, float yMin, float yMax);
  void SetHelpersVisible(bool visible);
  void SetSliceVisible(SliceLayer& slice, bool visible);
  Color WithAlpha(const Color& c, float a) const { return {c.r, c.g, c.b, a}; }

  std::array<SliceLayer, MaxSlices> slices_{};
  std::array<GlitchEffectFadedLineGraphic*, MaxScratchLines> scratchLines_{};
  TextLabel* sourceText_ = nullptr;
  RectTransform* sourceRect_ = nullptr;
  TextLabel* redGhost_ = nullptr;
  TextLabel* cyanGhost_ = nullptr;
  bool helpersReady_ = false;
  bool isPlaying_ = false;
  double nextUpdateTime_ = 0;
  GlitchRandom random_;
  std::string lastMirroredText_;
};

}  // namespace murkel
