// The native bridge's answers, commands, log lines and host calls in its
// three situations: test mode, off the device, and on a (simulated) phone.
#include "core/constant.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/bridge_world.h"

namespace bd {
namespace {

using test::BridgeWorld;

// Failure traces print the mode as its number: 0 for test, 1 for desktop, 2 for phone.
enum class Mode { Test, Desktop, Phone };

// Scene values that differ from every fixed answer and from the phone's.
const char* kFields = R"("nStatus":3,"bAdProj":false,"bReward":true,"bOrder":true,"sChannel":"vivo","nAge":12)";

// Each answer differs from the scene's own field, such as age 16 against 12, so a result shows
// whether the host or the field supplied it. With autoSuccess off, videos and purchases stay open
// until a test sends the success message.
SimulatedHostSettings phoneSettings() {
  SimulatedHostSettings s;
  s.reward = false;
  s.order = false;
  s.channel = "hw";
  s.age = 16;
  s.status = 5;
  s.adProj = true;
  s.autoSuccess = false;
  return s;
}

// Test mode runs on a phone: it must not make a single host call even there.
std::unique_ptr<BridgeWorld> makeWorld(Mode mode) {
  std::string fields = std::string("{") + kFields + ",\"isTest\":" + (mode == Mode::Test ? "true" : "false") + "}";
  auto host = mode == Mode::Desktop ? makeDesktopHost() : makeSimulatedAndroidHost(phoneSettings());
  auto w = std::make_unique<BridgeWorld>(std::move(host), fields);
  // Drops the lines logged while the scene loaded, such as "Constant Start", so that tests can
  // compare the whole log.
  w->log().clear();
  return w;
}

// Flattens the host's calls in order. A call with an argument reads "changeState 10", one without
// is the bare method name.
std::vector<std::string> callNames(Host& host) {
  std::vector<std::string> out;
  for (const HostCall& c : host.calls()) out.push_back(c.arg.empty() ? c.method : c.method + " " + c.arg);
  return out;
}

using Lines = std::vector<std::string>;

// One row for each query. Answers are turned into text so that bool, int and string queries can
// share the table.
struct QueryCase {
  const char* method;
  std::function<std::string(Constant&)> ask;
  const char* logBefore;     // the field's scene value, as logged
  const char* testAnswer;
  const char* fieldAnswer;   // off the device
  const char* phoneAnswer;
  const char* logAfter;      // logged by the next ask on the phone
};

// Spelled with a capital, as the bridge writes booleans in its log lines.
std::string yesNo(bool b) { return b ? "True" : "False"; }

// Log texts are matched exactly: getStatus and getAdProj put the value straight after the name,
// the other four put a full-width colon between them.
const QueryCase kQueries[] = {
    {"getReward", [](Constant& c) { return yesNo(c.getReward()); }, "getReward：True", "False", "True", "False",
     "getReward：False"},
    {"getOrder", [](Constant& c) { return yesNo(c.getOrder()); }, "getOrder：True", "False", "True", "False",
     "getOrder：False"},
    {"getChannel", [](Constant& c) { return c.getChannel(); }, "getChannel：vivo", "none", "vivo", "hw",
     "getChannel：hw"},
    {"getAge", [](Constant& c) { return std::to_string(c.getAge()); }, "getAge：12", "18", "12", "16", "getAge：16"},
    {"getStatus", [](Constant& c) { return std::to_string(c.getStatus()); }, "getStatus3", "0", "3", "5",
     "getStatus5"},
    {"getAdProj", [](Constant& c) { return yesNo(c.getAdProj()); }, "getAdProjFalse", "False", "False", "True",
     "getAdProjTrue"},
};

TEST(ConstantQueries, TestModeGivesFixedAnswersWithoutAskingTheHost) {
  for (const QueryCase& q : kQueries) {
    SCOPED_TRACE(q.method);
    auto w = makeWorld(Mode::Test);
    Constant& c = *Constant::instance;
    EXPECT_EQ(q.ask(c), q.testAnswer);
    // A second ask would expose a fixed answer that had been written into the field, both here and
    // in the second log line.
    EXPECT_EQ(q.ask(c), q.testAnswer) << "the field is left alone";
    EXPECT_EQ(w->log().lines(), (Lines{q.logBefore, q.logBefore}));
    EXPECT_TRUE(w->host().calls().empty());
  }
}

TEST(ConstantQueries, OffTheDeviceTheFieldsAreTheAnswers) {
  for (const QueryCase& q : kQueries) {
    SCOPED_TRACE(q.method);
    auto w = makeWorld(Mode::Desktop);
    EXPECT_EQ(q.ask(*Constant::instance), q.fieldAnswer);
    // The line is logged with the field's value, which is also the answer here.
    EXPECT_EQ(w->log().lines(), (Lines{q.logBefore}));
  }
}

TEST(ConstantQueries, OnThePhoneEveryAskCallsTheHostAndKeepsTheAnswer) {
  for (const QueryCase& q : kQueries) {
    SCOPED_TRACE(q.method);
    auto w = makeWorld(Mode::Phone);
    Constant& c = *Constant::instance;
    EXPECT_EQ(q.ask(c), q.phoneAnswer);
    // For getAge the field starts at 12 and the phone says 16. The first ask logs 12, stores 16
    // and returns it; the second logs 16.
    EXPECT_EQ(q.ask(c), q.phoneAnswer);
    // Each line shows the field as it was before that call.
    EXPECT_EQ(w->log().lines(), (Lines{q.logBefore, q.logAfter}));
    // Two asks make two calls, so the stored answer does not serve as a cache.
    EXPECT_EQ(callNames(w->host()), (Lines{q.method, q.method}));
  }
}

// What one command must leave behind in one mode. The log and the host calls are compared whole,
// so an empty list means that nothing at all may appear.
struct CommandCase {
  const char* name;
  std::function<void(Constant&)> run;
  Mode mode;
  Lines log;
  Lines hostCalls;
  bool quits;
};

// The rows differ in more than the host call. In test mode clickYS and showTip do not even log,
// while the other commands do. On the phone exit is handed to the host and the engine is not asked
// to quit; in the other two modes the engine quits.
const CommandCase kCommands[] = {
    {"clickAge", [](Constant& c) { c.clickAge(); }, Mode::Test, {"clickAge"}, {}, false},
    {"clickAge", [](Constant& c) { c.clickAge(); }, Mode::Desktop, {"clickAge"}, {}, false},
    {"clickAge", [](Constant& c) { c.clickAge(); }, Mode::Phone, {"clickAge"}, {"clickAge"}, false},
    {"clickYS", [](Constant& c) { c.clickYS(); }, Mode::Test, {}, {}, false},
    {"clickYS", [](Constant& c) { c.clickYS(); }, Mode::Desktop, {"clickYS"}, {}, false},
    {"clickYS", [](Constant& c) { c.clickYS(); }, Mode::Phone, {"clickYS"}, {"clickYS"}, false},
    {"moreGame", [](Constant& c) { c.moreGame(); }, Mode::Test, {"moreGame"}, {}, false},
    {"moreGame", [](Constant& c) { c.moreGame(); }, Mode::Desktop, {"moreGame"}, {}, false},
    {"moreGame", [](Constant& c) { c.moreGame(); }, Mode::Phone, {"moreGame"}, {"moreGame"}, false},
    {"exit", [](Constant& c) { c.exit(); }, Mode::Test, {"exit"}, {}, true},
    {"exit", [](Constant& c) { c.exit(); }, Mode::Desktop, {"exit"}, {}, true},
    {"exit", [](Constant& c) { c.exit(); }, Mode::Phone, {"exit"}, {"exit"}, false},
    {"changeState", [](Constant& c) { c.changeState(5); }, Mode::Test, {"changeState5"}, {}, false},
    {"changeState", [](Constant& c) { c.changeState(5); }, Mode::Desktop, {"changeState5"}, {}, false},
    {"changeState", [](Constant& c) { c.changeState(10); }, Mode::Phone, {"changeState10"}, {"changeState 10"}, false},
    {"showTip", [](Constant& c) { c.showTip("金币不足"); }, Mode::Test, {}, {}, false},
    {"showTip", [](Constant& c) { c.showTip("金币不足"); }, Mode::Desktop, {"showTip：金币不足"}, {}, false},
    {"showTip", [](Constant& c) { c.showTip("恭喜解锁新车"); }, Mode::Phone, {"showTip：恭喜解锁新车"},
     {"showTip 恭喜解锁新车"}, false},
};

TEST(ConstantCommands, LogLinesHostCallsAndQuitByMode) {
  for (const CommandCase& k : kCommands) {
    SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(static_cast<int>(k.mode)));
    // A fresh world for each row, so a quit request or log line cannot leak into the next.
    auto w = makeWorld(k.mode);
    k.run(*Constant::instance);
    EXPECT_EQ(w->log().lines(), k.log);
    EXPECT_EQ(callNames(w->host()), k.hostCalls);
    EXPECT_EQ(w->engine().quitRequested(), k.quits);
  }
}

TEST(ConstantRequests, VideoAndPurchaseGrantAtOnceInTestModeAndOffTheDevice) {
  for (Mode mode : {Mode::Test, Mode::Desktop}) {
    auto w = makeWorld(mode);
    int videos = 0, purchases = 0;
    Constant::instance->openVideo([&] { ++videos; });
    Constant::instance->pay(0, [&] { ++purchases; });
    // The callback runs inside the call, so callers must have their own state ready before they
    // make the request.
    EXPECT_EQ(videos, 1) << "before openVideo returned";
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(w->log().lines(), (Lines{"openVideo", "pay0"}));
    EXPECT_TRUE(w->host().calls().empty());
  }
}

TEST(ConstantRequests, OnThePhoneTheCallbackWaitsForTheSuccessMessage) {
  auto w = makeWorld(Mode::Phone);
  int videos = 0, purchases = 0;
  // The bridge keeps the lambda after this call returns, so the counters it captures must outlive
  // any later success message.
  Constant::instance->openVideo([&] { ++videos; });
  Constant::instance->pay(0, [&] { ++purchases; });
  EXPECT_EQ(callNames(w->host()), (Lines{"openVideo", "pay 0"}));
  // No message has been sent, so passing frames alone must not grant anything.
  w->frames(3);
  EXPECT_EQ(videos + purchases, 0) << "a closed video or a cancelled purchase never pays";

  w->engine().sendMessage("NativeBridge", "RewardSuccess");
  w->frames(1);
  EXPECT_EQ(videos, 1);
  // Videos and purchases keep separate callbacks: a reward message leaves the pending purchase
  // waiting.
  EXPECT_EQ(purchases, 0);
  w->engine().sendMessage("NativeBridge", "buySuccess");
  w->frames(1);
  EXPECT_EQ(purchases, 1);
  EXPECT_TRUE(w->logged("RewardSuccess"));
  EXPECT_TRUE(w->logged("buySuccess"));
}

TEST(ConstantRequests, APhoneThatAnswersByItselfPaysAFrameLater) {
  SimulatedHostSettings s;
  s.autoSuccess = true;
  // isTest is switched off explicitly, because test mode would pay inside the call and never reach
  // the host.
  BridgeWorld w(makeSimulatedAndroidHost(s), R"({"isTest":false})");
  int videos = 0;
  Constant::instance->openVideo([&] { ++videos; });
  EXPECT_EQ(videos, 0);
  w.frames(1);
  EXPECT_EQ(videos, 1);
  // Further frames show that the host sends its success once for each request.
  w.frames(5);
  EXPECT_EQ(videos, 1);
}

TEST(ConstantRequests, OnlyTheLastRequestsCallbackRunsAndEverySuccessRunsItAgain) {
  auto w = makeWorld(Mode::Phone);
  int first = 0, second = 0;
  Constant::instance->openVideo([&] { ++first; });
  // Replaces the first callback instead of joining it, so the first request is never paid.
  Constant::instance->openVideo([&] { ++second; });
  w->engine().sendMessage("NativeBridge", "RewardSuccess");
  w->frames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  w->engine().sendMessage("NativeBridge", "RewardSuccess");
  w->frames(1);
  EXPECT_EQ(second, 2) << "invoking does not remove the listener";
}

TEST(ConstantRequests, ASuccessWithNoRequestOnlyLogs) {
  auto w = makeWorld(Mode::Phone);
  w->engine().sendMessage("NativeBridge", "RewardSuccess");
  w->engine().sendMessage("NativeBridge", "buySuccess");
  w->frames(1);
  // With no callback set, the messages must pass through without failing and leave just their own
  // lines.
  EXPECT_EQ(w->log().lines(), (Lines{"RewardSuccess", "buySuccess"}));
}

TEST(ConstantRequests, ACallbackMayMakeTheNextRequest) {
  auto w = makeWorld(Mode::Test);
  int runs = 0;
  // Held in a named std::function so that the lambda can refer to itself. In test mode each
  // request pays inside the call, so the runs nest: the first and second ask again, the third
  // stops. The listener is thus replaced while its event is still being invoked.
  std::function<void()> again = [&] {
    if (++runs < 3) Constant::instance->openVideo(again);
  };
  Constant::instance->openVideo(again);
  EXPECT_EQ(runs, 3);
}

TEST(ConstantSingleton, TheFirstLiveBridgeStaysTheInstance) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"A","components":{"Constant":{"sChannel":"oppo"}}},
                        {"name":"B","components":{"Constant":{"sChannel":"vivo"}}}]})");
  ASSERT_TRUE(Constant::instance);
  EXPECT_EQ(Constant::instance->sChannel, "oppo");
  auto lines = w.log().lines();
  // Both bridges log their start, though B does not become the instance.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Constant Start"), 2);

  // B does not step in when A goes. The instance stays empty until another bridge starts.
  w.engine().destroy(w.object("A"));
  w.frames(1);
  EXPECT_FALSE(Constant::instance) << "reads empty once its object is gone";
  w.load(R"({"objects":[{"name":"C","components":{"Constant":{"sChannel":"hw"}}}]})");
  ASSERT_TRUE(Constant::instance);
  EXPECT_EQ(Constant::instance->sChannel, "hw");
}

