/*
 * Turns a laid-out interface into one array of triangles and a list of batches, then draws the
 * batches in order. build walks the layout's nodes; the image, toggle, text and focus methods work
 * out rectangles and colours and hand them to quad, which expands rounded boxes, and pushQuad
 * appends the vertices, opening a new batch when the drawing state differs from the last one's.
 * submit uploads the array and issues one draw call per batch. init must have succeeded first,
 * with the GL context current, and submit relies on the canvas size, scale, time and veils that
 * the latest build stored.
 */
#include "backend/gl/interface_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/widgets.h"
#include "engine/render/flow_light.h"
#include "backend/gl/gl_util.h"
#include "engine/render/box_middle.h"
#include "engine/ui/ui_layout.h"

namespace bd {

namespace {

// Positions arrive in interface units with y up and are mapped to clip space: on a canvas 1280
// wide, x = 0 gives -1, 640 gives 0 and 1280 gives 1. The attribute locations must match the ones
// init sets up. The box's shape and style are the same at all corners of a quad, so they pass
// flat.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aBoxPoint;
layout(location = 5) in vec4 aBox;
layout(location = 6) in vec2 aBoxStyle;
uniform vec2 uCanvas;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vBoxPoint;
flat out vec4 vBox;
flat out vec2 vBoxStyle;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vBoxPoint = aBoxPoint;
  vBox = aBox;
  vBoxStyle = aBoxStyle;
  gl_Position = vec4(aPosition / uCanvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 flat, 1 picture, 2 glyph, 3 flat with the flow light, 4 picture
// with the flow light; 5 to 9 the same inside a rounded box (BOX), whose
// corners, shadow, gradient and rim come from the signed distance to a
// rounded rectangle, so a panel stays one quad with antialiased corners.
// One program per mode, chosen at compile time: on a software renderer a
// shader that picks its mode per pixel pays for every mode's texture reads
// and the flow light on every pixel of every quad.
const char* kFragmentHead = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vBoxPoint;
flat in vec4 vBox;       // half width, half height, corner radius, shadow reach (pixels)
flat in vec2 vBoxStyle;  // gradient, rim width (pixels)
uniform sampler2D uPicture;
uniform sampler2D uGlyphs;
uniform vec4 uFold;  // the veils over this quad: colour * a + rgb
out vec4 fragColor;
)";
// roundedBox gives the distance to the outline in pixels, negative inside, so 0.5 - d makes an
// edge one pixel wide: full at d = -0.5, half at 0, none at 0.5. The shadow is black, so the
// body's colour is scaled by body / a, which makes the later blend by alpha come out right:
// outside the box, a shade of 0.42 gives black at alpha 0.42. A gradient of 0.25 scales the colour
// by 1.125 at the top edge and by 0.875 at the bottom.
const char* kFragmentMain = R"(
float roundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// The box's body over its shadow: lighter at the top, a darker rim, and a
// soft shadow that falls a little below.
vec4 roundedLook(vec4 color) {
  float r = min(vBox.z, min(vBox.x, vBox.y));
  float d = roundedBox(vBoxPoint, vBox.xy, r);
  float body = color.a * clamp(0.5 - d, 0.0, 1.0);
  float up = clamp(vBoxPoint.y / max(vBox.y, 1.0), -1.0, 1.0);
  vec3 rgb = color.rgb * (1.0 + vBoxStyle.x * 0.5 * up);
  if (vBoxStyle.y > 0.0) rgb = mix(rgb, rgb * 0.68, clamp(d + vBoxStyle.y + 0.5, 0.0, 1.0));
  float shade = 0.0;
  if (vBox.w > 0.0) {
    float ds = roundedBox(vBoxPoint + vec2(0.0, vBox.w * 0.4), vBox.xy, r);
    shade = 0.42 * color.a * (1.0 - smoothstep(-vBox.w * 0.5, vBox.w, ds));
  }
  float a = body + shade * (1.0 - body);
  return vec4(a > 0.0 ? min(rgb, vec3(1.0)) * body / a : rgb, a);
}
void main() {
  vec4 color;
#if MODE == 2
  color = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
#elif MODE == 1
  color = texture(uPicture, vUv) * vColor;
#elif MODE == 4
  color = flowLight(texture(uPicture, vUv) * vColor, vLocal);
#elif MODE == 3
  color = flowLight(vColor, vLocal);
#else
  color = vColor;
#endif
#ifdef BOX
  color = roundedLook(color);
#endif
  fragColor = vec4(color.rgb * uFold.a + uFold.rgb, color.a);
}
)";

// Tints of a button's picture, as the usual colour-tint transition has them.
constexpr float kPressedTint = 0.78f;
constexpr float kDisabledAlpha = 0.5f;
// A text's drop shadow: the interface's night blue, nearly opaque.
constexpr glm::vec3 kTextShadow(0.04f, 0.06f, 0.1f);
// Multiplied by the text's own alpha, so the shadow fades with its text: at alpha 0.5 it is drawn
// at 0.4.
constexpr float kTextShadowAlpha = 0.8f;

// drawText may break a line before such a character without a space: 0x4E2D counts as wide, the
// letter A (0x41) does not.
bool isWideChar(uint32_t cp) { return cp >= 0x2E80; }

// A half-open range into the decoded text. The space or newline at which a line was broken belongs
// to neither neighbour and is not in the width, so it does not shift centred or right-aligned
// text.
struct Line {
  size_t begin, end;  // code points
  float width;        // pixels
};

}  // namespace

