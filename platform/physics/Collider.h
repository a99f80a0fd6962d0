#pragma once
// Colliders: the shapes an object takes part in physics with. An object without a Rigidbody (on
// itself or a parent) is static; when its transform moves anyway, the world follows it as a
// kinematic shape. A trigger collider reports overlaps and stops nothing. A disabled collider (or
// one on an inactive object) takes part in nothing: no contacts, no queries, no navigation.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Bounds.h"
#include "platform/physics/PhysicMaterial.h"

namespace murkel {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0};  // local offset of the shape from the object's origin
  Asset<PhysicMaterial> material;

  // The world-space surface as triangles, appended (indices refer into `vertices`, three per
  // triangle, wound so that cross(b - a, c - a) points out of the solid). The navigation mesh is
  // baked from these.
  virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
  virtual Bounds worldBounds() const = 0;

  // The Rigidbody that moves this collider (on its object or a parent), or nullptr for static.
  Rigidbody* attachedRigidbody() const;
  // Level geometry: enabled, on an active object, not a trigger, not moved by a Rigidbody and not a
  // character's capsule. The navigation mesh is baked from exactly these.
  bool isStaticGeometry() const;
  // A character controller's capsule is a collider too (triggers see the player through it).
  virtual bool isCharacter() const { return false; }
  // Shapes may be edited in code after creation; the world notices field changes by a fingerprint
  // when it next synchronises (each fixed step, and the first query of a frame). Mesh triangles
  // edited in place need this call; PhysicsWorld::SyncTransforms makes a change visible at once.
  void MarkShapeChanged() { ++shapeVersion_; }
  uint64_t shapeVersion() const { return shapeVersion_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

  // The shape in the object's local frame (before the transform's scale), for the backend.
  struct LocalShape {
    enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1};       // box: full size
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule: full height including the caps, along Y
    const std::vector<Vec3>* vertices = nullptr;  // mesh, local space
    const std::vector<int>* indices = nullptr;
  };
  virtual LocalShape localShape() const = 0;
  // A cheap fingerprint of the shape's fields, so edits are noticed without a callback.
  virtual uint64_t shapeFingerprint() const = 0;

 protected:
  void* backend() const { return backend_; }

 private:
  friend class PhysicsWorld;
  void* backend_ = nullptr;  // the world's record for this collider
  uint64_t shapeVersion_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  Bounds worldBounds() const override;
  LocalShape localShape() const override;
  uint64_t shapeFingerprint() const override;
  void Fields(FieldVisitor& v) override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  Bounds worldBounds() const override;
  LocalShape localShape() const override;
  uint64_t shapeFingerprint() const override;
  void Fields(FieldVisitor& v) override;
};

// A capsule standing along the object's Y axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // full height including both caps; never less than 2 × radius
  int direction = 1;   // the axis the capsule stands along; only Y (1) is supported
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  Bounds worldBounds() const override;
  LocalShape localShape() const override;
  uint64_t shapeFingerprint() const override;
  void Fields(FieldVisitor& v) override;
};

// A static triangle mesh: from a mesh file under content/ (`mesh`) or triangles set in code.
class MeshCollider : public Collider {
 public:
  std::string mesh;  // path under content/ of a Wavefront OBJ file; empty when set in code
  std::vector<Vec3> vertices;  // local space
  std::vector<int> indices;    // three per triangle

  void SetTriangles(std::vector<Vec3> localVertices, std::vector<int> triangleIndices);
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  Bounds worldBounds() const override;
  LocalShape localShape() const override;
  uint64_t shapeFingerprint() const override;
  void Fields(FieldVisitor& v) override;

 private:
  // The triangles in use: those set in code, else the mesh file's (read on first use).
  const std::vector<Vec3>& usedVertices() const;
  const std::vector<int>& usedIndices() const;
  void EnsureLoaded() const;
  mutable std::string loadedMesh_;
  mutable std::vector<Vec3> fileVertices_;
  mutable std::vector<int> fileIndices_;
};

// Reads the vertices and faces of a Wavefront OBJ file (polygons are fanned into triangles).
bool LoadObjTriangles(const std::string& absolutePath, std::vector<Vec3>& vertices, std::vector<int>& indices,
                      std::string& error);

}  // namespace murkel
