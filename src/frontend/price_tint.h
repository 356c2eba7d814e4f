#pragma once
// A price the coins do not reach shows in red: the text on this object is
// read as a whole number and set against the coin balance every frame, so
// it follows the store's own updates (another truck, a purchase, a gift).
// The button that would pay it (Buy) turns from its own colour to a muted
// one with it, so a truck the coins do not reach no longer looks buyable; it
// stays pressable, and the store answers the press with its own tip.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Image;
class Text;

class PriceTint : public Component {
  BD_COMPONENT(PriceTint)
 public:
  static void describe(ClassBuilder<PriceTint>& c);
  void start() override;
  void lateUpdate() override;

  glm::vec4 tooDearColor{1.0f, 0.62f, 0.58f, 1.0f};
  ObjRef payButton;
  glm::vec4 payButtonTooDearColor{0.29f, 0.33f, 0.40f, 1.0f};
  bool tooDear = false;  // as last shown

 private:
  Text* text_ = nullptr;
  glm::vec4 normalColor_{1.0f};
  Image* payImage_ = nullptr;
  glm::vec4 payNormalColor_{1.0f};
};

}  // namespace bd
