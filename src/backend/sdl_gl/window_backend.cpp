/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns keyboard, mouse, finger and
 * controller input into keys and pointers for the game. A backend exists only once the window and
 * a good enough context do. After that, pollEvents drains SDL's queue, replays queued pointers and
 * feeds the sticks, while present swaps the finished picture in. Pointer positions go through the
 * layout into interface units with y upward, whatever their source, and reach the interface given
 * to useInterface, or the backend's own until then. Warnings and the screenshot request are held
 * until taken, and taking them clears them.
 */
#include "backend/sdl_gl/window_backend.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <sched.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/render/render_quality.h"
#include "engine/ui/driving_controls.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/pad_steering.h"
#include "engine/ui/ui_layout.h"
#include "platform/desktop.h"
#include "platform/engine.h"

namespace bd {

namespace {

// Goes by scancode, the key's place on the board, so W, A, S and D keep their places on other
// keyboard layouts. Keys not listed become Unknown, which pollEvents drops. It serves only while
// the engine has no desktop; with one, pollEvents sends the key's name instead.
Key keyFromScancode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_U: return Key::U;
    case SDL_SCANCODE_K: return Key::K;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_C: return Key::C;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_F12: return Key::F12;
    default: return Key::Unknown;
  }
}

// A keyboard key by the name the player reads on it (and the settings file keeps).
std::string keyboardKeyName(SDL_Scancode s) {
  // SDL names the two Enter keys apart and calls the back key AC Back; here they fold into Enter
  // and Escape, so either Enter key matches the same name.
  switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return "Enter";
    case SDL_SCANCODE_AC_BACK: return "Escape";
    default: return SDL_GetScancodeName(s);
  }
}

// A game controller's buttons as the keys they stand for (keyForPadButton).
Key keyFromPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return keyForPadButton(PadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return keyForPadButton(PadButton::B);
    case SDL_CONTROLLER_BUTTON_START: return keyForPadButton(PadButton::Start);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return keyForPadButton(PadButton::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return keyForPadButton(PadButton::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return keyForPadButton(PadButton::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return keyForPadButton(PadButton::Right);
    default: return Key::Unknown;
  }
}

// SDL's axes run from -32768 to 32767, so full left comes out a hair below -1 (about -1.00003).
// Triggers run from 0 to 32767 and give 0 to 1 before the dead zone.
float padAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return PadSteering::deadZoned(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f);
}

}  // namespace

struct WindowBackend::Impl {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The game's: pointers, the wheel and the focus, laid out at the drawable's size.
  InterfaceInput* hands = nullptr;
  InterfaceInput ownHands;  // until the game hands over its own
  bool screenshotAsked = false;
  struct QueuedPointer {
    enum { Down, Move, Up } what;
    glm::vec2 point;  // from the top left
  };
  // Pointers from queueClick and queueDrag, in interface units; pollEvents plays them in order
  // after the real events and then empties the list.
  std::vector<QueuedPointer> queued;
  std::string warning;
  // Open controllers by joystick instance id, which stays the same while a pad is plugged in,
  // unlike its device index. Each is closed on removal or in the destructor.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  PadSteering padSteering;
  long framesShown = 0;

