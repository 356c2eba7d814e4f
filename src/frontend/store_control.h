#pragma once
// The colour showroom: the display truck drives in, then Next repaints it
// with the next of four paints and Select records the colour, lets the
// truck drive off and goes on to the loading screen.
#include <vector>

#include "platform/component.h"

namespace bd {

class StoreControl : public Component {
  BD_COMPONENT(StoreControl)
 public:
  static void describe(ClassBuilder<StoreControl>& c);

  ObjRef Truck;   // its renderer's first two slots take the paint
  ObjRef Truck2;  // its animator plays the intro and the departure
  ObjRef Nextbtn;
  ObjRef Selectbtn;
  std::vector<MaterialPtr> Mymaterials = std::vector<MaterialPtr>(4);  // red, green, yellow, blue

  void start() override;
  void update() override;

  void Backbtn();
  void Turnoff();
  void Nextbuttonpressed();
  void Next();
  void select();
  void animationactive();

 private:
  void setTruck2Animating(bool on);
  int arraypos = 0;  // the paint on show
};

}  // namespace bd
