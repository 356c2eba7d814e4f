#pragma once
// The truck store: one truck on show at a time, browsed with the arrows,
// bought with coins or unlocked for a rewarded video, and selected for the
// level, which goes on through the loading screen.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"

namespace bd {

class LocalizationText;

class SelectCar : public Component {
  BD_COMPONENT(SelectCar)
 public:
  static void describe(ClassBuilder<SelectCar>& c);

  Ref<Text> coinText;
  Ref<Text> carPriceText;
  std::vector<MaterialPtr> materials;  // one body per truck; its length is the number of trucks
  std::vector<int> price;              // coins, same index as materials
  int allCoinNum = 0;
  int curSelectNum = 0;
  ObjRef truckBody;  // its renderer's first material shows the truck
  ObjRef buyBtn;
  ObjRef selectBtn;
  ObjRef rewardBtn;
  ObjRef carGift;
  int carGiftNum = 0;  // first truck not owned
  // The coins-for-a-video button: where no video can be shown (the desktop)
  // the bridge would pay at once, an endless tap, so it shows only with videos.
  ObjRef getCoinBtn;
  // The name of the truck on show: one string-table key per truck.
  Ref<LocalizationText> carNameText;
  std::vector<std::string> carNameKeys;

  void awake() override;
  void update() override;

  void updateCoin(int num);
  void updateUi();
  void nextCar();
  void lastCar();
  void buy();
  void select();
  void reward();
  void clickCarGift();
  void clickGetCoin();

 private:
  // A truck is sold only with both its paint and its price.
  int truckCount() const { return static_cast<int>(std::min(materials.size(), price.size())); }
  bool owned(int truck) const;
  void showTruck(int truck);
};

}  // namespace bd
