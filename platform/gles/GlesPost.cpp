// The 3D view stretched over the target and graded: the environment's tint always, and on the
// quality levels that have them a darkening towards the corners and a film grain that moves
// with every frame. The grain scales the colour rather than adding to it, so the black where no
// lamp shines stays black.
#include <algorithm>

#include "platform/gles/GlesImpl.h"

namespace murkel {

namespace {

const char* kPostVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec3 uTint;
uniform float uVignette;
uniform float uGrain;
uniform float uSeed;
out vec4 fragColor;
float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
void main() {
  vec3 c = texture(uTex, vUv).rgb * uTint;
  vec2 d = vUv - 0.5;
  c *= 1.0 - uVignette * smoothstep(0.2, 0.75, dot(d, d) * 2.0);
  if (uGrain > 0.0) {
    // Grains of two by two pixels, each a little darker, lighter or untouched: coarse enough to
    // read as film on a phone's screen.
    float h = Hash(floor(gl_FragCoord.xy * 0.5) + vec2(uSeed * 17.0, uSeed * 31.0));
    float n = h < 0.09 ? -1.0 : (h > 0.91 ? 1.0 : 0.0);
    c *= 1.0 + n * uGrain;
  }
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace

bool PostProgram::Build(std::string& error) {
  program = CompileProgram("post", kPostVertex, kPostFragment, error);
  if (!program) return false;
  tex = glGetUniformLocation(program, "uTex");
  tint = glGetUniformLocation(program, "uTint");
  vignette = glGetUniformLocation(program, "uVignette");
  grain = glGetUniformLocation(program, "uGrain");
  seed = glGetUniformLocation(program, "uSeed");
  glUseProgram(program);
  glUniform1i(tex, 0);
  return true;
}

PostSettings PostSettings::For(const RenderEnvironment& env, const RenderQuality& quality) {
  PostSettings s;
  s.tint = env.tint;
  if (quality.filmEffects) {
    s.vignette = std::clamp(env.vignette, 0.f, 1.f);
    s.grain = std::clamp(env.grain, 0.f, 0.5f);
  }
  return s;
}

void GlesRenderer::Impl::Present(GLuint target, int w, int h, const PostSettings& settings) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(post.program);
  glUniform3f(post.tint, settings.tint.r, settings.tint.g, settings.tint.b);
  glUniform1f(post.vignette, settings.vignette);
  glUniform1f(post.grain, settings.grain);
  glUniform1f(post.seed, static_cast<float>(frame % 1024));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace murkel
