#pragma once
// Where a world point lies in a renderer's lightmap: what a ray hit on a lightmapped surface
// reports, so that baked light can be read back at the hit.
#include "platform/core/Math.h"

namespace murkel {

class GameObject;
class MeshRenderer;

// The lightmap coordinate of `worldPoint` on `renderer`'s mesh: the mesh's lightmap coordinates
// (uv1, or uv0 without them) interpolated on the triangle nearest to the point, then placed by
// the renderer's lightmapScaleOffset. False when the renderer has no mesh with triangles and
// coordinates.
bool LightmapCoordAt(const MeshRenderer& renderer, const Vec3& worldPoint, Vec2& uv);
// The same among `triangleCount` triangles of the mesh from `firstTriangle` (-1: to the end).
bool LightmapCoordAt(const MeshRenderer& renderer, const Vec3& worldPoint, int firstTriangle, int triangleCount,
                     Vec2& uv);
// The same for the mesh renderer on `object` (what a ray hit's collider belongs to), with that
// renderer's lightmap index; an object drawn merged with others (MergedMeshPart) reads its own
// triangles of the merged mesh. False when there is none.
bool LightmapCoordAtObject(const GameObject& object, const Vec3& worldPoint, int& lightmapIndex, Vec2& uv);

// The barycentric weights (of a, b, c) of the point of triangle abc closest to p.
Vec3 ClosestPointBarycentric(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace murkel
