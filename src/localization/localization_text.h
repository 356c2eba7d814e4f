#pragma once
// Keeps the text widget on its object equal to the string of key in the
// current language. It compares every frame, so a language switch shows in
// the next frame without any notice; a key missing from the table shows as
// empty text.
#include <string>

#include "platform/component.h"

namespace bd {

class Text;

class LocalizationText : public Component {
  BD_COMPONENT(LocalizationText)
 public:
  static void describe(ClassBuilder<LocalizationText>& c);
  void start() override;
  void update() override;

  std::string key = " ";

 private:
  void refresh();
  Text* widget_ = nullptr;  // on this object, so it lives as long as we do
};

}  // namespace bd
