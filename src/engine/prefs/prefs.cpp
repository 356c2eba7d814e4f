/*
 * Keeps preferences in memory as typed values by key and hands whole, sorted snapshots to an
 * optional backend. Setters mark the store dirty when a value really changes, tick() flushes after
 * a delay, and the destructor flushes and waits. Without a backend the values live in memory only.
 */
#include "platform/prefs.h"

#include <algorithm>

#include "platform/log.h"

namespace bd {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend, DevLog* log) : backend_(std::move(backend)) {
  if (!backend_) return;
  // Skipping the load without a log would have the first flush replace the
  // player's file with only the keys written since.
  DevLog stderrOnly;
  for (auto& [key, value] : backend_->load(log ? *log : stderrOnly)) values_.emplace(std::move(key), std::move(value));
  orderStale_ = true;
}

PrefStore::~PrefStore() {
  if (backend_) flushAndWait();
}

// A key that holds a string gives the fallback; nothing is converted.
int PrefStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.isString) return fallback;
  return it->second.i;
}

void PrefStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), PrefValue{false, value, {}});
    // Only a new key makes the order stale: order_ points at the map's entries, so a value
    // overwritten in place shows through it.
    orderStale_ = true;
  } else {
    if (!it->second.isString && it->second.i == value) return;
    it->second = PrefValue{false, value, {}};
  }
  markDirty();
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.isString) return std::string(fallback);
  return it->second.s;
}

void PrefStore::setString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), PrefValue{true, 0, std::string(value)});
    orderStale_ = true;
  } else {
    if (it->second.isString && it->second.s == value) return;
    it->second = PrefValue{true, 0, std::string(value)};
  }
  markDirty();
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::deleteAll() {
  values_.clear();
  orderStale_ = true;
  markDirty();
}

void PrefStore::markDirty() {
  // The delay runs from the first unsaved change, so steady writes cannot put off the flush:
  // changes at ticks 10 and 10.5 both count from 10.
  if (!dirty_) dirtySince_ = lastTick_;
  dirty_ = true;
}

// Sorted by key, so equal contents give the same snapshot whatever the order of insertion.
PrefSnapshot PrefStore::snapshot() const {
  if (orderStale_) {
    order_.clear();
    for (const auto& entry : values_) order_.push_back(&entry);
    std::sort(order_.begin(), order_.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    orderStale_ = false;
  }
  PrefSnapshot out;
  out.reserve(order_.size());
  for (const auto* entry : order_) out.emplace_back(entry->first, entry->second);
  return out;
}

void PrefStore::flush() {
  // A save that failed is tried again, changed or not: the disk may have room now.
  if (!dirty_ && saveError().empty()) return;
  dirty_ = false;
  if (backend_) backend_->write(snapshot());
}

void PrefStore::tick(double unscaledNow) {
  lastTick_ = unscaledNow;
  // After a failed save the wait starts afresh from this tick, so a full disk is not tried again
  // every frame.
  if (!dirty_ && backend_ && !saveError().empty()) markDirty();
  if (dirty_ && unscaledNow - dirtySince_ >= kAutoFlushSeconds) flush();
}

void PrefStore::flushAndWait() {
  flush();
  if (backend_) backend_->waitIdle();
}

}  // namespace bd
