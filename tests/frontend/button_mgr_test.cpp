// The channel buttons: which kinds each store channel shows, the age badge,
// the language switch and the host hand-overs.
#include "frontend/button_mgr.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/constant.h"
#include "frontend/bridge_object.h"
#include "localization/localization_manager.h"
#include "platform/render.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

using test::BridgeAnswers;

// Each string serves both as the object's name and as the kind given to its ButtonMgr, so a kind
// added here gets a button and is looked up by shownKinds without further changes.
const char* kKinds[] = {"REWARD", "ORDER", "MOREGAME", "YINSI", "KEFU", "EXIT", "AGE", "LANG"};

// One button of every kind, named after it; the age badge with its two children.
std::string buttonsScene(const BridgeAnswers& answers) {
  // The bridge comes first in the list, which is why every button after it can begin with a comma.
  std::string json = R"({"objects":[)" + test::bridgeObject(answers);
  for (const char* kind : kKinds) {
    // This text closes ButtonMgr and the components but leaves the object open, so that the age
    // badge can still add its children. For LANG the finished piece is
    // ,{"name":"LANG","components":{"ButtonMgr":{"name":"LANG"}}}.
    json += std::string(R"(,{"name":")") + kind + R"(","components":{"ButtonMgr":{"name":")" + kind + R"("}})";
    // The conversion to std::string makes this compare the text; two const char pointers would
    // compare addresses.
    if (std::string(kind) == "AGE") {
      json += R"(,"children":[{"name":"img","components":{"Image":{"sprite":"My/Textrues/8"}}},
                              {"name":"Text","components":{"Text":{"text":"18+"}}}])";
    }
    json += "}";
  }
  return json + "]}";
}

std::set<std::string> shownKinds(test::TestWorld& w) {
  std::set<std::string> shown;
  for (const char* kind : kKinds) {
    // The button's own switch is read, and the lookup by name has to find hidden buttons too.
    if (w.object(kind)->activeSelf()) shown.insert(kind);
  }
  return shown;
}

TEST(ButtonMgr, EachChannelShowsItsSet) {
  // The store channels' buttons besides EXIT; REWARD and ORDER follow the flags.
  const std::map<std::string, std::set<std::string>> channels = {
      {"oppo", {"MOREGAME", "YINSI", "KEFU", "AGE"}},
      {"vivo", {"YINSI", "KEFU", "AGE"}},
      {"hw", {"YINSI", "AGE", "LANG"}},
      {"hwiaa", {"YINSI", "AGE"}},
      {"hwedu", {"YINSI", "KEFU"}},
      {"xiaomi", {"YINSI"}},
      {"some-new-store", {"YINSI"}},
      {"overseas", {}},
      {"none", {}},
  };
  for (const auto& [channel, kinds] : channels) {
    for (bool flags : {false, true}) {
      BridgeAnswers answers;
      answers.channel = channel;
      answers.reward = flags;
      answers.order = flags;
      // A new world for each combination, since the buttons settle their visibility once, in the
      // frame run below.
      test::TestWorld w;
      w.load(buttonsScene(answers));
      w.frames(1);
      std::set<std::string> expected = kinds;
      expected.insert("EXIT");
      if (flags) expected.insert({"REWARD", "ORDER"});
      EXPECT_EQ(shownKinds(w), expected) << channel << (flags ? " with videos and purchases" : "");
    }
  }
}

TEST(ButtonMgr, TestModeShowsOnlyExit) {
  BridgeAnswers answers;
  // The reward answer is left at its default of true, and still REWARD has to stay hidden: test
  // mode outweighs the flag as well as the channel.
  answers.isTest = true;
  answers.channel = "oppo";  // not asked: test mode answers "none"
  test::TestWorld w;
  w.load(buttonsScene(answers));
  w.frames(1);
  EXPECT_EQ(shownKinds(w), std::set<std::string>{"EXIT"});
}

TEST(ButtonMgr, VisibilityIsDecidedOnceAtStart) {
  BridgeAnswers answers;
  answers.channel = "xiaomi";
  test::TestWorld w;
  w.load(buttonsScene(answers));
  w.frames(1);
  // "hw" is a channel that shows LANG, so a button that asked again in the next three frames would
  // appear.
  w.component<Constant>("Bridge")->sChannel = "hw";
  w.frames(3);
  EXPECT_FALSE(w.object("LANG")->activeSelf());
}

