#pragma once
// The rendering side of the engine as the game sees it: the enabled cameras, renderers and
// lights, the scene's lightmaps, and the visibility pass of every frame's render step (headless
// runs included), so that `Renderer::isVisible` reads what the cameras saw last frame. The render
// step keeps the cameras' views; a renderer is tested against them when the game first asks
// about it, and from then on in every render step, so a scene of hundreds of renderers that
// nobody asks about costs nothing.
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
  // The render step's visibility pass on its own: keeps the cameras' views, then updates the
  // renderers asked about so far.
  void UpdateVisibility();
  // The same for every renderer at once (for drawing, where every renderer is asked about).
  void UpdateVisibilityOfAll();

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
  // Against the views kept by the last render step.
  bool SeenByCameras(const Renderer& r) const;
  void Watch(const Renderer* r);

  Engine* engine_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<LightmapData> lightmaps_;
  std::vector<Frustum> frusta_;
  std::vector<uint32_t> masks_;
  uint64_t renderCount_ = 0;  // render steps so far; 0: nothing has been rendered yet
  std::vector<const Renderer*> watched_;
};

}  // namespace murkel
