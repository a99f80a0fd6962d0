#pragma once
// Something drawn by the user interface: a colour, a mesh built from its rectangle, and whether
// the pointer can hit it. Subclasses build their mesh in PopulateMesh; the mesh is rebuilt when
// asked for after SetVerticesDirty, a colour change or a change of rectangle.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UIRect.h"

namespace murkel {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  static Color32 From(const Color& c);
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  bool operator==(const Color32&) const = default;
};

struct UIVertex {
  Vec3 position{0};
  Color32 color;
  Vec2 uv0{0};
};

// Collects the vertices and triangles of one graphic.
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const Vec3& position, Color32 color, const Vec2& uv0) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
  }
  // A quad of four vertices in order around it: triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const UIVertex (&quad)[4]) {
    int n = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(n, n + 1, n + 2);
    AddTriangle(n + 2, n + 3, n);
  }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
};

class Graphic : public UIBehaviour {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  bool maskable = true;  // clipped by the masks above it

  // The rectangle in the element's own units, relative to its pivot.
  UIRect GetPixelAdjustedRect() const;
  // Asks for the mesh to be rebuilt before it is next drawn.
  void SetVerticesDirty() { verticesDirty_ = true; }
  // The current mesh (rebuilt first when something changed).
  const VertexHelper& mesh();
  int meshRebuilds() const { return rebuilds_; }
  // Wholly outside the masks above it as of the last layout (not drawn, not hit).
  bool culled() const { return culled_; }
  // The colour with the alpha of the canvas groups above it, as it would be drawn.
  Color drawColor() const;

  void Fields(FieldVisitor& v) override;
  void OnDestroy() override;

  // Builds the mesh in the element's own units. The plain graphic is one quad over its rectangle.
  virtual void PopulateMesh(VertexHelper& vh);

 private:
  friend class UISystem;
  VertexHelper mesh_;
  UIRect builtRect_{};
  Color builtColor_{};
  bool verticesDirty_ = true;
  bool culled_ = false;
  int rebuilds_ = 0;
};

// A graphic whose mesh its subclass makes: override PopulateMesh and call SetVerticesDirty when
// a setting that shapes the mesh changes. Not a pointer target unless asked.
class MeshGraphic : public Graphic {
 public:
  MeshGraphic() { raycastTarget = false; }
};

}  // namespace murkel
