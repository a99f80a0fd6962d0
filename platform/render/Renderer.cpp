/*
 * Answers on demand where a renderer is, whether cameras saw it and which materials it draws with.
 * World bounds and visibility are caches refreshed inside const getters: the first is keyed on the
 * transform's version and the mesh pointer, the second on the render world's step count. Enabling
 * joins the render world; disabling and destruction leave it. The skinned variant adds blend shape
 * weights and deforms a copy of the mesh's vertices.
 */
#include "platform/render/Renderer.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

Renderer::~Renderer() {
  if (world_) world_->Remove(this);
}

bool Renderer::isStatic() const { return gameObject().isStatic; }

Bounds Renderer::localBounds() const {
  if (const Mesh* m = mesh.get()) return m->bounds();
  // The second value is a half extent: a configured size of 2 reaches 1 to each side of the
  // centre.
  return {boundsCenter, boundsSize * 0.5f};
}

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  // Swapping the mesh leaves the transform's version alone, so the mesh pointer is compared too.
  if (boundsVersion_ != t.version() || boundsMesh_ != mesh.get()) {
    worldBounds_ = localBounds().Transformed(t.localToWorld());
    boundsVersion_ = t.version();
    boundsMesh_ = mesh.get();
  }
  return worldBounds_;
}

void Renderer::SetSharedMaterials(std::vector<Asset<Material>> materials) {
  sharedMaterials_ = std::move(materials);
  // Copies of the old materials go with the list, and materials() rebuilds them on its next call.
  // Raw pointers it returned earlier must not be kept across this.
  instances_.clear();
  instancePointers_.clear();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterials({Asset<Material>(std::move(material))});
}

const std::vector<Material*>& Renderer::materials() {
  if (instances_.empty()) {
    // At least one entry is made even with no shared materials, because material() takes front()
    // unconditionally.
    size_t n = sharedMaterials_.empty() ? 1 : sharedMaterials_.size();
    for (size_t i = 0; i < n; ++i) {
      const Material* shared = i < sharedMaterials_.size() ? sharedMaterials_[i].get() : nullptr;
      auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
      copy->name = (shared ? shared->name : std::string("Default")) + " (Instance)";
      instances_.push_back(copy);
      instancePointers_.push_back(copy.get());
    }
  }
  return instancePointers_;
}

Material* Renderer::material() { return materials().front(); }

bool Renderer::isVisible() const {
  if (!world_) return false;
  if (world_->renderCount_ == joinedAtRender_) {
    world_->Watch(this);
    return false;  // enabled since the last render step: not drawn yet
  }
  // With a stamp of 7 and a count of 8 the answer is worked out once; further asks during step 8
  // return the stored one.
  if (visibleAtRender_ != world_->renderCount_) {
    // Nobody asked since the last render step: see what that step's cameras held.
    visible_ = world_->SeenByCameras(*this);
    visibleAtRender_ = world_->renderCount_;
    world_->Watch(this);
  }
  return visible_;
}

void Renderer::OnEnable() {
  if (!world_)
    if (RenderWorld* w = engine().Get<RenderWorld>()) w->Add(this);
}

void Renderer::OnDisable() {
  if (world_) world_->Remove(this);
  visible_ = false;
}

void Renderer::Fields(FieldVisitor& v) {
  v("mesh", mesh);
  v("materials", sharedMaterials_);
  v("lightmapIndex", lightmapIndex);
  v("lightmapScaleOffset", lightmapScaleOffset);
  v("boundsCenter", boundsCenter);
  v("boundsSize", boundsSize);
}

int SkinnedMeshRenderer::blendShapeCount() const {
  int fromMesh = mesh ? mesh->blendShapeCount() : 0;
  // Three mesh shapes and five stored weights give 5, so weights stay addressable without a mesh.
  return std::max(fromMesh, static_cast<int>(blendShapeWeights_.size()));
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    Log::Error("SkinnedMeshRenderer on " + gameObject().name + ": blend shape index " + std::to_string(index) +
               " is out of range (the mesh has " + std::to_string(blendShapeCount()) + ")");
    return;
  }
  // Storage grows on demand: setting index 4 on an empty list creates five weights, the first four
  // 0.
  if (static_cast<size_t>(index) >= blendShapeWeights_.size())
    blendShapeWeights_.resize(static_cast<size_t>(index) + 1, 0.f);
  blendShapeWeights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= blendShapeWeights_.size()) return 0.f;
  return blendShapeWeights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::BakeVertices(std::vector<Vec3>& out) const {
  out.clear();
  const Mesh* m = mesh.get();
  if (!m) return;
  out = m->vertices;
  for (size_t s = 0; s < m->blendShapes.size() && s < blendShapeWeights_.size(); ++s) {
    // Weights are percentages and are not clamped here: 50 adds half the delta, 150 one and a half
    // times.
    float w = blendShapeWeights_[s] / 100.f;
    if (w == 0.f) continue;
    const auto& d = m->blendShapes[s].deltaVertices;
    const auto& moved = m->blendShapes[s].movedVertices;
    // A shape that lists its moved vertices touches only those; an empty list falls back to the
    // full pass below.
    if (!moved.empty()) {
      for (uint32_t i : moved)
        if (i < out.size() && i < d.size()) out[i] += d[i] * w;
      continue;
    }
    for (size_t i = 0; i < out.size() && i < d.size(); ++i) out[i] += d[i] * w;
  }
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("blendShapeWeights", blendShapeWeights_);
}

}  // namespace murkel
