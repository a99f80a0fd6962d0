#pragma once
// The rendering side of the engine as the game sees it: the enabled cameras, renderers and
// lights, the scene's lightmaps, and the visibility pass that runs in every frame's render step
// (headless runs included), so that `Renderer::isVisible` reads what the cameras saw last frame.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Frustum.h"
#include "platform/render/LightmapSettings.h"

namespace murkel {

class Camera;
class Light;
class Renderer;

class RenderWorld : public EngineSystem {
 public:
  // Joins the engine as a system and as the RenderWorld service, and takes in the cameras,
  // renderers and lights already enabled in its scene.
  explicit RenderWorld(Engine& engine);
  ~RenderWorld() override;
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  void OnRender(Engine& engine) override;
  // The visibility pass on its own (the render step runs it).
  void UpdateVisibility();

  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  Camera* mainCamera() const;

  // The scene's lightmaps, from its LightmapSettings (or set directly by tools and tests).
  const std::vector<LightmapData>& lightmaps() const { return lightmaps_; }
  void SetLightmaps(std::vector<LightmapData> lightmaps) { lightmaps_ = std::move(lightmaps); }

  // The drawable size in pixels; cameras with no aspect of their own use its ratio.
  int screenWidth = 1920;
  int screenHeight = 1080;

  Engine& engine() const { return *engine_; }

 private:
  friend class Renderer;
  friend class Camera;
  friend class Light;
  friend class LightmapSettings;
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);

  Engine* engine_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<LightmapData> lightmaps_;
  std::vector<Frustum> frusta_;
  std::vector<uint32_t> masks_;
};

}  // namespace murkel
