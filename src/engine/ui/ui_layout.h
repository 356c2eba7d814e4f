#pragma once
// Where every widget of the loaded scenes sits on the screen. A widget tree
// starts at an object with a RectTransform whose parent has none (a canvas);
// canvases lay out against a 1280 x 720 reference scaled to fit the window,
// so wider windows get more room at the sides and narrower or portrait ones
// more room above and below: nothing anchored to an edge is ever cut off.
//
// Interface units: the reference canvas, y up, origin at the bottom left.
#include <vector>

#include <glm/glm.hpp>

namespace bd {

class Engine;
class Object;
class RectTransform;
class Image;
class Text;
class Button;
class Toggle;
class ScrollView;
class UiPanel;

constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

struct UiNode {
  Object* object = nullptr;
  int parent = -1;          // index of the parent widget; -1 for a canvas
  glm::vec2 min{0}, max{0};  // the rectangle on the canvas, interface units
  glm::vec4 clip{0};        // visible area: min x, min y, max x, max y
  float scale = 1.0f;       // the tree's scale at this widget (texts grow with it)
  Image* image = nullptr;   // enabled widgets of the object, or null
  Text* text = nullptr;
  Button* button = nullptr;
  Toggle* toggle = nullptr;
  ScrollView* scroll = nullptr;
  UiPanel* panel = nullptr;
  int end = 0;                // one past the last node of this widget's subtree
  bool handlesPress = false;  // a button, a toggle or a component of the game's own
  // How the widget is drawn this frame (the driving controls' faces set them):
  // its opacity, a turn in radians (counter-clockwise) about turnCentre, and
  // whether it or a button holding it is pressed.
  float opacity = 1.0f;
  float angle = 0.0f;
  glm::vec2 turnCentre{0};
  bool pressed = false;
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.x >= clip.x && p.x <= clip.z &&
           p.y >= clip.y && p.y <= clip.w;
  }
};

struct UiLayout {
  float pixelsPerUnit = 1.0f;
  double time = 0.0;  // unscaled seconds: what animates widgets, paused or not
  glm::vec2 canvasSize{kReferenceWidth, kReferenceHeight};
  std::vector<UiNode> nodes;  // drawing order: parents first, siblings in order
  // The topmost blocking panel showing (UiPanel), or -1: while there is one,
  // only the widgets inside it can be pressed or focused.
  int blocker = -1;
  int focused = -1;  // the widget holding the keyboard focus, or -1
  bool inside(int node, int ancestor) const {
    return ancestor < 0 || (node >= ancestor && node < nodes[ancestor].end);
  }
  // The node of an object, or -1 when it is not laid out (inactive, no rectangle).
  int find(const Object* object) const;
};

// The rectangle of a widget inside its parent's, before any scaling.
struct LocalRect {
  glm::vec2 min, max, pivot;
};
LocalRect placeRect(const RectTransform& rect, glm::vec2 parentMin, glm::vec2 parentMax);

// Lays out every active widget tree for a drawable of this many pixels.
UiLayout layoutInterface(const Engine& engine, glm::ivec2 drawable);

// The topmost image or text under the point (interface units), or -1. With a
// blocking panel showing only its own widgets are looked at, and a point
// outside all of them lands on the panel itself.
int pickNode(const UiLayout& layout, glm::vec2 point);
// From a picked node up through its parents: the first that takes presses
// (a button, a toggle, a component of the game's own), or that scrolls; -1.
int pressTarget(const UiLayout& layout, int node);
int dragTarget(const UiLayout& layout, int node);

}  // namespace bd
