// The progress store: 32-bit integers by case-sensitive string key.
// Backends: memory (tests), a checksummed file (desktop), localStorage (web). The engine flushes a
// changed store at the end of each frame and at exit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/events.h"

namespace plat {

class ProgressStore {
public:
    virtual ~ProgressStore() = default;

    // The stored value, or `fallback` when the key was never written or was deleted.
    int32_t get(const std::string& key, int32_t fallback = 0) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, int32_t value);
    void remove(const std::string& key);
    void clear();

    const std::map<std::string, int32_t>& values() const { return values_; }
    // After each write that changed a value: its key, whether it had one, the old and the new value.
    Signal<const std::string&, bool, int32_t, int32_t> changed;
    bool dirty() const { return dirty_; }

    // Writes the values out if they changed since the last successful flush. False means "not
    // saved": the store stays dirty and the next flush tries again.
    bool flush();

    // A sentence for the player when progress from this run will not be kept (empty when it will).
    virtual std::string notice() const { return {}; }

    // Real time in seconds, set by the engine before each flush: it paces the failure reports.
    void set_clock(double seconds) { clock_ = seconds; }

protected:
    double clock_ = 0;
    // Backend hook: persist `values_`. Returns false when nothing was saved.
    virtual bool write_out() { return true; }
    std::map<std::string, int32_t> values_;
    bool dirty_ = false;
};

// Keeps nothing beyond the process.
class MemoryStore : public ProgressStore {};

}  // namespace plat
