// The retained UI over the 3D view: every graphic in draw order, as screen-space triangles
// batched while the texture and the clipping rectangle stay the same.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/gles/GlesImpl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {

// Turns the UI's graphics into one vertex array plus a list of batches, then uploads the array
// once and draws batch by batch. DrawUi walks the draw order, taking text from AppendText, other
// graphics from their meshes and clipping from MaskClip; the focus frame and open lists follow.
// Later vertices cover earlier ones, as there is no depth test. Batches index into `uiVertices`,
// so it must only grow until the upload. `layout` is scratch space that the next label overwrites.
struct Batch {
  GLuint texture = 0;
  bool alphaOnly = false;
  bool clipped = false;
  UIRect clip;
  size_t first = 0, count = 0;
};

// Clamping comes first because a colour such as 1.2 would give 306, which does not fit a byte.
// Values round to the nearest: 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.f)); }

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The rectangle the masks above `g` leave visible (false: nothing clips it).
bool MaskClip(Graphic& g, UIRect& clip) {
  // `clip` is written only when a mask is found, so callers must check the result before using it.
  bool clipped = false;
  if (!g.maskable) return false;
  for (Transform* t = g.transform().parent(); t; t = t->parent()) {
    RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    if (RectMask* m = rt->rectMask(); m && m->isActiveAndEnabled()) {
      UIRect r = rt->screenRect();
      // Nested masks narrow each other: x from 0 to 100 inside x from 50 to 200 leaves 50 to 100.
      clip = clipped ? clip.Intersection(r) : r;
      clipped = true;
    }
    // The root canvas itself is still examined for a mask before the walk ends.
    if (rt->canvas() && rt->canvas()->isRootCanvas()) break;
  }
  return clipped;
}

// `uvA` belongs to corner `a` and `uvB` to corner `b`, whichever way v runs. Six vertices are
// stored, not four, because the pass draws plain triangles without an index buffer.
void Quad(std::vector<UiVertex>& out, Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Color& c) {
  uint8_t r = ToByte(c.r), g = ToByte(c.g), bl = ToByte(c.b), al = ToByte(c.a);
  UiVertex v[4] = {{a.x, a.y, uvA.x, uvA.y, r, g, bl, al},
                   {a.x, b.y, uvA.x, uvB.y, r, g, bl, al},
                   {b.x, b.y, uvB.x, uvB.y, r, g, bl, al},
                   {b.x, a.y, uvB.x, uvA.y, r, g, bl, al}};
  for (int i : {0, 1, 2, 2, 3, 0}) out.push_back(v[i]);
}

}  // namespace

// Glyphs go to `out` and the underline and strike-through bars to `bars`, kept apart because they
// need another texture and hence another batch. `atlasOut` and `layout` are set even when the
// label is fully transparent, since the caller reads both.
void GlesRenderer::Impl::AppendText(Text& text, const Color& tint, std::vector<UiVertex>& out,
                                    std::vector<UiVertex>& bars, const FontAtlas*& atlasOut) {
  const FontAtlas& atlas = (text.fontStyle & Text::kBold) ? boldFont : font;
  atlasOut = &atlas;
  UIRect local;
  RectTransform::Frame frame;
  text.rectTransform().Resolve(local, frame);
  LayoutText(text, atlas, local, layout);
  Color c = Multiply(text.color, tint);
  c.a *= CanvasGroup::Effective(text.gameObject()).alpha;
  if (c.a <= 0) return;
  for (const GlyphQuad& q : layout.glyphs) {
    Vec2 a = frame.offset + frame.scale * q.min, b = frame.offset + frame.scale * q.max;
    Quad(out, a, b, q.uvMin, q.uvMax, c);
  }
  // Underline and strike-through as thin bars along each line.
  if (text.fontStyle & (Text::kUnderline | Text::kStrikethrough)) {
    const float size = layout.size, thick = std::max(1.f, size * 0.06f);
    for (const TextLine& line : layout.lines) {
      for (int bit : {Text::kUnderline, Text::kStrikethrough}) {
        if (!(text.fontStyle & bit)) continue;
        // y points up, so the underline lies below the baseline and the strike-through above it:
        // at size 20 they are centred at -2.4 and +5.6 and are 1.2 thick.
        float y = line.baseline + (bit == Text::kUnderline ? -size * 0.12f : size * 0.28f);
        Vec2 a = frame.offset + frame.scale * Vec2(line.x, y - thick * 0.5f);
        Vec2 b = frame.offset + frame.scale * Vec2(line.x + line.width, y + thick * 0.5f);
        Quad(bars, a, b, {0, 0}, {1, 1}, c);
      }
    }
  }
}

