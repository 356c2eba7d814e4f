#pragma once
// Showroom movers: a truck model that drives from stand to stand, repainted
// on every advance; after the last stand it starts over from where it stood
// at first. movetowards steps the paint by the button's argument,
// movetowards2 always by one.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class movetowards : public Component {
  BD_COMPONENT(movetowards)
 public:
  static void describe(ClassBuilder<movetowards>& c);

  std::vector<ObjRef> destinations;  // the stands, in driving order
  int arrayindex = 0;                // the current stand
  bool move = false;                 // driving to the current stand
  float speed = 0.0f;                // world units per second
  std::vector<MaterialPtr> Mymaterials = std::vector<MaterialPtr>(4);
  ObjRef abc;     // the body that takes the paint
  ObjRef truck2;  // a second model, hidden on every move

  void start() override;
  void update() override;
  void Move(int x);

 protected:
  // The colour step of an advance, and what it logs.
  virtual int paintStep(int x) const { return x; }
  virtual void logAdvance();
  void paintWith(int paint);

  int maxmaterials = 0;
  int arraypos = 0;
  glm::vec3 playerpos{0.0f};
};

class movetowards2 : public movetowards {
  BD_COMPONENT(movetowards2)
 public:
  static void describe(ClassBuilder<movetowards2>& c);

 protected:
  int paintStep(int /*x*/) const override { return 1; }
  void logAdvance() override;
};

}  // namespace bd
