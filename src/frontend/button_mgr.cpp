/*
 * A menu button decides at start whether its object stays visible, using the rule its name field
 * selects and the answers of the Constant bridge. The age badge then also chooses between its
 * picture and its text. Most click operations, registered by name so that bindings can call them,
 * simply forward to the bridge. Changing the language instead writes a preference and tells the
 * localization manager.
 */
#include "frontend/button_mgr.h"

#include <string>

#include "core/constant.h"
#include "core/keys.h"
#include "localization/localization_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace bd {

namespace {
constexpr int kAdultAge = 17;  // older than this: the text, not a picture
constexpr const char* kAgePictures = "My/Textrues/";
}  // namespace

const EnumInfo& btnEnum() {
  // The static makes the registration happen once, on the first call, however often the
  // enumeration is asked for.
  static const EnumInfo& info = EnumRegistry::instance().add(
      {"BTN", {"REWARD", "ORDER", "MOREGAME", "YINSI", "KEFU", "EXIT", "AGE", "LANG"}});
  return info;
}

void ButtonMgr::describe(ClassBuilder<ButtonMgr>& c) {
  c.enumField("name", &ButtonMgr::name, btnEnum());
  c.op("clickReward", &ButtonMgr::clickReward);
  c.op("clickBuy", &ButtonMgr::clickBuy);
  c.op("more", &ButtonMgr::more);
  c.op("clickYS", &ButtonMgr::clickYS);
  c.op("exit", &ButtonMgr::exit);
  c.op("clickAge", &ButtonMgr::clickAge);
  c.op("changeLang", &ButtonMgr::changeLang);
}

void ButtonMgr::start() {
  // The object goes inactive before the bridge is asked and comes back only if its rule passes.
  object().setActive(false);
  if (!shownOnThisChannel()) return;
  object().setActive(true);
  if (name == BTN::AGE) setUpAgeBadge();
}

bool ButtonMgr::shownOnThisChannel() {
  // Asked anew for each comparison: on the device every ask reaches the host.
  Constant& bridge = Constant::bridge();
  auto channelIs = [&bridge](const char* channel) { return bridge.getChannel() == channel; };
  switch (name) {
    case BTN::REWARD: return bridge.getReward();
    case BTN::ORDER: return bridge.getOrder();
    case BTN::MOREGAME: return channelIs("oppo");
    // The one rule that lists where the button is hidden: a channel named nowhere here still shows
    // it.
    case BTN::YINSI: return !channelIs("none") && !channelIs("overseas");
    case BTN::KEFU: return channelIs("oppo") || channelIs("vivo") || channelIs("hwedu");
    case BTN::EXIT: return true;
    case BTN::AGE: return channelIs("vivo") || channelIs("oppo") || channelIs("hw") || channelIs("hwiaa");
    case BTN::LANG: return channelIs("hw");
  }
  return false;  // a value outside the enumeration stays hidden
}

void ButtonMgr::setUpAgeBadge() {
  // The badge needs children named img and Text, with an Image on img.
  Object* img = object().child("img");
  Object* text = object().child("Text");
  Constant& bridge = Constant::bridge();
  // Age 18 hides the picture and leaves the text; age 17 hides the text and loads My/Textrues/17.
  if (bridge.getAge() > kAdultAge) {
    img->setActive(false);
    return;
  }
  text->setActive(false);
  // A missing picture sets no override: the widget keeps its own.
  img->get<Image>()->overrideSprite = resources().loadSprite(kAgePictures + std::to_string(bridge.getAge()));
}

void ButtonMgr::clickReward() {
  DevLog& devLog = log();
  // The callback captures the log and not this component, so it does not depend on the button
  // still existing when it is called.
  Constant::bridge().openVideo([&devLog] { devLog.write("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
  DevLog& devLog = log();
  Constant::bridge().pay(0, [&devLog] { devLog.write("计费回调成功"); });
}

void ButtonMgr::more() { Constant::bridge().moreGame(); }

void ButtonMgr::clickYS() { Constant::bridge().clickYS(); }

void ButtonMgr::exit() { Constant::bridge().exit(); }

void ButtonMgr::clickAge() { Constant::bridge().clickAge(); }

void ButtonMgr::changeLang() {
  // Switches between two languages: any stored value other than Chinese leads to Chinese.
  const std::string next = prefs().getString(keys::kLang) == LocalizationManager::chinese
                               ? LocalizationManager::english
                               : LocalizationManager::chinese;
  prefs().setString(keys::kLang, next);
  // The preference is already written, so the choice is kept even when there is no manager to
  // apply it now.
  if (LocalizationManager* tables = LocalizationManager::GetInstance(engine())) tables->setLang(next);
}

BD_REGISTER(ButtonMgr)

}  // namespace bd
