/*
 * Hands pointers to the press tracking and the wheel drag, keys to the focus, and tells the
 * controls' look of both. layout() builds the screen afresh at each call from state the other
 * methods change, so one kept from before can go stale. navigate() moves the look on at each call,
 * but the focus only after a change.
 */
#include "engine/ui/interface_input.h"

#include <utility>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace bd {

UiLayout InterfaceInput::layout(const Engine& engine) const {
  UiLayout l = layoutInterface(engine, screen_);
  // Sizing may shift the wheel, so it comes before the faces, which take the wheel's centre to
  // turn it about.
  sizeDrivingControls(l, engine, pixelsPerMm_);
  l.focused = focus_.focusedNode(l);
  faces_.apply(l, engine);
  return l;
}

void InterfaceInput::watchFocusWidgets(Engine& engine) {
  if (watching_ == &engine) return;
  watching_ = &engine;
  for (const ClassInfo* info : {&Button::staticClass(), &Toggle::staticClass(), &UiPanel::staticClass(),
                                &ScrollView::staticClass()}) {
    engine.watchInterfaceOf(*info);
  }
}

void InterfaceInput::navigate(Engine& engine) {
  const Input& in = engine.input();
  bool driving = in.axis() != glm::vec2(0.0f);
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::W, Key::A, Key::S, Key::D}) driving |= in.keyHeld(k);
  if (driving) faces_.drivenWithKeys();
  faces_.advance(engine, engine.time().unscaledDeltaTime(), wheel_.dragging());
  // Laying out the screen costs more than the rest of a headless frame: the
  // focus follows it only when it could have moved, when a key or pad button
  // went down or a widget that holds or steers it came, went or was switched.
  watchFocusWidgets(engine);
  if (!in.anyKeyDown() && engine.interfaceVersion() == followed_.version && screen_ == followed_.screen) return;
  // Noted before the update, so a version raised by a click in it is still new to the next call.
  followed_ = {engine.interfaceVersion(), screen_};
  keyClicks_ += focus_.update(layout(engine), in);
}

void InterfaceInput::down(long id, glm::vec2 point, const UiLayout& layout, const Engine& engine) {
  faces_.pointerPressed();
  pointers_.down(id, point, layout);
  wheel_.down(id, point, layout, engine);
}

void InterfaceInput::move(long id, glm::vec2 point) {
  pointers_.move(id, point);
  wheel_.move(id, point);
}

void InterfaceInput::up(long id, glm::vec2 point, const UiLayout& layout) {
  pointers_.up(id, point, layout);
  wheel_.up(id);
}

void InterfaceInput::cancelAll() {
  pointers_.cancelAll();
  wheel_.cancelAll();
}

Object* InterfaceInput::refreshFocus(const Engine& engine) {
  // With no keys down the focus follows panels that open and close, but no key moves it or clicks
  // anything.
  const Input noKeys;
  focus_.update(layout(engine), noKeys);
  return focus_.focused();
}

// Reading empties the key count, so a key's click is reported once.
int InterfaceInput::takeClicks() { return pointers_.takeClicks() + std::exchange(keyClicks_, 0); }

void InterfaceInput::tap(glm::vec2 point, const Engine& engine) {
  down(-1, point, layout(engine), engine);
  // Laid out again, as the press may have changed what shows.
  up(-1, point, layout(engine));
}

void InterfaceInput::reset() {
  cancelAll();
  focus_.reset();
  faces_ = ControlFaces();
  followed_ = Followed();
  watching_ = nullptr;
  // Clicks not yet taken are dropped, so they don't count after the reset.
  pointers_.takeClicks();
  keyClicks_ = 0;
}

int pressOwner(const UiLayout& layout, int node) {
  // Without a press target the node answers for itself.
  const int owner = pressTarget(layout, node);
  return owner >= 0 ? owner : node;
}

TapTarget tapTarget(const UiLayout& layout, glm::vec2 point) {
  TapTarget t;
  t.point = point;
  const int hit = pickNode(layout, point);
  t.node = hit >= 0 ? pressOwner(layout, hit) : -1;
  return t;
}

}  // namespace bd