// The GL context must still be current here. The zero tests cover an init that failed halfway and
// the one program slot that init leaves empty.
InterfaceRenderer::~InterfaceRenderer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  for (const ModeProgram& m : programs_) {
    if (m.program) glDeleteProgram(m.program);
  }
}

// Returns false only when a shader program fails to build; a font that fails to load still returns
// true with why filled in, so a caller has to look at both.
bool InterfaceRenderer::init(const std::string& fontPath, std::string& why) {
  for (int mode = 0; mode < kModes; ++mode) {
    if (mode == kBoxModes + 2) continue;  // glyphs are never boxed
    const bool box = mode >= kBoxModes;
    // The mode is set by a #define placed ahead of the shared source. Slot 8, for example,
    // compiles as MODE 3 with BOX: a flat rounded box with the flow light.
    const std::string fragment = "#define MODE " + std::to_string(mode % kBoxModes) + "\n" +
                                 (box ? "#define BOX\n" : "") + kFragmentHead + kFlowLightGlsl + kFragmentMain;
    ModeProgram& m = programs_[mode];
    m.program = gl::buildProgram(kVertex, fragment.c_str(), why);
    if (!m.program) return false;
    // A uniform that a mode does not use has location -1, and GL ignores writes to that location,
    // so submit can set the same uniforms for every program.
    m.canvas = glGetUniformLocation(m.program, "uCanvas");
    m.picture = glGetUniformLocation(m.program, "uPicture");
    m.glyphs = glGetUniformLocation(m.program, "uGlyphs");
    m.fold = glGetUniformLocation(m.program, "uFold");
    FlowUniforms& f = m.flow;
    f.color = glGetUniformLocation(m.program, "uFlowColor");
    f.speed = glGetUniformLocation(m.program, "uFlowSpeed");
    f.tiling = glGetUniformLocation(m.program, "uFlowTiling");
    f.amScale = glGetUniformLocation(m.program, "uFlowAmScale");
    f.width = glGetUniformLocation(m.program, "uFlowWidth");
    f.clipSoft = glGetUniformLocation(m.program, "uFlowClipSoft");
    f.size = glGetUniformLocation(m.program, "uFlowSize");
    f.time = glGetUniformLocation(m.program, "uFlowTime");
    f.hasPicture = glGetUniformLocation(m.program, "uFlowHasPicture");
    f.lean = glGetUniformLocation(m.program, "uFlowLean");
    f.picture = glGetUniformLocation(m.program, "uFlowPicture");
  }
  glGenVertexArrays(1, &vao_);
  // The vertex array remembers the attribute layout and the buffer bound at each
  // glVertexAttribPointer call, so buffer_ must be bound before those calls. A change to Vertex
  // needs the matching change both here and in kVertex.
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, boxPoint)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, box)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, boxStyle)));
  glBindVertexArray(0);
  // A missing font costs the texts only; the caller reports why.
  std::string fontWhy;
  if (!font_.load(fontPath, fontWhy)) why = fontWhy;
  return true;
}

