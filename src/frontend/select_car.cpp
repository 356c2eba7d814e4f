/*
 * Runs the truck store on saved keys: ownership, the selected truck and the coins are stored,
 * while curSelectNum is only the truck being looked at. awake settles the save and fills the
 * screen. After that the arrows, the purchase and the video rewards change the index or the keys
 * and call updateUi, which redraws the truck, its labels and the buttons from them. Video
 * callbacks can outlive this object, so they hold a checked reference and write through the store
 * itself.
 */
#include "frontend/select_car.h"

#include <string>

#include "core/constant.h"
#include "core/keys.h"
#include "frontend/coins.h"
#include "frontend/screen_switch.h"
#include "localization/localization_text.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace bd {

namespace {

constexpr int kCoinPackCoins = 2000;
constexpr int kVideoCoins = 500;

}  // namespace

void SelectCar::describe(ClassBuilder<SelectCar>& c) {
  c.field("coinText", &SelectCar::coinText);
  c.field("carPriceText", &SelectCar::carPriceText);
  c.field("materials", &SelectCar::materials).notEmpty();
  c.field("price", &SelectCar::price).notEmpty().atLeast(0);
  c.field("allCoinNum", &SelectCar::allCoinNum);
  c.field("curSelectNum", &SelectCar::curSelectNum);
  c.field("truckBody", &SelectCar::truckBody);
  c.field("buyBtn", &SelectCar::buyBtn);
  c.field("selectBtn", &SelectCar::selectBtn);
  c.field("rewardBtn", &SelectCar::rewardBtn);
  c.field("carGift", &SelectCar::carGift);
  c.field("carGiftNum", &SelectCar::carGiftNum);
  c.field("getCoinBtn", &SelectCar::getCoinBtn);
  c.field("carNameText", &SelectCar::carNameText);
  c.field("carNameKeys", &SelectCar::carNameKeys);
  c.op("updateCoin", &SelectCar::updateCoin);
  c.op("updateUi", &SelectCar::updateUi);
  c.op("nextCar", &SelectCar::nextCar);
  c.op("lastCar", &SelectCar::lastCar);
  c.op("buy", &SelectCar::buy);
  c.op("select", &SelectCar::select);
  c.op("reward", &SelectCar::reward);
  c.op("clickCarGift", &SelectCar::clickCarGift);
  c.op("clickGetCoin", &SelectCar::clickGetCoin);
}

void SelectCar::awake() {
  // The loading screen that follows counts scaled time.
  time().setTimeScale(1.0f);
  const std::string pendingPack = keys::budan("0");
  // The mark is cleared before the coins are added, so the same pack is not paid again the next
  // time the store opens.
  if (prefs().getInt(pendingPack) == 1) {
    prefs().setInt(pendingPack, 0);
    updateCoin(kCoinPackCoins);
  }
  // A new save owns truck 0 and has it selected; values already stored are left alone.
  if (!prefs().hasKey(keys::car(0))) prefs().setInt(keys::car(0), 1);
  if (!prefs().hasKey(keys::kSelectCar)) prefs().setInt(keys::kSelectCar, 0);
  curSelectNum = prefs().getInt(keys::kSelectCar);
  // A save from a build with more trucks may name one that no longer exists.
  if (curSelectNum < 0 || curSelectNum >= truckCount()) curSelectNum = 0;
  // Adding 0 fetches the balance into allCoinNum and the label, and buy later tests against
  // allCoinNum.
  updateCoin(0);
  updateUi();
  if (Constant::bridge().getReward()) {
    for (int i = 0; i < truckCount(); ++i) {
      if (!owned(i)) {
        carGiftNum = i;
        break;
      }
    }
    // 0 stands for no gift: when every truck is owned the loop assigns nothing, and the default of
    // 0 keeps the offer from being opened here.
    if (carGiftNum != 0) setShown(carGift, true);
  }
  log().write("选车");
  Constant::bridge().changeState(5);
}

void SelectCar::update() {
  if (scenes().activeName() == "store" && input().keyDown(Key::Escape)) scenes().load("levelselection");
}

bool SelectCar::owned(int truck) const { return prefs().getInt(keys::car(truck)) == 1; }

void SelectCar::showTruck(int truck) {
  if (!truckBody) return;
  if (auto* renderer = truckBody->get<MeshRenderer>()) {
    // The paint is copied into the material the renderer already has. at() throws on a bad index,
    // so callers must pass one below truckCount().
    if (MaterialPtr slot = renderer->material(0)) slot->copyPropertiesFrom(*materials.at(truck));
  }
}

