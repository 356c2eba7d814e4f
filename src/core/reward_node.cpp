#include "core/reward_node.h"

#include "core/constant.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace bd {

void RewardNode::describe(ClassBuilder<RewardNode>& c) {
  c.op("RewardSuccess", &RewardNode::RewardSuccess);
  c.op("buySuccess", &RewardNode::buySuccess);
  c.op("budan", &RewardNode::budan);
}

void RewardNode::start() { engine().keepAcrossLoads(&object()); }

void RewardNode::update() {
  if (!input().keyDown(Key::Delete)) return;
  // The developer reset: on a desktop keyboard Delete is one stray press away,
  // so it wipes the player's progress only in developer mode.
  if (!engine().devMode()) return;
  prefs().deleteAll();
  log().write("developer reset: every key deleted");
}

void RewardNode::RewardSuccess() {
  log().write("RewardSuccess");
  if (Constant* bridge = Constant::instance.get()) bridge->rewardEvent.invoke();
}

void RewardNode::buySuccess() {
  log().write("buySuccess");
  if (Constant* bridge = Constant::instance.get()) bridge->orderEvent.invoke();
}

void RewardNode::budan(std::string sNum) {
  log().write("budan" + sNum);
  prefs().setInt(keys::budan(sNum), 1);
}

BD_REGISTER(RewardNode)

}  // namespace bd
