#pragma once
// The OpenGL ES 3.0 drawing backend of the render and UI models: the main camera's view of the
// lit scene (materials, a few lights per object, fog, lightmaps, blend shapes) at the quality
// level's resolution scale, then the retained UI on top at full resolution. It needs a current
// ES 3.0 context (the desktop window makes one; a phone build makes its own).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderEnvironment.h"

namespace murkel {

class RenderWorld;
class UISystem;
class Selectable;
struct UIRect;

// What a quality level changes.
struct RenderQuality {
  std::string name;
  float resolutionScale = 1;  // of the window, for the 3D view
  int maxLightsPerObject = 4;
  bool pixelFog = true;       // per pixel; otherwise per vertex
  bool specular = true;
  bool filmEffects = true;    // the environment's vignette and film grain
  bool normalMaps = true;     // surface textures' normal maps; off, surfaces shade flat
};

struct RenderStats {
  int renderersConsidered = 0;
  int renderersDrawn = 0;
  int renderersCulled = 0;
  int drawCalls = 0;  // particle systems included, one each
  int particleSystemsConsidered = 0;
  int particleSystemsDrawn = 0;
  int particleSystemsCulled = 0;
  int64_t particlesDrawn = 0;
  int64_t triangles = 0;
  int uiGraphics = 0;
  int uiBatches = 0;
  double submitSeconds = 0;     // wall time to issue the frame's commands (driver waits included)
  double submitCpuSeconds = 0;  // CPU time of the calling thread meanwhile
};

class GlesRenderer {
 public:
  GlesRenderer();
  ~GlesRenderer();
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Compiles the shaders and builds the font atlases. False with `error` set (the GL version,
  // the shader log) when the context cannot run the renderer.
  bool Init(const std::string& fontDirectory, std::string& error);
  // The context's version and renderer strings.
  std::string contextDescription() const;

  static const std::vector<RenderQuality>& QualityLevels();
  static std::vector<std::string> QualityNames();
  // Clamped to the known levels.
  void SetQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }

  // The look used when a frame has no world to take it from.
  RenderEnvironment fallbackEnvironment;

  // Draws one frame into framebuffer `target` (0: the window) of `width` x `height` pixels:
  // the world's main camera, then the UI. Either may be null.
  void RenderFrame(RenderWorld* world, UISystem* ui, unsigned target, int width, int height);

  // Reads the pixels of framebuffer `target` (RGBA, bottom row first).
  bool ReadPixels(unsigned target, int width, int height, std::vector<uint8_t>& rgba) const;

  // An offscreen colour and depth framebuffer (screenshots); 0 on failure.
  unsigned CreateOffscreenTarget(int width, int height);
  void DestroyOffscreenTarget();

  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int qualityLevel_ = 2;
  RenderStats stats_;
};

}  // namespace murkel