// Without a box this is one quad. With one, the rectangle grows to hold the shadow, the measures
// turn into pixels and the program moves to its rounded twin, five slots further on.
void InterfaceRenderer::quad(glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode,
                             GLuint texture, glm::vec4 clip, int flow, const BoxLook* box) {
  // The mode is a small whole number held in a float; adding a half before the cut makes 4.0 come
  // out as 4 even if it were slightly below.
  const int program = static_cast<int>(mode + 0.5f);
  if (!box) {
    pushQuad({min, max, uv0, uv1, color, color, program, texture, clip, flow});
    return;
  }
  // A box's quad reaches past the box by its shadow; the pictures and the
  // flow light carry on linearly out there, where only the shadow shows.
  const float ppu = pixelsPerUnit_;
  const box_middle::BoxPixels px{(max - min) * 0.5f * ppu, box->radius * ppu, box->shadow * ppu, box->gradient,
                                 box->outline * ppu};
  // The shader shifts the shadow down by 0.4 of its reach, so it needs 1.4 reaches below, 0.6
  // above and one at each side. A reach of 10 units gives 14 below and 6 above.
  QuadSpec q{min - glm::vec2(box->shadow, box->shadow * 1.4f),
             max + glm::vec2(box->shadow, box->shadow * 0.6f),
             uv0,
             uv1,
             color,
             color,
             program + kBoxModes,
             texture,
             clip,
             flow};
  q.boxCentre = (min + max) * 0.5f;
  q.boxShape = glm::vec4(px.half, px.radius, px.shadow);
  q.boxStyle = glm::vec2(px.gradient, px.rim);
  const glm::vec2 span = max - min;
  // Extends the picture coordinates along the same straight line beyond the box, so the picture
  // keeps its scale inside it. The tiny floor avoids a division by zero for a rectangle without
  // width or height.
  const auto uvAt = [&](glm::vec2 p) {
    const glm::vec2 t((p.x - min.x) / std::max(span.x, 1e-6f), (p.y - min.y) / std::max(span.y, 1e-6f));
    return uv0 + (uv1 - uv0) * t;
  };
  q.uv0 = uvAt(q.min);
  q.uv1 = uvAt(q.max);
  // A plain box big enough to have a middle: the middle as a flat quad, the
  // ring round it with the distance sums (a turned or shining box keeps its
  // one quad, whose colour is not the same across its middle).
  const auto middle = program == 0 && flow < 0 && turnAngle_ == 0.0f ? box_middle::middleRect(px) : std::nullopt;
  if (middle) {
    // The same height scale as in the shader, -1 at the bottom edge and 1 at the top, so the flat
    // middle meets the ring in the same colour. With a half height of 50 pixels, a middle starting
    // at -40 is asked for at -0.8. If either colour is not available, the box stays one quad.
    const float halfHeight = std::max(px.half.y, 1.0f);
    const auto bottom = box_middle::middleColour(color, px, middle->lo.y / halfHeight);
    const auto top = box_middle::middleColour(color, px, middle->hi.y / halfHeight);
    if (bottom && top) {
      const glm::vec2 innerMin = q.boxCentre + middle->lo / ppu, innerMax = q.boxCentre + middle->hi / ppu;
      // Each piece keeps the whole box's centre and shape, so its distances are those of the
      // undivided box and no seam shows.
      const auto ring = [&](glm::vec2 lo, glm::vec2 hi) {
        QuadSpec part = q;
        part.min = lo;
        part.max = hi;
        part.uv0 = uvAt(lo);
        part.uv1 = uvAt(hi);
        pushQuad(part);
      };
      // Bottom and top strips take the full width, the side strips only the height between them.
      // Nothing overlaps, so a translucent box is not blended twice anywhere.
      ring(q.min, {q.max.x, innerMin.y});
      ring({q.min.x, innerMax.y}, q.max);
      ring({q.min.x, innerMin.y}, {innerMin.x, innerMax.y});
      ring({innerMax.x, innerMin.y}, {q.max.x, innerMax.y});
      pushQuad({innerMin, innerMax, uvAt(innerMin), uvAt(innerMax), *bottom, *top, 0, texture, clip, flow});
      return;
    }
  }
  pushQuad(q);
}

