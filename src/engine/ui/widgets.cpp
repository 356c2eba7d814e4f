/*
 * Widgets keep their state in fields that describe registers by name, along with the operations
 * that can be called on them. Button::click and Toggle::set pass their binding lists to
 * runBindings, which looks up the target component only when the binding runs. RectTransform works
 * out a size that can depend on another object being hidden. ScrollView stores no position of its
 * own: it reads and writes the anchored position of its content object.
 */
#include "platform/widgets.h"

namespace bd {

// Gives object/class.operation, such as Menu/Button.click, with a placeholder for each part that
// is unset or gone.
std::string Binding::describe() const {
  std::string s = target ? target->name() : std::string("(gone)");
  s += "/";
  s += targetClass ? targetClass->name : std::string("?");
  s += ".";
  s += op ? op->name : std::string("?");
  return s;
}

void runBindings(const Bindings& bindings) {
  // Copy first: a binding may load a scene or rebuild the list it came from.
  Bindings copy = bindings;
  for (const Binding& b : copy) {
    Object* target = b.target.get();
    if (!target || !b.op) continue;
    for (const auto& c : target->components()) {
      // The class must match exactly, so a component of a derived class is passed over. Only the
      // first match is called, and its enabled flag is not looked at.
      if (&c->classInfo() == b.targetClass) {
        b.op->call(*c, b.arg);
        break;
      }
    }
  }
}

// An unset or vanished whileHidden gives false. Only the other object's own active flag counts,
// not whether a parent hides it.
bool RectTransform::inSecondPlace() const {
  const Object* other = whileHidden.get();
  return other && !other->activeSelf();
}

glm::vec2 RectTransform::size(glm::vec2 parentSize) const {
  const bool resized = sizeWhileHidden != glm::vec2(0.0f) && inSecondPlace();
  // Anchors that lie apart stretch with the parent: from 0 to 1 in a width of 1280, a sizeDelta of
  // -40 gives 1240. With equal anchors sizeDelta is the whole size. A zero sizeWhileHidden means
  // there is no second size.
  return (anchorMax - anchorMin) * parentSize + (resized ? sizeWhileHidden : sizeDelta);
}

void RectTransform::describe(ClassBuilder<RectTransform>& c) {
  // Without this mark the layout would count every object with a rectangle as taking presses.
  c.showsOnly();
  c.field("anchorMin", &RectTransform::anchorMin);
  c.field("anchorMax", &RectTransform::anchorMax);
  c.field("pivot", &RectTransform::pivot);
  c.field("anchoredPosition", &RectTransform::anchoredPosition);
  c.field("sizeDelta", &RectTransform::sizeDelta);
  c.field("whileHidden", &RectTransform::whileHidden);
  c.field("positionWhileHidden", &RectTransform::positionWhileHidden);
  c.field("sizeWhileHidden", &RectTransform::sizeWhileHidden);
}
BD_REGISTER(RectTransform)

void Text::describe(ClassBuilder<Text>& c) {
  c.showsOnly();
  c.field("text", &Text::text);
  c.field("fontSize", &Text::fontSize);
  c.field("color", &Text::color);
  c.field("alignment", &Text::alignment);
  c.field("shadow", &Text::shadow);
}
BD_REGISTER(Text)

void Image::setNativeSize() {
  SpritePtr s = shownSprite();
  if (!s) return;
  // This is the widget's full size only while its anchors coincide; otherwise the stretched part
  // is added to it.
  if (auto* rect = object().get<RectTransform>()) rect->sizeDelta = glm::vec2(s->rect.z, s->rect.w);
}

void Image::describe(ClassBuilder<Image>& c) {
  c.showsOnly();
  c.field("sprite", &Image::sprite);
  c.field("overrideSprite", &Image::overrideSprite);
  c.field("material", &Image::material);
  c.field("color", &Image::color);
  c.field("filled", &Image::filled);
  c.field("radius", &Image::radius);
  c.field("shadow", &Image::shadow);
  c.field("gradient", &Image::gradient);
  c.field("outline", &Image::outline);
  c.field("raycastTarget", &Image::raycastTarget);
  // Registered by hand because reads and writes by name have to go through the getter and setter
  // instead of a plain member.
  c.info().fields.push_back(FieldInfo{
      "fillAmount", FieldKind::Float, FieldKind::Float, nullptr,
      [](Component& self) { return Value(static_cast<Image&>(self).fillAmount()); },
      [](Component& self, const Value& v) { static_cast<Image&>(self).setFillAmount(v.toFloat()); },
      nullptr});
}
BD_REGISTER(Image)

void Button::click() {
  if (!interactable) return;
  runBindings(onClick);
  // Copied so that a listener may add or remove listeners without disturbing the loop. They run
  // after the bindings.
  auto copy = listeners;
  for (auto& l : copy) l();
}

void Button::describe(ClassBuilder<Button>& c) {
  c.field("onClick", &Button::onClick);
  c.field("interactable", &Button::interactable);
  c.field("pressed", &Button::pressed);
  c.field("focusable", &Button::focusable);
  c.field("takesFocus", &Button::takesFocus);
  c.field("key", &Button::key);
  c.op("click", &Button::click);
}
BD_REGISTER(Button)

void Toggle::set(bool on, bool notify) {
  // Setting the value it already has runs no bindings, and notify false changes the value
  // silently.
  bool changed = on != isOn;
  isOn = on;
  if (changed && notify) runBindings(onValueChanged);
}

void Toggle::describe(ClassBuilder<Toggle>& c) {
  c.field("isOn", &Toggle::isOn);
  c.field("onValueChanged", &Toggle::onValueChanged);
}
BD_REGISTER(Toggle)

void UiPanel::describe(ClassBuilder<UiPanel>& c) {
  c.showsOnly();
  c.field("first", &UiPanel::first);
  c.field("orElse", &UiPanel::orElse);
  c.field("blocking", &UiPanel::blocking);
}
BD_REGISTER(UiPanel)

glm::vec2 ScrollView::contentPosition() const {
  // With no content, or content without a rectangle, this reads as zero and setContentPosition
  // does nothing.
  Object* o = content.get();
  RectTransform* r = o ? o->get<RectTransform>() : nullptr;
  return r ? r->anchoredPosition : glm::vec2(0.0f);
}

void ScrollView::setContentPosition(glm::vec2 p) {
  Object* o = content.get();
  if (RectTransform* r = o ? o->get<RectTransform>() : nullptr) r->anchoredPosition = p;
}

void ScrollView::describe(ClassBuilder<ScrollView>& c) {
  c.showsOnly();
  c.field("content", &ScrollView::content);
  c.field("horizontal", &ScrollView::horizontal);
  c.field("vertical", &ScrollView::vertical);
  c.field("velocity", &ScrollView::velocity);
}
BD_REGISTER(ScrollView)

}  // namespace bd
