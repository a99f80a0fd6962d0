// The night sky: one triangle over the whole view at the far plane, drawn after the opaque
// scene so that only what nothing covers is shaded. A gradient from the fog's colour at the
// horizon to a deep blue overhead, a field of stars, and the moon where the moonlight comes from.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/gles/GlesImpl.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

namespace {

// Draws the sky as a single triangle without vertex data and shades it by view direction.
// SkyProgram::Build compiles the two sources and caches their uniforms; DrawSky picks the moon
// from the world's lights, fills in the uniforms and issues the draw. Build must have succeeded
// first. Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), which cover the
// whole view.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = p * 2.0 - 1.0;
  // At the far plane: the depth test keeps it behind everything already drawn.
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Subtracting the unprojected near point from the far one gives the view ray, so the sky depends
// on where the camera looks, not where it stands. The blend to the zenith colour is halfway at up
// = 0.215, and stars fade in between 0.03 and 0.25. A zero uMoonDir makes m 0 and skips the moon
// branch. uSky fades the result in over uClear.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uClear;
uniform float uSky;
uniform vec3 uMoonDir;     // towards the moon; zero when no moonlight shines
uniform vec3 uMoonColor;
out vec4 fragColor;
float Hash(vec3 p) {
  p = fract(p * vec3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yxz + 33.33);
  return fract((p.x + p.y) * p.z);
}
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 zenith = vec3(0.010, 0.016, 0.040);
  vec3 sky = mix(uHorizon, zenith, smoothstep(-0.02, 0.45, up));
  // Stars: one candidate per cell of a grid over the directions, a few of them lit.
  vec3 cell = floor(dir * 150.0);
  float h = Hash(cell);
  if (h > 0.965) {
    vec3 centre = (cell + 0.5 + (vec3(Hash(cell + 7.1), Hash(cell + 3.7), Hash(cell + 1.3)) - 0.5) * 0.5) / 150.0;
    float d = length(dir - normalize(centre)) * 150.0;
    float star = smoothstep(0.22, 0.0, d) * (0.35 + 0.65 * fract(h * 37.0));
    sky += vec3(0.75, 0.8, 1.0) * star * smoothstep(0.03, 0.25, up);
  }
  float m = dot(dir, uMoonDir);
  if (m > 0.0) {
    const float cosRadius = 0.99935;  // about 2 degrees across
    float disc = smoothstep(cosRadius - 0.00006, cosRadius + 0.00002, m);
    // Darker seas on the disc, fixed to it.
    vec3 side = normalize(cross(uMoonDir, vec3(0.0, 1.0, 0.0)) + vec3(1e-4));
    vec3 upOnDisc = cross(side, uMoonDir);
    vec2 q = vec2(dot(dir, side), dot(dir, upOnDisc)) * 28.0;
    float seas = 0.78 + 0.22 * smoothstep(0.25, 0.9, length(q - vec2(-0.2, 0.15)) * 2.2) *
                           smoothstep(0.1, 0.6, length(q - vec2(0.3, -0.25)) * 2.6);
    vec3 moon = uMoonColor * seas;
    float glow = pow(m, 900.0) * 0.35 + pow(m, 60.0) * 0.05;
    sky = mix(sky, moon, disc) + uMoonColor * glow * (1.0 - disc);
  }
  fragColor = vec4(mix(uClear, sky, uSky), 1.0);
}
)";

// The strongest directional light shining now: the moon.
const Light* MoonLight(const RenderWorld& world) {
  // Stays null when no light qualifies. The strict comparison keeps the first of equally strong
  // lights.
  const Light* best = nullptr;
  for (const Light* l : world.lights())
    if (l->type == Light::Type::Directional && l->isActiveAndEnabled() && l->intensity > 0 &&
        (!best || l->intensity > best->intensity))
      best = l;
  return best;
}

}  // namespace

bool SkyProgram::Build(std::string& error) {
  program = CompileProgram("sky", kSkyVertex, kSkyFragment, error);
  if (!program) return false;
  invViewProj = glGetUniformLocation(program, "uInvViewProj");
  horizon = glGetUniformLocation(program, "uHorizon");
  clear = glGetUniformLocation(program, "uClear");
  sky = glGetUniformLocation(program, "uSky");
  moonDir = glGetUniformLocation(program, "uMoonDir");
  moonColor = glGetUniformLocation(program, "uMoonColor");
  return true;
}

bool GlesRenderer::Impl::DrawSky(const RenderWorld& world, const Camera& camera, const RenderEnvironment& env,
                                 RenderStats& stats) {
  // False tells the caller that nothing was drawn; no GL state has been touched by then.
  if (env.sky <= 0.001f) return false;
  const Mat4 inv = glm::inverse(camera.viewProjectionMatrix());
  glUseProgram(sky.program);
  glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
  glUniform3f(sky.horizon, env.fogColor.r, env.fogColor.g, env.fogColor.b);
  glUniform3f(sky.clear, env.clearColor.r, env.clearColor.g, env.clearColor.b);
  glUniform1f(sky.sky, std::min(env.sky, 1.f));
  // These values stand when there is no moonlight: the zero direction switches off the disc and
  // its glow in the shader.
  Vec3 toMoon(0);
  Color moon{0, 0, 0, 1};
  if (const Light* l = MoonLight(world)) {
    toMoon = -l->transform().forward();
    // The disc far brighter than the light it sheds: it is the brightest thing in the sky.
    const float k = 0.9f / std::max({l->color.r, l->color.g, l->color.b, 0.01f});
    // `k` brings the strongest channel to 0.9, and the added 0.2 pales the hue: (0.3, 0.4, 0.6)
    // gives k = 1.5 and a moon of (0.65, 0.8, 1). The 0.01 floor keeps a black light from dividing
    // by zero.
    moon = {std::min(1.f, l->color.r * k + 0.2f), std::min(1.f, l->color.g * k + 0.2f),
            std::min(1.f, l->color.b * k + 0.2f), 1};
  }
  glUniform3f(sky.moonDir, toMoon.x, toMoon.y, toMoon.z);
  glUniform3f(sky.moonColor, moon.r, moon.g, moon.b);
  glEnable(GL_DEPTH_TEST);
  // The triangle lies at depth 1, the value a cleared buffer normally holds, so GL_LESS would
  // reject it there.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth writes go back on because glClear obeys the mask too. The depth function and the
  // disabled blending and culling stay as set here.
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  stats.triangles += 1;
  return true;
}

}  // namespace murkel