// Only the last batch can be extended: quads are blended in the order they come, so joining an
// earlier batch with the same state would change what lies on top.
void InterfaceRenderer::pushQuad(const QuadSpec& q) {
  if (batches_.empty() || batches_.back().texture != q.texture || batches_.back().clip != q.clip ||
      batches_.back().flow != q.flow || batches_.back().mode != q.program ||
      batches_.back().veilsBefore != veils_.size()) {
    batches_.push_back(Batch{q.texture, q.clip, vertices_.size(), 0, q.flow, q.program, veils_.size()});
  }
  // The flow light's place on the sprite is linear in the page coordinate,
  // so working it out at the corners is exact everywhere between.
  glm::vec2 l0(0.0f), l1(0.0f);
  // Each image with the flow light adds its own entry to flows_, so its index differs from its
  // neighbours' and its uniforms get a batch to themselves.
  if (q.flow >= 0) {
    l0 = flowSpriteLocal(flows_[q.flow].params, q.uv0);
    l1 = flowSpriteLocal(flows_[q.flow].params, q.uv1);
  }
  const bool boxed = q.program >= kBoxModes;
  // Measured from the box's centre in pixels, since the shader's edge ramp is one pixel wide.
  // Programs without a box do not use it and get zero.
  const glm::vec2 p0 = boxed ? (q.min - q.boxCentre) * pixelsPerUnit_ : glm::vec2(0.0f);
  const glm::vec2 p1 = boxed ? (q.max - q.boxCentre) * pixelsPerUnit_ : glm::vec2(0.0f);
  const glm::vec2 &mn = q.min, &mx = q.max, &uv0 = q.uv0, &uv1 = q.uv1;
  const glm::vec4 &lo = q.colorBottom, &hi = q.colorTop, &shape = q.boxShape;
  const glm::vec2& style = q.boxStyle;
  // Two triangles sharing the diagonal from bottom left to top right. Both bottom corners take
  // colorBottom and both top corners colorTop, which gives a straight vertical blend.
  const Vertex v[6] = {
      {{mn.x, mn.y}, {uv0.x, uv0.y}, lo, {l0.x, l0.y}, {p0.x, p0.y}, shape, style},
      {{mx.x, mn.y}, {uv1.x, uv0.y}, lo, {l1.x, l0.y}, {p1.x, p0.y}, shape, style},
      {{mx.x, mx.y}, {uv1.x, uv1.y}, hi, {l1.x, l1.y}, {p1.x, p1.y}, shape, style},
      {{mn.x, mn.y}, {uv0.x, uv0.y}, lo, {l0.x, l0.y}, {p0.x, p0.y}, shape, style},
      {{mx.x, mx.y}, {uv1.x, uv1.y}, hi, {l1.x, l1.y}, {p1.x, p1.y}, shape, style},
      {{mn.x, mx.y}, {uv0.x, uv1.y}, hi, {l0.x, l1.y}, {p0.x, p1.y}, shape, style},
  };
  vertices_.insert(vertices_.end(), v, v + 6);
  // Only the positions turn. The box point and the flow light's place stay in the widget's own
  // upright frame, so corners and shadow turn along with it. A quarter turn takes a corner at (1,
  // 0) from the centre to (0, 1), anticlockwise with y up.
  if (turnAngle_ != 0.0f) {
    // A turned widget (the steering wheel): its corners about the turn's centre.
    const float c = std::cos(turnAngle_), s = std::sin(turnAngle_);
    for (auto it = vertices_.end() - 6; it != vertices_.end(); ++it) {
      const glm::vec2 p = it->position - turnCentre_;
      it->position = turnCentre_ + glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    }
  }
  batches_.back().count += 6;
}

void InterfaceRenderer::drawImage(const UiNode& n, gl::TextureCache& textures) {
  const Image& image = *n.image;
  glm::vec4 color = image.color;
  // A disabled button takes precedence over a pressed one. The tint for a toggle that is off comes
  // on top of either: pressed and off gives 0.78 * 0.6 = 0.468 of the colour.
  if (n.button && !n.button->interactable) {
    color = glm::vec4(glm::vec3(color) * kPressedTint, color.w * kDisabledAlpha);
  } else if (n.pressed) {
    color = glm::vec4(glm::vec3(color) * kPressedTint, color.w);
  }
  if (n.toggle && !n.toggle->isOn) color = glm::vec4(glm::vec3(color) * 0.6f, color.w);
  color.w *= n.opacity;
  if (color.w <= 0.0f) return;

  glm::vec2 min = n.min, max = n.max;
  glm::vec2 uv0(0.0f), uv1(1.0f);
  float mode = 0.0f;
  GLuint texture = 0;
  if (SpritePtr sprite = image.shownSprite(); sprite && !sprite->texture.empty()) {
    const gl::TextureCache::Entry& e = textures.get(sprite->texture);
    texture = e.id;
    mode = 1.0f;
    // The sprite's rect is x, y, width, height in texture pixels. With x = 32 and width 64 in a
    // texture 256 wide, u runs from 0.125 to 0.375. Without a known texture size the whole texture
    // is used.
    if (sprite->textureSize.x > 0 && sprite->textureSize.y > 0) {
      uv0 = glm::vec2(sprite->rect.x, sprite->rect.y) / sprite->textureSize;
      uv1 = glm::vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / sprite->textureSize;
    }
  }
  // The band runs over the whole image, however much of it a fill shows.
  int flow = -1;
  if (image.material && image.material->shader() == kFlowLightShader) {
    const std::string picture = image.material->getTexture("_MainTex");
    const gl::TextureCache::Entry& band = textures.get(picture);
    flow = static_cast<int>(flows_.size());
    // The full size is taken here, before a fill shortens max.x. Getting the cache's white texture
    // counts as having no band picture and is stored as 0.
    flows_.push_back(Flow{flowLightOf(*image.material), (max - min) * pixelsPerUnit_,
                          band.id != textures.white() ? band.id : 0u});
    // Moves flat (0) to 3 and picture (1) to 4, the same two with the flow light.
    mode += 3.0f;
  }
  if (image.filled) {
    // Filled pictures (gauges, loading bars) grow from the left.
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    // Rectangle and picture are cut by the same share, so the picture is uncovered and not
    // squeezed: a quarter fill of u from 0.125 to 0.375 ends at 0.1875. A rounded box is then
    // shaped round the shortened rectangle.
    max.x = min.x + (max.x - min.x) * f;
    uv1.x = uv0.x + (uv1.x - uv0.x) * f;
  }
  const BoxLook look{image.radius, image.shadow, image.gradient, image.outline};
  const bool boxed = look.radius > 0.0f || look.shadow > 0.0f || look.gradient != 0.0f || look.outline > 0.0f;
  quad(min, max, uv0, uv1, color, mode, texture, n.clip, flow, boxed ? &look : nullptr);
}