  // Tears down in reverse: pads before the controller subsystem quits, the context before its
  // window. Null checks let open drop a half-built Impl on failure. An Impl is made only after
  // SDL_InitSubSystem succeeded, so the quit here always has its matching start.
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  }

  // The interface as laid out for this frame, the truck's controls sized for fingers.
  InterfaceInput& input() { return hands ? *hands : ownHands; }
  // Hands over the drawable's size and pixel density before each layout, so a resize or a move to
  // another screen counts from the next call on.
  UiLayout layout(const Engine& engine) {
    input().setScreen(drawable(), pixelsPerMm());
    return input().layout(engine);
  }
  // Drawable pixels in a millimetre of the screen the window is on.
  float pixelsPerMm() const {
    constexpr float kDesktopDpi = 96.0f;  // what a display that does not say is taken for
    float dpi = 0.0f;
    // Displays may report nothing or nonsense, so a reading outside 50 to 1000 dpi is replaced.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), nullptr, &dpi, nullptr) != 0 || dpi < 50 || dpi > 1000) {
      dpi = kDesktopDpi;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // The dpi is taken as per window point, so a high-density window scales it up: at 96 dpi, 96 /
    // 25.4 is 3.78 pixels a millimetre, and with a drawable 2560 wide over a window of 1280 it
    // becomes 7.56. A zero width counts as one pixel a point.
    const float pixelsPerPoint = ww > 0 ? static_cast<float>(drawable().x) / ww : 1.0f;
    return dpi / 25.4f * pixelsPerPoint;
  }

  // Joins onto a warning not yet taken with a semicolon, so a second one doesn't replace the
  // first.
  void addWarning(const std::string& what) { warning = warning.empty() ? what : warning + "; " + what; }

  // Sticks and triggers of every pad, added up: steer, and throttle less brake.
  void feedPads(Engine& engine) {
    glm::vec2 axis(0.0f);
    for (auto& [id, pad] : pads) {
      axis.x += padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      axis.y += padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    }
    // Runs with no pad too, passing false and a zero axis, so the steering hears when the last pad
    // has gone. The sum over several pads can pass 1 in size.
    padSteering.feed(engine, input(), !pads.empty(), axis);
  }

  // In pixels, which on a high-density display outnumber the window's points; mouse positions and
  // window sizes are in points.
  glm::ivec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }

  // Window points (mouse) to interface units.
  glm::vec2 toInterface(glm::vec2 points, const UiLayout& layout) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const glm::ivec2 d = drawable();
    // Scales points to pixels, then flips y, as SDL counts from the top. With a window of
    // 1280x720, a drawable of 2560x1440 and 2 pixels a unit, the point (640, 180) is pixel (1280,
    // 360), then 1080 from the bottom, giving (640, 540).
    const glm::vec2 pixels = ww > 0 && wh > 0 ? points * glm::vec2(d) / glm::vec2(ww, wh) : points;
    return glm::vec2(pixels.x, static_cast<float>(d.y) - pixels.y) / layout.pixelsPerUnit;
  }
  // A finger's position (0..1 of the window) to interface units.
  glm::vec2 fingerToInterface(float x, float y, const UiLayout& layout) const {
    // Fractions need no window size: (0.25, 0.25) on a canvas of 1600x900 gives (400, 675).
    return glm::vec2(x, 1.0f - y) * layout.canvasSize;
  }
};

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr needs the whole Impl to delete it.
WindowBackend::~WindowBackend() = default;

namespace {

// Read by Mesa when the context is made; ignored by every other driver.
void sizeSoftwareRenderer() {
  // A thread count set by the user wins.
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // Counts the cores this process may run on, which can be fewer than the machine has. If the call
  // fails, the variable stays unset and Mesa picks its own number.
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return;
  setenv("LP_NUM_THREADS", std::to_string(softwareRendererThreads(CPU_COUNT(&cores))).c_str(), 0);
}

// The usable area of a screen (less its panels and docks), in screen
// points; 0x0 when the video driver cannot say.
glm::ivec2 usableArea(int display) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return {0, 0};
  return {r.w, r.h};
}

}  // namespace

// Order matters: the thread count and hints are set before SDL starts, and the GL attributes
// before the window is made, since SDL reads them then. Each failure fills why and returns null,
// and once impl exists its destructor undoes the steps already taken.
std::unique_ptr<WindowBackend> WindowBackend::open(const WindowSettings& settings, std::string& why) {
  sizeSoftwareRenderer();
  // Touches arrive as touches only; the router tells fingers from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    why = std::string("cannot start the video: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn off screen with a depth buffer of its own, and only
  // flat layers go onto the window: without a depth buffer there, Mesa's
  // software renderer copies the scene over by rows and fills the
  // interface's rectangles without testing their edges.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A screen number that isn't there, such as one saved before a monitor was unplugged, falls back
  // to the first.
  const int display = settings.display >= 0 && settings.display < SDL_GetNumVideoDisplays() ? settings.display : 0;
  // Fullscreen covers the screen whatever the size; the window it leaves to
  // fits on the screen too.
  std::string shrunk;
  const glm::ivec2 size = fitWindowToDisplay(settings.size, usableArea(display), &shrunk);
  // In fullscreen the shrunken size isn't on show, so nothing is said about it.
  if (!settings.fullscreen && !shrunk.empty()) impl->addWarning(shrunk);
  impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(display), size.x, size.y, flags);
  if (!impl->window) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // epoxy reports ten times the major version plus the minor, so 3.1 is 31. It asks the current
  // context, hence after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    why = "OpenGL 3.3 is needed; the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
          std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  // Vsync off where a driver refuses it is no reason to stop.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

