#pragma once
// What draws a mesh: its materials (shared assets, and the renderer's own copies), its baked
// lightmap placement, its world bounds and whether a camera saw it last frame.
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace murkel {

class RenderWorld;

class Renderer : public Component {
 public:
  Asset<Mesh> mesh;
  int lightmapIndex = -1;                 // -1: not lightmapped
  Vec4 lightmapScaleOffset{1, 1, 0, 0};   // lightmap uv = uv1 * (x, y) + (z, w)
  // Local bounds used when the renderer has no mesh (a visibility probe without content).
  Vec3 boundsCenter{0};
  Vec3 boundsSize{0};

  // Whether a camera's view held this renderer when the last frame was rendered. Worked out on
  // the first ask after each render step (from then on, the render step works it out itself).
  bool isVisible() const;
  // Static objects carry baked light; the flag is the object's.
  bool isStatic() const;

  // The mesh's bounds (or the configured ones) in world space, as of now.
  Bounds bounds() const;
  Bounds localBounds() const;

  // The shared material assets, as the scene set them.
  const std::vector<Asset<Material>>& sharedMaterials() const { return sharedMaterials_; }
  Material* sharedMaterial() const { return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0].get(); }
  void SetSharedMaterials(std::vector<Asset<Material>> materials);
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copies of its materials, made on the first call; writing them changes
  // this renderer only. An empty slot gets a fresh default material.
  const std::vector<Material*>& materials();
  Material* material();
  bool hasInstancedMaterials() const { return !instances_.empty(); }

  void SetMesh(std::shared_ptr<Mesh> m) { mesh = Asset<Mesh>(std::move(m)); }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

  ~Renderer() override;

 private:
  friend class RenderWorld;
  std::vector<Asset<Material>> sharedMaterials_;
  std::vector<std::shared_ptr<Material>> instances_;
  std::vector<Material*> instancePointers_;
  // Kept by the render world: world bounds cached against the transform's version.
  mutable Bounds worldBounds_;
  mutable uint64_t boundsVersion_ = ~0ull;
  mutable const Mesh* boundsMesh_ = nullptr;
  RenderWorld* world_ = nullptr;
  size_t worldSlot_ = 0;
  mutable bool visible_ = false;
  mutable uint64_t visibleAtRender_ = 0;  // the render step `visible_` belongs to
  uint64_t joinedAtRender_ = 0;           // the render steps before it joined never drew it
  mutable bool watched_ = false;          // asked about before: the render step keeps it current
};

class MeshRenderer : public Renderer {};

// A renderer whose mesh deforms with blend shapes (weights 0 to 100 by shape index).
class SkinnedMeshRenderer : public Renderer {
 public:
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  // The mesh's shapes, or the configured weights when there is no mesh.
  int blendShapeCount() const;
  // The mesh's vertices deformed by the current weights.
  void BakeVertices(std::vector<Vec3>& out) const;

  void Fields(FieldVisitor& v) override;

 private:
  std::vector<float> blendShapeWeights_;
};

}  // namespace murkel