// glUniform calls act on the program in use, so submit must have switched to the batch's program
// before calling this.
void InterfaceRenderer::useFlow(const Flow& flow, const FlowUniforms& uniforms, double time,
                                gl::TextureCache& textures) {
  const FlowLight& f = flow.params;
  glUniform4fv(uniforms.color, 1, glm::value_ptr(f.color));
  glUniform1f(uniforms.speed, f.moveSpeed);
  glUniform2f(uniforms.tiling, f.tiling.x, f.tiling.y);
  glUniform1f(uniforms.amScale, f.amScale);
  glUniform1f(uniforms.width, f.width);
  glUniform2f(uniforms.clipSoft, f.clipSoft.x, f.clipSoft.y);
  glUniform2f(uniforms.size, flow.sizePixels.x, flow.sizePixels.y);
  glUniform1f(uniforms.time, flowWrappedTime(f, time));
  glUniform1i(uniforms.hasPicture, flow.picture ? 1 : 0);
  glUniform1f(uniforms.lean, flowStreakLean(f, flow.sizePixels));
  glUniform1i(uniforms.picture, 2);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, flow.picture ? flow.picture : textures.white());
  // submit binds each batch's picture to whichever unit is active, so unit 0 has to be active
  // again on return.
  glActiveTexture(GL_TEXTURE0);
}

void InterfaceRenderer::drawToggle(const UiNode& n) {
  // The knob sits right when on, left when off.
  const glm::vec2 size = n.max - n.min;
  // For a toggle of 60 by 30 the inset is 3.6 and the knob min(22.8, 26.4) = 22.8 across, so it
  // fits the height and stays within its half of the width.
  const float inset = std::min(size.x, size.y) * 0.12f;
  const float knob = std::min(size.y - 2 * inset, size.x * 0.5f - inset);
  if (knob <= 0.0f) return;
  const bool on = n.toggle->isOn;
  const float x = on ? n.max.x - inset - knob : n.min.x + inset;
  const float y = n.min.y + (size.y - knob) * 0.5f;
  const glm::vec4 color = on ? glm::vec4(1.0f) : glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
  // A radius of half the side makes the square a circle. It is used only when the toggle's own
  // image has rounded corners; otherwise the knob stays square.
  const BoxLook round{knob * 0.5f, knob * 0.12f, 0.25f, 0.0f};
  quad({x, y}, {x + knob, y + knob}, glm::vec2(0), glm::vec2(1), color, 0.0f, 0, n.clip, -1,
       n.image && n.image->radius > 0.0f ? &round : nullptr);
}

