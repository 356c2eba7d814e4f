#include "backend/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/ui/interface_input.h"
#include "engine/ui/pad_steering.h"
#include "engine/ui/ui_layout.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace bd {

namespace {

// Keys by their place on the keyboard, as the desktop reads scancodes.
Key keyFromCode(const char* code) {
  static const struct {
    const char* code;
    Key key;
  } kKeys[] = {
      {"Escape", Key::Escape}, {"Backspace", Key::Escape}, {"Delete", Key::Delete}, {"KeyU", Key::U},
      {"KeyK", Key::K},        {"ArrowUp", Key::Up},       {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right}, {"KeyW", Key::W},        {"KeyA", Key::A},         {"KeyS", Key::S},
      {"KeyD", Key::D},        {"Space", Key::Space},      {"Enter", Key::Enter},    {"NumpadEnter", Key::Enter},
      {"Tab", Key::Tab},       {"KeyC", Key::C},           {"F11", Key::F11},        {"F12", Key::F12},
  };
  for (const auto& k : kKeys) {
    if (std::strcmp(k.code, code) == 0) return k.key;
  }
  return Key::Unknown;
}

// The Gamepad API's standard layout: its buttons by number, as the keys they stand for.
constexpr struct {
  int button;
  PadButton pad;
} kPadButtons[] = {{0, PadButton::A}, {1, PadButton::B}, {9, PadButton::Start}, {12, PadButton::Up},
                   {13, PadButton::Down}, {14, PadButton::Left}, {15, PadButton::Right}};
constexpr int kLeftTrigger = 6, kRightTrigger = 7;
constexpr int kMaxPads = 4;

struct PageEvent {
  enum Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Hidden } kind;
  Key key = Key::Unknown;
  long pointer = -1;     // -1 the mouse, else a finger
  glm::vec2 at{0.0f};    // CSS pixels from the canvas's top left
};

}  // namespace

struct WebPage::Impl {
  std::string canvas;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  InterfaceInput* hands = nullptr;
  InterfaceInput ownHands;  // until the game hands over its own
  PadSteering padSteering;
  bool padHeld[kMaxPads][16] = {};  // each pad's buttons as last seen
  std::vector<PageEvent> events;
  glm::vec2 cssSize{1280.0f, 720.0f};
  glm::ivec2 drawable{0, 0};

  ~Impl() {
    if (context) emscripten_webgl_destroy_context(context);
  }
  InterfaceInput& input() const { return hands ? *hands : const_cast<InterfaceInput&>(ownHands); }

  // The canvas takes the size it has on the page, in device pixels.
  void followCanvasSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas.c_str(), &w, &h);
    if (w < 1 || h < 1) return;
    cssSize = {static_cast<float>(w), static_cast<float>(h)};
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 want(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)));
    if (want != drawable) {
      emscripten_set_canvas_element_size(canvas.c_str(), want.x, want.y);
      drawable = want;
    }
  }
  glm::vec2 toInterface(glm::vec2 css, const UiLayout& layout) const {
    const glm::vec2 pixels = css * glm::vec2(drawable) / cssSize;
    return glm::vec2(pixels.x, static_cast<float>(drawable.y) - pixels.y) / layout.pixelsPerUnit;
  }
  float pixelsPerMm() const {
    // A CSS pixel is a 96th of an inch by definition.
    return static_cast<float>(emscripten_get_device_pixel_ratio()) * 96.0f / 25.4f;
  }

  // Pads are read, not heard: the browser keeps their state, the page samples it each frame.
  void feedPads(Engine& engine) {
    Input& keys = engine.input();
    glm::vec2 axis(0.0f);
    bool any = false;
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
      const int count = std::min(emscripten_get_num_gamepads(), kMaxPads);
      for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        const bool connected = emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
        for (const auto& b : kPadButtons) {
          const bool down = connected && b.button < pad.numButtons && pad.digitalButton[b.button];
          bool& held = padHeld[i][b.button];
          if (down != held) down ? keys.pressKey(keyForPadButton(b.pad)) : keys.releaseKey(keyForPadButton(b.pad));
          held = down;
        }
        if (!connected) continue;
        any = true;
        if (pad.numAxes > 0) axis.x += PadSteering::deadZoned(static_cast<float>(pad.axis[0]));
        if (pad.numButtons > kRightTrigger) {
          axis.y += PadSteering::deadZoned(static_cast<float>(pad.analogButton[kRightTrigger])) -
                    PadSteering::deadZoned(static_cast<float>(pad.analogButton[kLeftTrigger]));
        }
      }
    }
    padSteering.feed(engine, input(), any, axis);
  }

  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    // Inside the key's own event, as browsers ask of a fullscreen request.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat && std::strcmp(e->code, "F11") == 0) toggleFullscreen();
    const Key key = keyFromCode(e->code);
    if (key == Key::Unknown) return EM_FALSE;
    if (!e->repeat || type == EMSCRIPTEN_EVENT_KEYUP) {
      static_cast<Impl*>(self)->events.push_back(
          {type == EMSCRIPTEN_EVENT_KEYDOWN ? PageEvent::KeyDown : PageEvent::KeyUp, key});
    }
    return EM_TRUE;  // the game's keys do not scroll the page
  }
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0) return EM_FALSE;
    auto* w = static_cast<Impl*>(self);
    const PageEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::PointerDown
                                 : type == EMSCRIPTEN_EVENT_MOUSEUP ? PageEvent::PointerUp
                                                                    : PageEvent::PointerMove;
    w->events.push_back({kind, Key::Unknown, -1, {static_cast<float>(e->targetX), static_cast<float>(e->targetY)}});
    return EM_TRUE;
  }
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* w = static_cast<Impl*>(self);
    const PageEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? PageEvent::PointerDown
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageEvent::PointerMove
                                                                      : PageEvent::PointerUp;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      w->events.push_back({kind, Key::Unknown, static_cast<long>(t.identifier),
                           {static_cast<float>(t.targetX), static_cast<float>(t.targetY)}});
    }
    return EM_TRUE;  // no mouse events made up from the touches, no scrolling
  }
  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    if (e->hidden) static_cast<Impl*>(self)->events.push_back({PageEvent::Hidden});
    return EM_FALSE;
  }
  static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<Impl*>(self)->events.push_back({PageEvent::Hidden});
    return EM_FALSE;
  }

  // Fullscreen with the keyboard locked where the browser offers it, so that
  // Escape stays the back key; elsewhere Escape leaves fullscreen and the page says so.
  static void toggleFullscreen() {
    EM_ASM({
      if (document.fullscreenElement) { document.exitFullscreen(); return; }
      const canvas = Module.canvas;
      canvas.requestFullscreen().then(function () {
        if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock(["Escape"]);
        if (Module.bindayTell) Module.bindayTell("note", "Escape leaves fullscreen in this browser; Backspace is the back key");
      }).catch(function (e) { if (Module.bindayTell) Module.bindayTell("warning", "no fullscreen: " + e); });
    });
  }

  void listen() {
    const char* c = canvas.c_str();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onKey);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, &onMouse);
    // Moves and releases outside the canvas still belong to a drag begun on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onMouse);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, &onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, &onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, &onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, &onTouch);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onBlur);
  }
};

