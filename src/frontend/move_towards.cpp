/*
 * Slides an object to the current stand in a list and repaints a truck on the way. Move picks the
 * next stand and sets move; update then steps towards it each frame and clears move on arrival.
 * Both movers share this code and log their advance differently.
 */
#include "frontend/move_towards.h"

#include <string>

#include "frontend/paint.h"
#include "frontend/screen_switch.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd {

namespace {
constexpr float kArrivedWithin = 0.1f;

// Both movers share one table; a field of the base is a field of either.
template <class T, class V>
V T::*own(V movetowards::*member) {
  return member;
}

template <class T>
void describeMover(ClassBuilder<T>& c) {
  c.field("destinations", own<T>(&movetowards::destinations));
  c.field("arrayindex", own<T>(&movetowards::arrayindex));
  c.field("move", own<T>(&movetowards::move));
  c.field("speed", own<T>(&movetowards::speed));
  c.field("Mymaterials", own<T>(&movetowards::Mymaterials));
  c.field("abc", own<T>(&movetowards::abc));
  c.field("truck2", own<T>(&movetowards::truck2));
  c.op("Move", &T::Move);
}

// Never overshoots: from 0 to 10 with steps of 3 it gives 3, 6, 9, then 10. Equal points return
// before the division by length.
glm::vec3 stepTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  glm::vec3 d = to - from;
  float len = glm::length(d);
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}
}  // namespace

void movetowards::describe(ClassBuilder<movetowards>& c) { describeMover(c); }
void movetowards2::describe(ClassBuilder<movetowards2>& c) { describeMover(c); }

void movetowards::start() {
  // Last paint index, after which the U key wraps to 0.
  maxmaterials = static_cast<int>(Mymaterials.size()) - 1;
  playerpos = transform().position();
}

void movetowards::update() {
  const bool standKnown = arrayindex >= 0 && static_cast<size_t>(arrayindex) < destinations.size();
  const ObjRef stand = standKnown ? destinations[arrayindex] : ObjRef();
  if (move && stand) {
    float maxStep = speed * time().deltaTime();
    transform().setPosition(stepTowards(transform().position(), stand->transform().position(), maxStep));
  }
  // Tested after the step, so arrival ends the move in the same frame.
  if (stand && glm::distance(transform().position(), stand->transform().position()) <= kArrivedWithin) move = false;
  if (input().keyDown(Key::U)) {
    paintWith(arraypos);
    arraypos = arraypos == maxmaterials ? 0 : arraypos + 1;
  }
}

void movetowards::paintWith(int paint) {
  if (paint >= 0 && static_cast<size_t>(paint) < Mymaterials.size()) paintTruck(abc, Mymaterials[paint]);
}

void movetowards::logAdvance() { log().write(std::to_string(arrayindex)); }

void movetowards2::logAdvance() {
  log().write(std::to_string(arraypos) + "materials pos");
  log().write(std::to_string(arrayindex) + "truck index");
}

// With three stands the index runs 0, 1, 2, 0. Only an advance changes the paint; the wrap keeps
// it.
void movetowards::Move(int x) {
  if (arrayindex == static_cast<int>(destinations.size()) - 1) {
    arrayindex = 0;
  } else {
    ++arrayindex;
    arraypos = wrapPaint(arraypos, paintStep(x));
    paintWith(arraypos);
    setShown(truck2, false);
    logAdvance();
  }
  move = true;
  log().write(std::to_string(arrayindex) + "in else");
  if (arrayindex == 0) {
    setShown(truck2, false);
    // Back at the first stand, the slide begins from the position saved in start, not from the
    // last stand.
    transform().setPosition(playerpos);
    log().write(std::to_string(arrayindex) + "truck active");
  }
}

BD_REGISTER(movetowards)
BD_REGISTER(movetowards2)

}  // namespace bd