void InterfaceRenderer::drawFocus(const UiNode& n) {
  // A bright ring with a dark rim round the focused widget: it reads on
  // light and dark alike, over everything else.
  constexpr float kGap = 4.0f, kRing = 5.0f, kRim = 2.0f;
  const glm::vec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
  // Draws a hollow frame as four strips that do not overlap, since the dark frame is translucent
  // and would be darker at doubled corners.
  auto frame = [&](float out, float width, glm::vec4 color) {
    const glm::vec2 lo = n.min - glm::vec2(out), hi = n.max + glm::vec2(out);
    quad(lo, {hi.x, lo.y + width}, glm::vec2(0), glm::vec2(1), color, 0.0f, 0, noClip);
    quad({lo.x, hi.y - width}, hi, glm::vec2(0), glm::vec2(1), color, 0.0f, 0, noClip);
    quad({lo.x, lo.y + width}, {lo.x + width, hi.y - width}, glm::vec2(0), glm::vec2(1), color, 0.0f, 0, noClip);
    quad({hi.x - width, lo.y + width}, {hi.x, hi.y - width}, glm::vec2(0), glm::vec2(1), color, 0.0f, 0, noClip);
  };
  // The dark frame covers 2 to 11 units outside the widget and the bright one, drawn over it, 4 to
  // 9, which leaves a rim of 2 units on both sides.
  frame(kGap + kRing + kRim, kRing + 2 * kRim, glm::vec4(0.05f, 0.05f, 0.08f, 0.9f));
  frame(kGap + kRing, kRing, glm::vec4(1.0f, 0.86f, 0.2f, 1.0f));
}

// Decodes the text, breaks it into lines, places them by the alignment and draws one quad per
// visible glyph. Measuring and placing are done in whole-pixel font sizes; the corners are divided
// by pixelsPerUnit only when handed to quad.
void InterfaceRenderer::drawText(const UiNode& n, const Text& text, float pixelsPerUnit) {
  if (text.text.empty() || !font_.loaded() || text.color.w * n.opacity <= 0.0f) return;
  const glm::vec4 colour(glm::vec3(text.color) * (n.pressed ? kPressedTint : 1.0f), text.color.w * n.opacity);
  const int px = static_cast<int>(std::lround(text.fontSize * n.scale * pixelsPerUnit));
  if (px < 1) return;
  std::vector<uint32_t> cps;
  for (size_t pos = 0; pos < text.text.size();) cps.push_back(nextCodepoint(text.text, pos));

  // Wrap at spaces, or before any wide (Chinese) character.
  const float maxWidth = (n.max.x - n.min.x) * pixelsPerUnit;
  std::vector<Line> lines;
  size_t begin = 0, lastBreak = std::string::npos;
  float width = 0.0f, widthAtBreak = 0.0f;
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t cp = cps[i];
    if (cp == '\n') {
      lines.push_back({begin, i, width});
      begin = i + 1;
      width = 0.0f;
      lastBreak = std::string::npos;
      continue;
    }
    // A glyph the font cannot give has no width here and is skipped when drawing too, so the two
    // passes agree on the line's length.
    const FontAtlas::Glyph* g = font_.glyph(cp, px);
    const float advance = g ? g->advance : 0.0f;
    if (cp == ' ') {
      lastBreak = i;
      widthAtBreak = width;
    } else if (isWideChar(cp) && i > begin) {
      lastBreak = i;
      widthAtBreak = width;
    }
    // With glyphs 10 wide and room for 60, "abcd efgh" overflows at f: the line ends after d with
    // width 40, e moves down and is measured again as 10, and f brings the new line to 20. A space
    // never causes a break itself and may hang over the edge. The test i > begin keeps at least
    // one character on each line, so a very narrow rectangle cannot stop the loop from advancing.
    if (width + advance > maxWidth && i > begin && cp != ' ') {
      if (lastBreak != std::string::npos && lastBreak > begin) {
        lines.push_back({begin, lastBreak, widthAtBreak});
        begin = cps[lastBreak] == ' ' ? lastBreak + 1 : lastBreak;
        // Measure again what moved to the new line.
        width = 0.0f;
        for (size_t j = begin; j < i; ++j) {
          if (const FontAtlas::Glyph* gj = font_.glyph(cps[j], px)) width += gj->advance;
        }
      } else {
        // No usable break in this line, so a long word is cut right before the character that does
        // not fit.
        lines.push_back({begin, i, width});
        begin = i;
        width = 0.0f;
      }
      lastBreak = std::string::npos;
    }
    width += advance;
  }
  // The rest always becomes a line, even an empty one after a closing newline, which then counts
  // towards the total height.
  lines.push_back({begin, cps.size(), width});

  const FontAtlas::Metrics m = font_.metrics(px);
  const float total = m.lineHeight * static_cast<float>(lines.size());
  const std::string& a = text.alignment;
  // Both spellings are looked for because the word may stand first or second, as in "upperLeft".
  // With neither side named the text is centred in that direction.
  const bool left = a.find("left") != std::string::npos || a.find("Left") != std::string::npos;
  const bool right = a.find("right") != std::string::npos || a.find("Right") != std::string::npos;
  const bool upper = a.find("upper") != std::string::npos || a.find("Upper") != std::string::npos;
  const bool lower = a.find("lower") != std::string::npos || a.find("Lower") != std::string::npos;
  // Pixels from here on, y down from the rectangle's top.
  const float rectW = (n.max.x - n.min.x) * pixelsPerUnit, rectH = (n.max.y - n.min.y) * pixelsPerUnit;
  // Text taller than its rectangle gives a negative top when centred and sticks out equally above
  // and below: 60 pixels of text in 40 start at -10.
  const float top = upper ? 0.0f : lower ? rectH - total : (rectH - total) * 0.5f;
  const glm::vec2 origin(n.min.x * pixelsPerUnit, n.max.y * pixelsPerUnit);  // top-left, y up
  const auto glyphs = [&](glm::vec2 shift, glm::vec4 tint) {
    for (size_t l = 0; l < lines.size(); ++l) {
      const Line& line = lines[l];
      float x = left ? 0.0f : right ? rectW - line.width : (rectW - line.width) * 0.5f;
      // Line starts and baselines are rounded to whole pixels so that glyphs are not blurred by
      // falling between them.
      x = std::round(x);
      const float baseline = std::round(top + m.ascent + m.lineHeight * static_cast<float>(l));
      for (size_t i = line.begin; i < line.end; ++i) {
        const FontAtlas::Glyph* g = font_.glyph(cps[i], px);
        if (!g) continue;
        if (g->size.x > 0) {
          const float gx = origin.x + x + g->offset.x + shift.x;
          const float gyTop = origin.y - (baseline + g->offset.y) + shift.y;
          const glm::vec2 mn(gx, gyTop - g->size.y), mx(gx + g->size.x, gyTop);
          // The atlas coordinates are swapped in y: the quad's first corner is its bottom, while
          // uv0.y belongs to the glyph's top.
          quad(mn / pixelsPerUnit, mx / pixelsPerUnit, glm::vec2(g->uv0.x, g->uv1.y),
               glm::vec2(g->uv1.x, g->uv0.y), tint, 2.0f, 0, n.clip);
        }
        x += g->advance;
      }
    }
  };
  if (text.shadow > 0.0f) {
    // Whole pixels, so the copy is as sharp as the glyphs over it.
    const float offset = std::max(1.0f, std::round(text.shadow * n.scale * pixelsPerUnit));
    // With y up, the negative y shift moves the copy down. It is drawn before the text so that it
    // lies under all of its glyphs.
    glyphs(glm::vec2(offset, -offset), glm::vec4(kTextShadow, kTextShadowAlpha * colour.w));
  }
  glyphs(glm::vec2(0.0f), colour);
}

