#pragma once
// Draws a laid-out interface over the 3D picture: images as tinted quads
// (with their sprites, fill amounts, pressed and disabled tints), toggles with
// a knob, and texts through the font atlas, wrapped inside their rectangles.
// Everything goes into one vertex stream, split only where the picture, the
// clip rectangle or the kind of quad (and so the program) changes.
#include <string>
#include <vector>

#include "backend/gl/gl_api.h"
#include <glm/glm.hpp>

#include "engine/render/flow_light.h"
#include "engine/render/veil_fold.h"
#include "backend/gl/font_atlas.h"

namespace bd {

struct UiLayout;
struct UiNode;
class Text;
namespace gl {
class TextureCache;
}

class InterfaceRenderer {
 public:
  InterfaceRenderer() = default;
  ~InterfaceRenderer();
  InterfaceRenderer(const InterfaceRenderer&) = delete;
  InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

  // fontPath: a TrueType font with the Chinese glyphs; without it texts are
  // not drawn (why says so) but everything else is.
  bool init(const std::string& fontPath, std::string& why);
  // veil: a colour laid over everything, the interface too (a scene fading in).
  void draw(const UiLayout& layout, glm::ivec2 drawable, gl::TextureCache& textures, glm::vec4 veil = glm::vec4(0.0f));
  // The same in two steps, for a picture drawn in one last full-window pass
  // (the scene stretched over the window): prepare folds the window-wide
  // veils (panels' dims and the fade) into what they cover and returns the
  // fold that pass must lay on the picture; submit draws over it.
  ColourFold prepare(const UiLayout& layout, gl::TextureCache& textures, glm::vec4 veil);
  void submit(glm::ivec2 drawable, gl::TextureCache& textures);
  int drawCalls() const { return drawCalls_; }
  bool hasFont() const { return font_.loaded(); }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;  // the flow light's place on the sprite
    // Rounded boxes only: this corner's place from the box's centre, the
    // box's half size, radius and shadow reach, its gradient and rim (pixels).
    glm::vec2 boxPoint;
    glm::vec4 box;
    glm::vec2 boxStyle;
  };
  struct BoxLook {
    float radius, shadow, gradient, outline;  // interface units, as the image has them
  };
  struct Batch {
    GLuint texture;
    glm::vec4 clip;
    size_t first, count;
    int flow = -1;  // index into flows_: an image with the flow light has a batch of its own
    int mode = 0;   // 0 flat, 1 picture, 2 glyph; 3 and 4 the first two with the flow light; + kBoxModes rounded
    size_t veilsBefore = 0;  // folded veils drawn before it: the later ones lie over it
  };
  struct Flow {
    FlowLight params;
    glm::vec2 sizePixels;
    GLuint picture;  // 0: the band picture is missing, the stand-in streak is drawn
  };
  struct FlowUniforms {
    GLint color = -1, speed = -1, tiling = -1, amScale = -1, width = -1, clipSoft = -1, size = -1, time = -1,
          hasPicture = -1, lean = -1, picture = -1;
  };

  // One quad as it goes into the vertex buffer: its colour may change from
  // bottom to top (a box's middle, its gradient).
  struct QuadSpec {
    glm::vec2 min, max, uv0, uv1;
    glm::vec4 colorBottom, colorTop;
    int program;
    GLuint texture;
    glm::vec4 clip;
    int flow;
    glm::vec2 boxCentre{0.0f};  // rounded boxes only, as the Vertex has them
    glm::vec4 boxShape{0.0f};
    glm::vec2 boxStyle{0.0f};
  };
  void pushQuad(const QuadSpec& q);
  void quad(glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, GLuint texture,
            glm::vec4 clip, int flow = -1, const BoxLook* box = nullptr);
  void useFlow(const Flow& flow, const FlowUniforms& uniforms, double time, gl::TextureCache& textures);
  void drawImage(const UiNode& n, gl::TextureCache& textures);
  void drawToggle(const UiNode& n);
  void drawFocus(const UiNode& n);
  void drawText(const UiNode& n, const Text& text, float pixelsPerUnit);
  void build(const UiLayout& layout, gl::TextureCache& textures, glm::vec4 veil, bool foldVeils);
  bool isVeil(const UiNode& n, glm::vec2 canvas) const;

  FontAtlas font_;
  static constexpr int kBoxModes = 5;
  static constexpr int kModes = 2 * kBoxModes;
  struct ModeProgram {
    GLuint program = 0;
    GLint canvas = -1, picture = -1, glyphs = -1, fold = -1;
    FlowUniforms flow;
  };
  ModeProgram programs_[kModes];
  GLuint vao_ = 0, buffer_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Flow> flows_;
  std::vector<glm::vec4> veils_;  // the folded veils, in drawing order
  glm::vec2 canvasSize_{0.0f};
  double time_ = 0.0;
  float pixelsPerUnit_ = 1.0f;
  // The turn of the widget being drawn: its quads' corners go round this centre.
  float turnAngle_ = 0.0f;
  glm::vec2 turnCentre_{0.0f};
  int drawCalls_ = 0;
};

}  // namespace bd
