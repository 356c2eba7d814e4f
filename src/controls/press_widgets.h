#pragma once
// Press-and-hold widgets of the driving overlay: while held, `input` climbs
// toward 1 at `sensitivity` per second of play; released, it falls back to 0
// as fast. The truck reads its own controls, so nothing consumes `input` yet;
// it is there for overlay effects that want a smooth press value.
#include "platform/component.h"

namespace bd {

class PressWidget : public Component {
 public:
  void update() override;
  void onPointerDown() override;
  void onPointerUp() override { pressing = false; }

  float input = 0.0f;
  float sensitivity = 3.0f;
  bool pressing = false;

 protected:
  template <class T>
  static void describeFields(ClassBuilder<T>& c) {
    c.field("input", static_cast<float T::*>(&PressWidget::input));
    c.field("sensitivity", static_cast<float T::*>(&PressWidget::sensitivity));
    c.field("pressing", static_cast<bool T::*>(&PressWidget::pressing));
  }
  // The developer-log line of a press, or null for none.
  virtual const char* pressLine() const { return nullptr; }
};

class rightsteering : public PressWidget {
  BD_COMPONENT(rightsteering)
 public:
  static void describe(ClassBuilder<rightsteering>& c) { describeFields(c); }
};

class moveleft : public PressWidget {
  BD_COMPONENT(moveleft)
 public:
  static void describe(ClassBuilder<moveleft>& c) { describeFields(c); }

 protected:
  const char* pressLine() const override { return "move lefttttttt"; }
};

class moveright : public PressWidget {
  BD_COMPONENT(moveright)
 public:
  static void describe(ClassBuilder<moveright>& c) { describeFields(c); }

 protected:
  const char* pressLine() const override { return "move righttttt"; }
};

}  // namespace bd
