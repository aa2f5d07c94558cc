/*
 * Real changes go to the map in memory and mark it dirty; flush calls the backend's write_out only
 * then.
 */
#include "platform/store.h"

namespace plat {

int32_t ProgressStore::get(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void ProgressStore::set(const std::string& key, int32_t value) {
    // try_emplace leaves an existing value alone, and inserted tells a new key set to 0 (a change)
    // from a rewrite of the same value (none).
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    const int32_t before = inserted ? 0 : it->second;
    it->second = value;
    dirty_ = true;
    if (!changed.empty()) changed.fire(key, !inserted, before, value);
}

void ProgressStore::remove(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void ProgressStore::clear() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool ProgressStore::flush() {
    if (!dirty_) return true;
    if (!write_out()) return false;
    dirty_ = false;
    return true;
}

}  // namespace plat
