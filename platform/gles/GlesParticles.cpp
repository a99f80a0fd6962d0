// Particle systems on the GPU: each system is one instanced draw of camera-facing quads, one
// instance per particle (its position, size and colour at its age), after the scene's transparent
// objects. Additive systems glow (sparks, flames); alpha systems cover (smoke, dust).
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/gles/GlesImpl.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

namespace {

// Draws the world's particle systems by building per-particle data on the CPU and letting the
// vertex shader expand each instance into a quad facing the camera. The program must be built
// before DrawParticles runs, since drawing uses the uniform locations stored then. One vertex
// array and one buffer, created on the first draw that has systems, serve them all: each visible
// system refills the buffer and draws before the next overwrites it. Camera, fog and depth state
// is set once, at the first visible system, while blending changes per system.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 aPositionSize;  // per particle: world position, size
layout(location = 1) in vec4 aColor;         // per particle
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
  // The quad's corner from the vertex number of a four-vertex strip.
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 world = aPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * (aPositionSize.w * 0.5);
  vCorner = corner;
  vColor = aColor;
  float d = length(world - uCameraPos) * uFogDensity;
  vFog = exp(-d * d);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The additive branch multiplies by alpha and fog here because its blend factors are both one. It
// fades to black with distance, since adding the fog colour would brighten the fog behind it.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform bool uAdditive;
uniform vec3 uFogColor;
uniform float uExposure;
out vec4 fragColor;
void main() {
  // A soft round dot rather than a square.
  float r = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
  if (alpha <= 0.003) discard;
  vec3 c = vColor.rgb * uExposure;
  if (uAdditive) {
    fragColor = vec4(c * alpha * vFog, 1.0);
  } else {
    fragColor = vec4(mix(uFogColor, c, vFog), alpha);
  }
}
)";

}  // namespace

bool ParticleProgram::Build(std::string& error) {
  program = CompileProgram("particles", kParticleVertex, kParticleFragment, error);
  if (!program) return false;
  auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
  viewProj = u("uViewProj");
  right = u("uRight");
  up = u("uUp");
  cameraPos = u("uCameraPos");
  fogDensity = u("uFogDensity");
  fogColor = u("uFogColor");
  exposure = u("uExposure");
  additive = u("uAdditive");
  return true;
}

void GlesRenderer::Impl::DrawParticles(RenderWorld& world, const Camera& camera, const Frustum& frustum,
                                       const RenderEnvironment& env, RenderStats& stats) {
  if (world.particleSystems().empty()) return;
  if (!particleVao) {
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    // A divisor of 1 advances the attribute once per instance, so all four corners of a quad read
    // the same particle.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
  }
  const ParticleProgram& p = particles;
  const Mat4 viewProj = camera.viewProjectionMatrix();
  const Transform& eye = camera.transform();
  const Vec3 right = eye.right(), up = eye.up(), at = eye.position();
  bool programSet = false;
  for (ParticleSystem* system : world.particleSystems()) {
    // Counted before any test, so a disabled, empty or layer-hidden system shows up here but not
    // among the culled ones.
    ++stats.particleSystemsConsidered;
    if (!system->isActiveAndEnabled() || system->particleCount() == 0 ||
        !camera.SeesLayer(system->gameObject().layer))
      continue;
    if (!frustum.Intersects(system->bounds())) {
      ++stats.particleSystemsCulled;
      continue;
    }
    particleData.clear();
    // Eight floats per particle, in the order of the attribute layout: position and size first,
    // then colour from byte 16 of a 32-byte stride.
    particleData.reserve(system->particles().size() * 8);
    for (const ParticleSystem::Particle& q : system->particles()) {
      const Color c = system->ColorOf(q);
      particleData.insert(particleData.end(),
                          {q.position.x, q.position.y, q.position.z, system->SizeOf(q), c.r, c.g, c.b, c.a});
    }
    if (!programSet) {
      programSet = true;
      glUseProgram(p.program);
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      glUniform3f(p.right, right.x, right.y, right.z);
      glUniform3f(p.up, up.x, up.y, up.z);
      glUniform3f(p.cameraPos, at.x, at.y, at.z);
      // Zero density makes the shader's fog factor exp(0) = 1, which leaves the colour unfogged.
      glUniform1f(p.fogDensity, env.fog ? env.fogDensity : 0.f);
      glUniform3f(p.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
      glUniform1f(p.exposure, env.exposure);
      glEnable(GL_DEPTH_TEST);
      // Particles are still hidden by nearer solid surfaces but write no depth, so overlapping
      // quads do not cut each other out.
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBindVertexArray(particleVao);
      // The vertex array does not record this binding, and glBufferData below needs it.
      glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    }
    const bool additive = system->blendMode == ParticleSystem::BlendMode::Additive;
    glUniform1i(p.additive, additive);
    if (additive)
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)), particleData.data(),
                 GL_STREAM_DRAW);
    const GLsizei count = static_cast<GLsizei>(system->particles().size());
    // Vertices 0 to 3 become corners (-1,-1), (1,-1), (-1,1) and (1,1), which the strip joins into
    // two triangles; 10 particles add 20 to the triangle count.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats.drawCalls;
    ++stats.particleSystemsDrawn;
    stats.particlesDrawn += count;
    stats.triangles += 2 * count;
  }
  if (programSet) {
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep a later clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

}  // namespace murkel
