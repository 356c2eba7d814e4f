/*
 * Copies the current language's string for key into a Text widget. start and update share refresh,
 * so a change of key or of language is picked up the same way.
 */
#include "localization/localization_text.h"

#include <stdexcept>

#include "localization/localization_manager.h"
#include "platform/widgets.h"

namespace bd {

void LocalizationText::describe(ClassBuilder<LocalizationText>& c) {
  c.showsOnly();
  c.field("key", &LocalizationText::key);
}

void LocalizationText::start() { refresh(); }

void LocalizationText::update() { refresh(); }

void LocalizationText::refresh() {
  const LocalizationManager* tables = LocalizationManager::GetInstance(engine());
  if (!tables) return;  // damaged tables: the authored text stays
  if (!widget_) widget_ = object().get<Text>();
  if (!widget_) throw std::logic_error("LocalizationText on '" + object().name() + "' needs a Text on its object");
  // Static, because wanted is a reference and needs an object that outlives this statement.
  static const std::string kMissing;
  const std::string* value = tables->GetValue(key);
  const std::string& wanted = value ? *value : kMissing;
  // Written only on a difference, so an unchanged text is left untouched each frame.
  if (widget_->text != wanted) widget_->text = wanted;
}

BD_REGISTER(LocalizationText)

}  // namespace bd
