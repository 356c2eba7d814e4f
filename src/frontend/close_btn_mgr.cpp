/*
 * Hides its own object as soon as it starts and leaves a delayed call to bring it back.
 */
#include "frontend/close_btn_mgr.h"

namespace bd {

void CloseBtnMgr::describe(ClassBuilder<CloseBtnMgr>& c) { c.op("show", &CloseBtnMgr::show); }

void CloseBtnMgr::start() {
  object().setActive(false);
  invoke(&CloseBtnMgr::show, kDelaySeconds);
}

void CloseBtnMgr::show() { object().setActive(true); }

BD_REGISTER(CloseBtnMgr)

}  // namespace bd