TEST(ButtonMgr, AgeBadge) {
  struct Case {
    int age;
    bool picture;         // "img" shown, "Text" hidden
    const char* override; // the override picture, null when none
  };
  const Case cases[] = {
      {18, false, nullptr}, {12, true, "My/Textrues/12"}, {8, true, "My/Textrues/8"},
      {16, true, "My/Textrues/16"}, {17, true, nullptr},  // no picture for 17: the widget keeps its own
  };
  for (const Case& c : cases) {
    BridgeAnswers answers;
    // vivo is one of the channels that show the age badge.
    answers.channel = "vivo";
    answers.age = c.age;
    test::TestWorld w;
    w.load(buttonsScene(answers));
    w.frames(1);
    Object& img = *w.object("img");
    Object& text = *w.object("Text");
    EXPECT_EQ(img.activeSelf(), c.picture) << c.age;
    EXPECT_EQ(text.activeSelf(), !c.picture) << c.age;
    // The override is checked apart from the picture shown, because for age 8 both the override
    // and the widget's own sprite are "My/Textrues/8" and the final picture alone could not tell
    // them apart.
    const SpritePtr& override = img.get<Image>()->overrideSprite;
    if (c.override) {
      // An assertion rather than an expectation, since the next line dereferences the sprite.
      ASSERT_TRUE(override) << c.age;
      EXPECT_EQ(override->texture, c.override);
    } else {
      EXPECT_FALSE(override) << c.age;
    }
    // Without an override the widget falls back to its own sprite, so age 17 shows the picture for
    // 8.
    EXPECT_EQ(img.get<Image>()->shownSprite()->texture, c.override ? c.override : "My/Textrues/8") << c.age;
  }
}

TEST(ButtonMgr, ChangeLangFlipsAndTwiceReturns) {
  struct Case {
    const char* stored;  // null: no "lang" yet
    const char* once;
    const char* twice;
  };
  // "zh" turns into "en", and a language other than "zh" turns into "zh". Two switches therefore
  // bring back "zh" and "en", but "fr" goes to "zh" and then "en".
  const Case cases[] = {{"zh", "en", "zh"}, {"en", "zh", "en"}, {"fr", "zh", "en"}, {"", "zh", "en"}};
  for (const Case& c : cases) {
    test::TestWorld w;
    w.prefs().setString("lang", c.stored);
    BridgeAnswers hw;
    hw.channel = "hw";
    w.load(buttonsScene(hw));
    w.frames(1);
    auto& lang = *w.component<ButtonMgr>("LANG");
    lang.changeLang();
    EXPECT_EQ(w.prefs().getString("lang"), c.once) << c.stored;
    // The manager has to carry the new language at once, as no frame runs between the switch and
    // this check.
    EXPECT_EQ(LocalizationManager::GetInstance(w.engine())->language, c.once);
    lang.changeLang();
    EXPECT_EQ(w.prefs().getString("lang"), c.twice) << c.stored;
    EXPECT_EQ(LocalizationManager::GetInstance(w.engine())->language, c.twice);
  }
}

TEST(ButtonMgr, ChangeLangWithoutStoredLanguageGivesChinese) {
  test::TestWorld w;
  BridgeAnswers overseas;
  overseas.channel = "overseas";
  w.load(buttonsScene(overseas));
  w.frames(1);
  w.component<ButtonMgr>("LANG")->changeLang();  // hidden on this channel, but callable
  EXPECT_EQ(w.prefs().getString("lang"), "zh");
}

TEST(ButtonMgr, SuccessCallbacksOnlyLog) {
  test::TestWorld w;
  w.load(buttonsScene({}));
  w.frames(1);
  // Off the device the video succeeds inside the call, so the request and the success line are
  // both in the log without another frame.
  w.component<ButtonMgr>("REWARD")->clickReward();
  EXPECT_TRUE(w.logged("openVideo"));
  EXPECT_TRUE(w.logged("激励回调成功"));
  // The order flag is false by default, which hides this button, but its method can still be
  // called.
  w.component<ButtonMgr>("ORDER")->clickBuy();
  EXPECT_TRUE(w.logged("pay0"));
  EXPECT_TRUE(w.logged("计费回调成功"));
}

TEST(ButtonMgr, HandOversReachThePhone) {
  SimulatedHostSettings phone;
  phone.channel = "oppo";
  test::TestWorld w(makeSimulatedAndroidHost(phone));
  w.load(buttonsScene({}));
  w.frames(1);
  w.component<ButtonMgr>("MOREGAME")->more();
  w.component<ButtonMgr>("YINSI")->clickYS();
  w.component<ButtonMgr>("AGE")->clickAge();
  w.component<ButtonMgr>("EXIT")->exit();
  std::vector<std::string> methods;
  // The host may have been asked other things as well, so each expected method is searched for in
  // the list, without regard to order or count.
  for (const HostCall& call : w.host().calls()) methods.push_back(call.method);
  for (const char* m : {"moreGame", "clickYS", "clickAge", "exit"}) {
    EXPECT_NE(std::find(methods.begin(), methods.end(), m), methods.end()) << m;
  }
  EXPECT_FALSE(w.engine().quitRequested());  // on the phone the host runs the exit flow
}

}  // namespace
}  // namespace bd
