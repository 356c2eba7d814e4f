#include "localization/localization_text.h"

#include <stdexcept>

#include "localization/localization_manager.h"
#include "platform/widgets.h"

namespace bd {

void LocalizationText::describe(ClassBuilder<LocalizationText>& c) { c.field("key", &LocalizationText::key); }

void LocalizationText::start() { refresh(); }

void LocalizationText::update() { refresh(); }

void LocalizationText::refresh() {
  const LocalizationManager* tables = LocalizationManager::GetInstance(engine());
  if (!tables) return;  // damaged tables: the authored text stays
  Text* widget = object().get<Text>();
  if (!widget) throw std::logic_error("LocalizationText on '" + object().name() + "' needs a Text on its object");
  static const std::string kMissing;
  const std::string* value = tables->GetValue(key);
  const std::string& wanted = value ? *value : kMissing;
  if (widget->text != wanted) widget->text = wanted;
}

BD_REGISTER(LocalizationText)

}  // namespace bd