bool WindowBackend::pollEvents(Engine& engine) {
  Impl& w = *impl_;
  Input& input = engine.input();
  std::optional<UiLayout> layout;
  // The layout is worked out on first need and shared by the later events of this poll. A size
  // change drops it, so positions after that are converted with the new size.
  auto currentLayout = [&]() -> const UiLayout& {
    if (!layout) layout = w.layout(engine);
    return *layout;
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN: {
        // A held key counts as one press; the system's auto-repeat is ignored.
        if (e.key.repeat) break;
        const SDL_Scancode s = e.key.keysym.scancode;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (s == SDL_SCANCODE_F11 || (alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER))) {
          setFullscreen(!fullscreen());
          // F11 falls through and still reaches the game as a key.
          if (alt) break;  // Alt+Enter is the window's, not the game's
        }
        if (s == SDL_SCANCODE_F12) w.screenshotAsked = true;
        if (Desktop* desktop = engine.desktop()) desktop->keyboardDown(keyboardKeyName(s), input);
        else if (Key k = keyFromScancode(s); k != Key::Unknown) input.pressKey(k);
        break;
      }
      case SDL_KEYUP:
        if (Desktop* desktop = engine.desktop()) desktop->keyboardUp(keyboardKeyName(e.key.keysym.scancode), input);
        else if (Key k = keyFromScancode(e.key.keysym.scancode); k != Key::Unknown) input.releaseKey(k);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // The mouse is pointer -1, as are the queued pointers; fingers use SDL's finger ids.
        w.input().down(-1, w.toInterface({e.button.x, e.button.y}, currentLayout()), currentLayout(), engine);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !w.input().anyDown()) break;
        w.input().move(-1, w.toInterface({e.motion.x, e.motion.y}, currentLayout()));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        w.input().up(-1, w.toInterface({e.button.x, e.button.y}, currentLayout()), currentLayout());
        break;
      case SDL_FINGERDOWN: {
        const long id = static_cast<long>(e.tfinger.fingerId);
        const glm::vec2 at = w.fingerToInterface(e.tfinger.x, e.tfinger.y, currentLayout());
        w.input().down(id, at, currentLayout(), engine);
        break;
      }
      case SDL_FINGERMOTION: {
        const long id = static_cast<long>(e.tfinger.fingerId);
        const glm::vec2 at = w.fingerToInterface(e.tfinger.x, e.tfinger.y, currentLayout());
        w.input().move(id, at);
        break;
      }
      case SDL_FINGERUP:
        w.input().up(static_cast<long>(e.tfinger.fingerId),
                     w.fingerToInterface(e.tfinger.x, e.tfinger.y, currentLayout()), currentLayout());
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, but on removal it is the instance id, so the map is keyed
        // by the latter.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
          // Opening a pad again only raises SDL's count on it, so this close gives back the extra
          // one and the pad in the map stays open.
          if (!w.pads.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = w.pads.find(e.cdevice.which); it != w.pads.end()) {
          SDL_GameControllerClose(it->second);
          w.pads.erase(it);
          // Whatever it held comes up with it.
          for (Key k : {Key::Enter, Key::Escape, Key::Up, Key::Down, Key::Left, Key::Right}) input.releaseKey(k);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (Key k = keyFromPadButton(e.cbutton.button); k == Key::Unknown) break;
        else if (Desktop* desktop = engine.desktop()) desktop->padDown(k, input);
        else input.pressKey(k);
        break;
      case SDL_CONTROLLERBUTTONUP:
        if (Key k = keyFromPadButton(e.cbutton.button); k != Key::Unknown) input.releaseKey(k);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys held while the focus went never come up: let them go.
          for (int k = 0; k < static_cast<int>(Key::Unknown); ++k) input.releaseKey(static_cast<Key>(k));
          w.input().cancelAll();
          // What the game makes of it (a pause while playing) is the game's.
          input.reportFocusLost();
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout.reset();
        break;
      default: break;
    }
  }
  for (const Impl::QueuedPointer& q : w.queued) {
    // Queued points count y from the top of the canvas: 100 on a canvas 900 high becomes 800.
    const glm::vec2 p(q.point.x, currentLayout().canvasSize.y - q.point.y);
    if (q.what == Impl::QueuedPointer::Down) {
      w.input().down(-1, p, currentLayout(), engine);
    }
    if (q.what == Impl::QueuedPointer::Move) {
      w.input().move(-1, p);
    }
    if (q.what == Impl::QueuedPointer::Up) {
      w.input().up(-1, p, currentLayout());
    }
  }
  w.queued.clear();
  w.feedPads(engine);
  return open;
}

