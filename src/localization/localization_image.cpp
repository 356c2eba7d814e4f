/*
 * Switches an image's sprite to match the current language. start applies the language at once,
 * and update calls apply again only when key, the code last applied, differs from the manager's.
 * Without string tables neither does anything.
 */
#include "localization/localization_image.h"

#include <stdexcept>

#include "localization/localization_manager.h"
#include "platform/widgets.h"

namespace bd {

void LocalizationImage::describe(ClassBuilder<LocalizationImage>& c) {
  c.field("key", &LocalizationImage::key);
  c.field("zh", &LocalizationImage::zh);
  c.field("en", &LocalizationImage::en);
}

void LocalizationImage::start() {
  if (const LocalizationManager* tables = LocalizationManager::GetInstance(engine())) apply(tables->language);
}

void LocalizationImage::update() {
  const LocalizationManager* tables = LocalizationManager::GetInstance(engine());
  if (tables && key != tables->language) apply(tables->language);
}

void LocalizationImage::apply(const std::string& language) {
  // Recorded even when neither picture matches, so an unknown code is applied once and not again
  // every frame.
  key = language;
  Image* widget = object().get<Image>();
  if (!widget) throw std::logic_error("LocalizationImage on '" + object().name() + "' needs an Image on its object");
  if (key == LocalizationManager::chinese) {
    widget->sprite = zh;
  } else if (key == LocalizationManager::english) {
    widget->sprite = en;
  }
}

BD_REGISTER(LocalizationImage)

}  // namespace bd