// Such an image can be folded into the colours beneath it instead of being blended over every
// pixel. That is exact only if it treats the whole window alike, so both its rectangle and its
// clip must cover the canvas. The caller checks that n.image is set.
bool InterfaceRenderer::isVeil(const UiNode& n, glm::vec2 canvas) const {
  // One flat colour, nothing pressable, over the whole window and cut by nothing.
  const Image& image = *n.image;
  if (n.button || n.toggle || image.filled || image.material || n.angle != 0.0f) return false;
  if (SpritePtr sprite = image.shownSprite(); sprite && !sprite->texture.empty()) return false;
  if (image.radius > 0.0f || image.shadow > 0.0f || image.gradient != 0.0f || image.outline > 0.0f) return false;
  const auto covers = [&](glm::vec2 lo, glm::vec2 hi) {
    return lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= canvas.x && hi.y >= canvas.y;
  };
  return covers(n.min, n.max) && covers(glm::vec2(n.clip.x, n.clip.y), glm::vec2(n.clip.z, n.clip.w));
}

// Fills the vertex and batch lists without drawing them. Nodes are taken in layout order, later
// ones on top, and each puts its image first, then its knob, then its text.
void InterfaceRenderer::build(const UiLayout& layout, gl::TextureCache& textures, glm::vec4 veil, bool foldVeils) {
  font_.beginFrame();
  vertices_.clear();
  batches_.clear();
  flows_.clear();
  veils_.clear();
  pixelsPerUnit_ = layout.pixelsPerUnit;
  canvasSize_ = layout.canvasSize;
  time_ = layout.time;
  for (const UiNode& n : layout.nodes) {
    turnAngle_ = n.angle;
    turnCentre_ = n.turnCentre;
    if (n.image && foldVeils && isVeil(n, layout.canvasSize)) {
      const glm::vec4 colour(glm::vec3(n.image->color), n.image->color.w * n.opacity);
      // Storing the veil changes the count that later quads carry as veilsBefore, so this node's
      // own text and all that follows stay unaffected by it.
      if (colour.w > 0.0f) veils_.push_back(colour);
    } else if (n.image) {
      drawImage(n, textures);
    }
    if (n.toggle) drawToggle(n);
    if (n.text) drawText(n, *n.text, layout.pixelsPerUnit);
  }
  // The focus frame and the closing fade go through the same pushQuad and must not inherit the
  // last node's turn.
  turnAngle_ = 0.0f;
  if (layout.focused >= 0) drawFocus(layout.nodes[layout.focused]);
  if (veil.w <= 0.0f) return;
  if (foldVeils) veils_.push_back(veil);
  else quad(glm::vec2(0.0f), layout.canvasSize, glm::vec2(0), glm::vec2(1), veil, 0.0f, 0, glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f));
}