WebPage::WebPage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebPage::~WebPage() = default;

std::unique_ptr<WebPage> WebPage::open(const std::string& canvas, std::string& why) {
  auto impl = std::make_unique<Impl>();
  impl->canvas = canvas;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;  // the scene has a depth buffer of its own, off screen
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  impl->context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
  if (impl->context <= 0) {
    why = "this browser has no WebGL2";
    impl->context = 0;
    return nullptr;
  }
  emscripten_webgl_make_context_current(impl->context);
  impl->followCanvasSize();
  impl->listen();
  return std::unique_ptr<WebPage>(new WebPage(std::move(impl)));
}

RenderQuality WebPage::resolve(RenderQuality asked) const {
  if (asked != RenderQuality::Auto) return asked;
  // WebGL names itself, not the GPU; the debug extension tells a software renderer.
  const bool software = EM_ASM_INT({
    const gl = GL.currentContext.GLctx;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    return info && /SwiftShader|llvmpipe|softpipe/.test(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) ? 1 : 0;
  });
  return software ? RenderQuality::Low : RenderQuality::High;
}

void WebPage::useInterface(InterfaceInput& ui) {
  impl_->ownHands.cancelAll();
  impl_->hands = &ui;
}

glm::ivec2 WebPage::drawableSize() const { return impl_->drawable; }

UiLayout WebPage::layout(const Engine& engine) const {
  InterfaceInput& ui = impl_->input();
  ui.setScreen(impl_->drawable, impl_->pixelsPerMm());
  return ui.layout(engine);
}

void WebPage::pollEvents(Engine& engine) {
  Impl& w = *impl_;
  w.followCanvasSize();
  InterfaceInput& ui = w.input();
  const UiLayout layout = this->layout(engine);
  Input& input = engine.input();
  for (const PageEvent& e : w.events) {
    switch (e.kind) {
      case PageEvent::KeyDown: input.pressKey(e.key); break;
      case PageEvent::KeyUp: input.releaseKey(e.key); break;
      case PageEvent::PointerDown: ui.down(e.pointer, w.toInterface(e.at, layout), layout, engine); break;
      case PageEvent::PointerMove:
        if (ui.anyDown()) ui.move(e.pointer, w.toInterface(e.at, layout));
        break;
      case PageEvent::PointerUp: ui.up(e.pointer, w.toInterface(e.at, layout), layout); break;
      case PageEvent::Hidden:
        // Keys held while the page went away never come up: let them go.
        for (int k = 0; k < static_cast<int>(Key::Unknown); ++k) input.releaseKey(static_cast<Key>(k));
        ui.cancelAll();
        // What the game makes of it (a pause while playing) is the game's.
        input.reportFocusLost();
        break;
    }
  }
  w.events.clear();
  w.feedPads(engine);
}

}  // namespace bd
