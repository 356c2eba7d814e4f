/*
 * Disables the Animator on the Bluetruck object at start; an unset reference or a missing Animator
 * is passed over.
 */
#include "frontend/blue_animator.h"

#include "platform/animation.h"

namespace bd {

void blueanimator::describe(ClassBuilder<blueanimator>& c) { c.field("Bluetruck", &blueanimator::Bluetruck); }

void blueanimator::start() {
  if (!Bluetruck) return;
  if (auto* animator = Bluetruck->get<Animator>()) animator->setEnabled(false);
}

BD_REGISTER(blueanimator)

}  // namespace bd
