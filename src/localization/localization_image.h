#pragma once
// Shows one of two authored pictures on the image widget of its object, by
// language: zh for "zh", en for "en", and leaves the picture alone for any
// other code. It swaps within a frame of a language switch.
#include <string>

#include "platform/component.h"
#include "platform/value.h"

namespace bd {

class LocalizationImage : public Component {
  BD_COMPONENT(LocalizationImage)
 public:
  static void describe(ClassBuilder<LocalizationImage>& c);
  void start() override;
  void update() override;

  std::string key;  // the language code last applied (not a table key)
  SpritePtr zh;
  SpritePtr en;

 private:
  void apply(const std::string& language);
};

}  // namespace bd
