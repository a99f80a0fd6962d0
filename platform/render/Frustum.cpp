#include "platform/render/Frustum.h"

namespace murkel {

Frustum Frustum::FromMatrix(const Mat4& m) {
  // Rows of the matrix (glm stores columns): each plane is row 3 plus or minus row 0, 1 or 2.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    Vec3 n(eq[i]);
    float len = glm::length(n);
    f.planes[i].normal = len > 0 ? n / len : n;
    f.planes[i].distance = len > 0 ? eq[i].w / len : eq[i].w;
  }
  return f;
}

}  // namespace murkel