void GlesRenderer::Impl::DrawUi(UISystem& ui, int w, int h, RenderStats& stats) {
  ui.screenWidth = w;
  ui.screenHeight = h;
  // Which selectable tints which graphic: its target graphic, or its own graphic by default.
  std::unordered_map<const Graphic*, Selectable*> tints;
  for (Selectable* s : ui.engine().scene().FindObjectsOfType<Selectable>()) {
    if (!s->enabled()) continue;
    const Graphic* g = s->targetGraphic.Get();
    if (!g) g = s->rectTransform().graphic();
    if (g) tints[g] = s;
  }

  uiVertices.clear();
  std::vector<Batch> batches;
  // Closes off the vertices added since `first`. They join the last batch only if texture, mode
  // and clipping match and the ranges touch: 6 vertices from 600 on extend a batch of 0 to 599 to
  // 606 vertices.
  auto addBatch = [&](GLuint texture, bool alphaOnly, bool clipped, const UIRect& clip, size_t first) {
    size_t count = uiVertices.size() - first;
    if (!count) return;
    if (!batches.empty()) {
      Batch& last = batches.back();
      if (last.texture == texture && last.alphaOnly == alphaOnly && last.clipped == clipped &&
          (!clipped || last.clip == clip) && last.first + last.count == first) {
        last.count += count;
        return;
      }
    }
    batches.push_back({texture, alphaOnly, clipped, clip, first, count});
  };

  std::vector<Dropdown*> openLists;
  std::vector<UiVertex> bars;
  for (Graphic* g : ui.drawOrder()) {
    if (!g || g->culled() || !g->isActiveAndEnabled()) continue;
    ++stats.uiGraphics;
    UIRect clip;
    bool clipped = MaskClip(*g, clip);
    Color tint{1, 1, 1, 1};
    Selectable* owner = nullptr;
    if (auto it = tints.find(g); it != tints.end()) owner = it->second;
    if (owner) tint = owner->stateColor();
    size_t first = uiVertices.size();
    if (auto* text = dynamic_cast<Text*>(g)) {
      const FontAtlas* atlas = nullptr;
      bars.clear();
      AppendText(*text, tint, uiVertices, bars, atlas);
      // `layout` still holds this label's result here. The label's own rectangle narrows the
      // masks' clip rather than replacing it.
      if (layout.clip) {
        UIRect own = text->rectTransform().screenRect();
        clip = clipped ? clip.Intersection(own) : own;
        clipped = true;
      }
      addBatch(atlas == &boldFont ? boldFontTexture : fontTexture, true, clipped, clip, first);
      // The white texture reads as full coverage: underline bars draw through the text program.
      first = uiVertices.size();
      uiVertices.insert(uiVertices.end(), bars.begin(), bars.end());
      addBatch(whiteTexture, true, clipped, clip, first);
    } else {
      // An image without a sprite, or one for which TextureFor gives 0, keeps the white texture
      // and shows its plain vertex colours.
      GLuint texture = whiteTexture;
      if (auto* image = dynamic_cast<Image*>(g); image && image->sprite)
        if (GLuint t = TextureFor(image->sprite.shared())) texture = t;
      UIRect local;
      RectTransform::Frame frame;
      g->rectTransform().Resolve(local, frame);
      const float alpha = CanvasGroup::Effective(g->gameObject()).alpha;
      const VertexHelper& mesh = g->mesh();
      const auto& vs = mesh.vertices();
      for (uint32_t i : mesh.indices()) {
        if (i >= vs.size()) continue;
        const UIVertex& v = vs[i];
        Vec2 p = frame.offset + frame.scale * Vec2(v.position);
        Color c = Multiply(v.color.ToColor(), tint);
        c.a *= alpha;
        uiVertices.push_back({p.x, p.y, v.uv0.x, v.uv0.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
      }
      addBatch(texture, false, clipped, clip, first);
    }
    // Lists are only collected here and are drawn after the loop; a drop-down whose graphic was
    // skipped above does not show its list.
    if (auto* dd = dynamic_cast<Dropdown*>(owner); dd && dd->isExpanded()) openLists.push_back(dd);
  }

  // The keys' focus: a frame around the focused selectable, over the panel it is on, in the amber
  // and the weight of the keypad's own frame (8 pixels on a 1080-line screen).
  if (Selectable* focus = ui.navigation().visible() ? ui.navigation().focused() : nullptr) {
    const UIRect r = focus->rectTransform().screenRect();
    // Grows with the screen height but not below 3 pixels: 1080 lines give 8, 720 give 5 (5.33
    // rounded) and 360 give 3.
    const float t = std::max(3.f, std::round(static_cast<float>(h) / 135.f));
    const Color edge{1, 0.82f, 0.2f, 1};
    size_t first = uiVertices.size();
    Quad(uiVertices, {r.x - t, r.yMax()}, {r.xMax() + t, r.yMax() + t}, {0, 0}, {1, 1}, edge);
    Quad(uiVertices, {r.x - t, r.y - t}, {r.xMax() + t, r.y}, {0, 0}, {1, 1}, edge);
    Quad(uiVertices, {r.x - t, r.y}, {r.x, r.yMax()}, {0, 0}, {1, 1}, edge);
    Quad(uiVertices, {r.xMax(), r.y}, {r.xMax() + t, r.yMax()}, {0, 0}, {1, 1}, edge);
    addBatch(whiteTexture, false, false, {}, first);
  }

  // Open drop-down lists lie over everything else.
  for (Dropdown* dd : openLists) {
    DropdownList geo = DropdownList::For(*dd);
    size_t first = uiVertices.size();
    Quad(uiVertices, geo.panel.min(), geo.panel.max(), {0, 0}, {1, 1}, Color{0.08f, 0.08f, 0.1f, 0.96f});
    // Tells whether a row is inside the scrolled window: first = 3 and rows = 5 let rows 3 to 7
    // pass. Testing comes before the casts to size_t, which would turn -1 into a huge row number.
    const auto inView = [&](int i) { return i >= geo.first && i < geo.first + geo.rows; };
    if (inView(dd->value())) {
      UIRect row = geo.Row(static_cast<size_t>(dd->value()));
      Quad(uiVertices, row.min(), row.max(), {0, 0}, {1, 1}, Color{0.25f, 0.25f, 0.3f, 1});
    }
    if (dd->highlightedRow() != dd->value() && inView(dd->highlightedRow())) {  // keys and gamepad
      UIRect row = geo.Row(static_cast<size_t>(dd->highlightedRow()));
      Quad(uiVertices, row.min(), row.max(), {0, 0}, {1, 1}, Color{0.4f, 0.12f, 0.12f, 1});
    }
    addBatch(whiteTexture, false, false, {}, first);
    first = uiVertices.size();
    const float size = std::min(geo.rowHeight * 0.55f, 48.f);
    const float s = size / font.bakedSize();
    for (size_t i = static_cast<size_t>(geo.first); i < static_cast<size_t>(geo.first + geo.rows); ++i) {
      // The baseline lies 0.35 of the size below the row's middle, since letters stand mostly
      // above it: a row 40 high gives size 22 and a baseline 27.7 below its top.
      float baseline = geo.Row(i).yMax() - geo.rowHeight * 0.5f - size * 0.35f;
      float x = geo.panel.x + geo.rowHeight * 0.3f;
      for (uint32_t c : DecodeUtf8(dd->options[i])) {
        const FontAtlas::Glyph* gl = font.Find(c);
        if (!gl) continue;
        if (c != ' ')
          Quad(uiVertices, {x + gl->x0 * s, baseline - gl->y1 * s}, {x + gl->x1 * s, baseline - gl->y0 * s},
               {gl->u0, gl->v1}, {gl->u1, gl->v0}, Color{0.9f, 0.9f, 0.9f, 1});
        // Spaces add no quad yet still advance the pen, while characters missing from the atlas
        // take up no room.
        x += gl->advance * s;
      }
    }
    addBatch(fontTexture, true, false, {}, first);
  }

  if (uiVertices.empty()) return;
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.5 +
  // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // `this->` is needed because the UISystem parameter `ui` hides the member that holds the
  // program.
  glUseProgram(this->ui.program);
  glUniform2f(this->ui.screen, static_cast<float>(w), static_cast<float>(h));
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches) {
    if (b.clipped) {
      // Masks that do not overlap can leave nothing visible. Skipping the batch saves a draw, and
      // glScissor raises an error on a negative size.
      if (b.clip.width <= 0 || b.clip.height <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glUniform1i(this->ui.alphaOnly, b.alphaOnly);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    ++stats.uiBatches;
  }
  // The scissor limits glClear as well, so left on it would confine a later clear to the last
  // batch's rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace murkel