TEST(ConstantSingleton, ShutdownClearsTheInstance) {
  { BridgeWorld w; ASSERT_TRUE(Constant::instance); }
  // The braces above end the world, so this reads the static after shutdown.
  EXPECT_FALSE(Constant::instance);
}

TEST(ConstantOperations, ScriptsCanAskAndCommandByName) {
  auto w = makeWorld(Mode::Desktop);
  Constant& c = *Constant::instance;
  const ClassInfo& info = c.classInfo();
  for (const char* name : {"getReward", "getOrder", "getChannel", "getAge", "getStatus", "getAdProj", "clickAge",
                           "clickYS", "moreGame", "exit", "openVideo"}) {
    ASSERT_NE(info.op(name), nullptr) << name;
    // An empty Value stands for no argument.
    info.op(name)->call(c, Value());
  }
  info.op("changeState")->call(c, Value(4));
  info.op("showTip")->call(c, Value("hi"));
  info.op("pay")->call(c, Value(0));
  // Requests made by name bring no callback of their own, so the bridge's stock ones log a line.
  // Off the device they run at once, which puts each line right after its request. The calls after
  // exit still work, as quitting is only requested.
  EXPECT_EQ(w->log().lines(),
            (Lines{"getReward：True", "getOrder：True", "getChannel：vivo", "getAge：12", "getStatus3",
                   "getAdProjFalse", "clickAge", "clickYS", "moreGame", "exit", "openVideo",
                   "video success callback", "changeState4", "showTip：hi", "pay0", "purchase success callback"}));
}

}  // namespace
}  // namespace bd
