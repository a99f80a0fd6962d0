#pragma once
// A camera: a view into the scene with a vertical field of view. The render world culls every
// renderer against the frustum of every enabled camera.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Frustum.h"

namespace murkel {

class Engine;
class RenderWorld;
class Scene;

class Camera : public Component {
 public:
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float aspect = 16.f / 9.f;   // width / height; 0 or less: the render world's screen
  float depth = 0;             // priority: higher draws later and wins as main camera
  int cullingMask = -1;        // layer bits the camera sees

  // The main camera: the enabled camera on an active object tagged "MainCamera" (the highest
  // depth among several), else the enabled camera with the highest depth; nullptr when none.
  static Camera* main();
  static Camera* Main(Engine& engine);
  static Camera* Main(const Scene& scene);

  float effectiveAspect() const;
  // Camera space looks down +Z, as the world's forward.
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  Frustum frustum() const { return Frustum::FromMatrix(viewProjectionMatrix()); }
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u; }

  // Viewport coordinates: (0, 0) bottom-left to (1, 1) top-right; z is the depth along forward.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // The ray from the camera through a viewport point (origin on the near plane).
  void ViewportPointToRay(const Vec2& viewport, Vec3& origin, Vec3& direction) const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  ~Camera() override;

 private:
  friend class RenderWorld;
  RenderWorld* world_ = nullptr;
};

}  // namespace murkel
