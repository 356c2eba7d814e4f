/*
 * Colours a price label and its pay button by whether the balance covers the price. start keeps
 * both normal colours, and lateUpdate chooses between them and the warning colours.
 */
#include "frontend/price_tint.h"

#include <charconv>
#include <string>

#include "core/keys.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace bd {

void PriceTint::describe(ClassBuilder<PriceTint>& c) {
  c.field("tooDearColor", &PriceTint::tooDearColor);
  c.field("payButton", &PriceTint::payButton);
  c.field("payButtonTooDearColor", &PriceTint::payButtonTooDearColor);
  c.field("tooDear", &PriceTint::tooDear);
}
BD_REGISTER(PriceTint)

void PriceTint::start() {
  text_ = object().get<Text>();
  if (text_) normalColor_ = text_->color;
  if (Object* pay = payButton.get()) payImage_ = pay->get<Image>();
  if (payImage_) payNormalColor_ = payImage_->color;
}

void PriceTint::lateUpdate() {
  if (!text_) return;
  const std::string& shown = text_->text;
  long long price = 0;
  // The whole text must parse: "1500" is a price, while "1500 x" and an empty text are not.
  const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), price);
  // Not a number (a truck that is not for sale): never red.
  const bool isPrice = ec == std::errc() && end == shown.data() + shown.size();
  tooDear = isPrice && price > prefs().getInt(keys::kCoin);
  text_->color = tooDear ? tooDearColor : normalColor_;
  // payImage_ is a raw pointer kept since start, so the button's reference is checked before it is
  // used.
  if (payImage_ && payButton.get()) payImage_->color = tooDear ? payButtonTooDearColor : payNormalColor_;
}

}  // namespace bd
