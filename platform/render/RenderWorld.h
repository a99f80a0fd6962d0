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
#include "platform/render/RenderEnvironment.h"

namespace murkel {

class Camera;
class EnvironmentZone;
class Light;
class ParticleSystem;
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
  // The enabled particle systems on active objects.
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  Camera* mainCamera() const;

  // The scene's lightmaps, from its LightmapSettings (or set directly by tools and tests).
  const std::vector<LightmapData>& lightmaps() const { return lightmaps_; }
  void SetLightmaps(std::vector<LightmapData> lightmaps) { lightmaps_ = std::move(lightmaps); }

  // The look where no environment zone holds the camera, and the look the main camera sees now:
  // the render step eases it towards the zone it is in (see EnvironmentZone).
  RenderEnvironment defaultEnvironment;
  const RenderEnvironment& environment() const { return blend_.current(); }
  const std::vector<EnvironmentZone*>& environmentZones() const { return zones_; }
  // The look the zones give at `point` (the default where none holds it).
  RenderEnvironment EnvironmentAt(const Vec3& point) const;
  // Eases the environment towards the main camera's zone by `deltaTime` seconds; the render step
  // calls it with the real frame time.
  void UpdateEnvironment(float deltaTime);
  EnvironmentBlend& environmentBlend() { return blend_; }

  // The drawable size in pixels; cameras with no aspect of their own use its ratio.
  int screenWidth = 1920;
  int screenHeight = 1080;

  Engine& engine() const { return *engine_; }

 private:
  friend class Renderer;
  friend class Camera;
  friend class Light;
  friend class LightmapSettings;
  friend class ParticleSystem;
  friend class EnvironmentZone;
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(EnvironmentZone* z);
  void Remove(EnvironmentZone* z);
  // Against the views kept by the last render step.
  bool SeenByCameras(const Renderer& r) const;
  void Watch(const Renderer* r);

  Engine* engine_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<LightmapData> lightmaps_;
  std::vector<EnvironmentZone*> zones_;
  EnvironmentBlend blend_;
  std::vector<Frustum> frusta_;
  std::vector<uint32_t> masks_;
  uint64_t renderCount_ = 0;  // render steps so far; 0: nothing has been rendered yet
  std::vector<const Renderer*> watched_;
};

}  // namespace murkel