void SelectCar::updateCoin(int num) {
  allCoinNum = addCoins(prefs(), num);
  if (coinText) coinText->text = std::to_string(allCoinNum);
}

void SelectCar::updateUi() {
  const int c = curSelectNum;
  showTruck(c);
  if (carPriceText) carPriceText->text = std::to_string(price.at(c));
  // The key list may be shorter than the truck list; a truck beyond its end leaves the previous
  // name standing.
  if (carNameText && static_cast<size_t>(c) < carNameKeys.size()) carNameText->key = carNameKeys[c];
  const bool have = owned(c);
  if (carPriceText) carPriceText->object().setActive(!have);
  setShown(buyBtn, !have);
  setShown(rewardBtn, !have);
  setShown(selectBtn, have);
  const bool videos = Constant::bridge().getReward();
  // Has to come after the ownership switch above, which would otherwise show the video button for
  // a truck not owned even where no video can be played.
  if (!videos) setShown(rewardBtn, false);
  setShown(getCoinBtn, videos);
}

void SelectCar::nextCar() {
  // Wraps at the end: with five trucks, index 4 goes on to 0.
  curSelectNum = curSelectNum >= truckCount() - 1 ? 0 : curSelectNum + 1;
  updateUi();
}

void SelectCar::lastCar() {
  // Wraps at the start: with five trucks, index 0 goes back to 4.
  curSelectNum = curSelectNum <= 0 ? truckCount() - 1 : curSelectNum - 1;
  updateUi();
}

void SelectCar::buy() {
  const int c = curSelectNum;
  // Worked out wide: a negative balance minus a price must not wrap round.
  if (static_cast<long long>(allCoinNum) - price.at(c) < 0) {
    Constant::bridge().showTip("金币不足");
    return;
  }
  // Ownership is stored before updateUi reads it, so the redraw swaps the buy button and price for
  // the select button. Buying also makes this the selected truck.
  prefs().setInt(keys::car(c), 1);
  prefs().setInt(keys::kSelectCar, c);
  updateCoin(-price.at(c));
  updateUi();
  Constant::bridge().showTip("恭喜解锁新车");
}

void SelectCar::select() {
  prefs().setInt(keys::kSelectCar, curSelectNum);
  showTruck(curSelectNum);
  prefs().setInt(keys::kLoad, 1);
  scenes().load("Loading");
}

// On the phone a video's success arrives later, and the store may be gone by
// then: the truck or the coins are the player's all the same, and only the
// widgets of a live store are updated.
void SelectCar::reward() {
  Ref<SelectCar> self(this);
  PrefStore& store = prefs();
  const int shown = curSelectNum;
  Constant::bridge().openVideo([self, &store, shown] {
    SelectCar* live = self.get();
    // A live store gives the truck on show when the video ends; the index captured at the press
    // serves only when the store is gone.
    const int truck = live ? live->curSelectNum : shown;
    store.setInt(keys::car(truck), 1);
    store.setInt(keys::kSelectCar, truck);
    if (live) live->updateUi();
  });
}

void SelectCar::clickCarGift() {
  Ref<SelectCar> self(this);
  PrefStore& store = prefs();
  const int gift = carGiftNum;
  Constant::bridge().openVideo([self, &store, gift] {
    SelectCar* live = self.get();
    const int truck = live ? live->carGiftNum : gift;
    store.setInt(keys::car(truck), 1);
    store.setInt(keys::kSelectCar, truck);
    Constant::bridge().showTip("恭喜解锁新车");
    // The truck is already stored by this point, so leaving here skips nothing but the screen.
    if (!live) return;
    // Brings the gift truck on show, so updateUi offers it for selection at once.
    live->curSelectNum = store.getInt(keys::kSelectCar);
    live->updateUi();
    setShown(live->carGift, false);
  });
}

void SelectCar::clickGetCoin() {
  Ref<SelectCar> self(this);
  PrefStore& store = prefs();
  Constant::bridge().openVideo([self, &store] {
    // Both branches add the same coins; the live one also refreshes allCoinNum and the label.
    if (SelectCar* live = self.get()) live->updateCoin(kVideoCoins);
    else addCoins(store, kVideoCoins);
  });
}

BD_REGISTER(SelectCar)

}  // namespace bd