// Reads and clears in one step, so one F12 press is reported once.
bool WindowBackend::takeScreenshotKey() { return std::exchange(impl_->screenshotAsked, false); }

void WindowBackend::present() {
  SDL_GL_SwapWindow(impl_->window);
  ++impl_->framesShown;
}

long WindowBackend::framesShown() const { return impl_->framesShown; }

UiLayout WindowBackend::layout(const Engine& engine) const { return impl_->layout(engine); }

// Pointers held on the backend's own interface are cancelled first, since their later moves and
// ups go to ui. Only its address is kept, so ui must live as long as the backend uses it.
void WindowBackend::useInterface(InterfaceInput& ui) {
  impl_->ownHands.cancelAll();
  impl_->hands = &ui;
}

void WindowBackend::queueClick(float x, float y) {
  impl_->queued.push_back({Impl::QueuedPointer::Down, {x, y}});
  impl_->queued.push_back({Impl::QueuedPointer::Up, {x, y}});
}

// The pointer goes down at from, then moves in eight equal steps, the last exactly on to: from x 0
// to 80 it passes 10, 20 and so on up to 80. With letGo false it stays down after the poll.
void WindowBackend::queueDrag(glm::vec2 from, glm::vec2 to, bool letGo) {
  impl_->queued.push_back({Impl::QueuedPointer::Down, from});
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    impl_->queued.push_back({Impl::QueuedPointer::Move, glm::mix(from, to, static_cast<float>(i) / kSteps)});
  }
  if (letGo) impl_->queued.push_back({Impl::QueuedPointer::Up, to});
}

void WindowBackend::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool WindowBackend::fullscreen() const {
  // The desktop flag is made of several bits, one of them shared with plain fullscreen, so the
  // whole mask is compared.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

glm::ivec2 WindowBackend::drawableSize() const { return impl_->drawable(); }

void WindowBackend::setWindowSize(glm::ivec2 points) {
  // A fullscreen window keeps its size, and the request is dropped, not remembered.
  if (fullscreen()) return;
  std::string shrunk;
  const glm::ivec2 size = fitWindowToDisplay(points, usableDisplaySize(), &shrunk);
  if (!shrunk.empty()) impl_->addWarning(shrunk);
  SDL_SetWindowSize(impl_->window, size.x, size.y);
}

glm::ivec2 WindowBackend::usableDisplaySize() const { return usableArea(display()); }

glm::ivec2 WindowBackend::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

// SDL returns a negative index on failure; the first screen stands in for it.
int WindowBackend::display() const { return std::max(0, SDL_GetWindowDisplayIndex(impl_->window)); }

std::string WindowBackend::takeWarning() {
  std::string w = std::move(impl_->warning);
  // A moved-from string may hold anything, so it is emptied by hand; addWarning relies on that.
  impl_->warning.clear();
  return w;
}

}  // namespace bd