void InterfaceRenderer::draw(const UiLayout& layout, glm::ivec2 drawable, gl::TextureCache& textures, glm::vec4 veil) {
  build(layout, textures, veil, false);
  submit(drawable, textures);
}

// Call this first, lay the returned fold on the picture in the last full-window pass, then call
// submit. The picture lies under every veil, hence the fold from index 0.
ColourFold InterfaceRenderer::prepare(const UiLayout& layout, gl::TextureCache& textures, glm::vec4 veil) {
  build(layout, textures, veil, true);
  return foldAfter(veils_, 0);
}

void InterfaceRenderer::submit(glm::ivec2 drawable, gl::TextureCache& textures) {
  drawCalls_ = 0;
  if (vertices_.empty()) return;

  glViewport(0, 0, drawable.x, drawable.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colours blend by the source's alpha, while alpha itself adds up as coverage: 0.5 over 0.5
  // gives 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, font_.loaded() ? font_.texture() : textures.white());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  const float ppu = pixelsPerUnit_;
  // Entry i holds the veils from index i on, so with two veils a quad drawn between them gets only
  // the second. Folding before blending gives the same result as a veil blended afterwards,
  // because the fold is a scale and an offset and the blend's two weights add up to 1, provided
  // the picture underneath got its fold as well.
  std::vector<ColourFold> folds(veils_.size() + 1);
  for (size_t i = 0; i < folds.size(); ++i) folds[i] = foldAfter(veils_, i);
  int inUse = -1;
  size_t foldInUse = 0;
  for (const Batch& b : batches_) {
    const ModeProgram& m = programs_[std::clamp(b.mode, 0, kModes - 1)];
    // Uniforms belong to a program, so a switch needs the fold set again even if it is unchanged.
    // Starting inUse at -1 makes the first batch set everything.
    if (b.mode != inUse || b.veilsBefore != foldInUse) {
      if (b.mode != inUse) {
        glUseProgram(m.program);
        glUniform2f(m.canvas, canvasSize_.x, canvasSize_.y);
        glUniform1i(m.picture, 0);
        glUniform1i(m.glyphs, 1);
      }
      inUse = b.mode;
      foldInUse = b.veilsBefore;
      const ColourFold& f = folds[std::min(b.veilsBefore, folds.size() - 1)];
      glUniform4f(m.fold, f.add.r, f.add.g, f.add.b, f.keep);
    }
    if (b.flow >= 0) useFlow(flows_[b.flow], m.flow, time_, textures);
    glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : textures.white());
    // A left edge near -1e9 marks a quad without a clip. Other clips are rounded outwards to whole
    // pixels: 10.5 to 20.5 at 1.5 pixels per unit is 15.75 to 30.75, so the scissor runs from 15
    // to 31. An inverted clip gets size 0 and shows nothing.
    if (b.clip.x > -1e8f) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(b.clip.x * ppu)), y0 = static_cast<int>(std::floor(b.clip.y * ppu));
      const int x1 = static_cast<int>(std::ceil(b.clip.z * ppu)), y1 = static_cast<int>(std::ceil(b.clip.w * ppu));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls_;
  }
  // The scissor test would also cut later clears and draws. Depth testing and face culling stay
  // off, so code that needs them must turn them on again.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace bd
