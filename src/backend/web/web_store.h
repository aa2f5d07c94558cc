// The progress store in the browser's localStorage: one JSON entry holding every value, written
// through whenever the engine flushes a change and again when the page is hidden. A damaged entry
// is kept aside and the game starts from the defaults; a full or blocked storage is logged and
// retried by the engine, never fatal. After the first progress is saved the page asks the browser
// to keep its storage (navigator.storage.persist).
#pragma once

#include <string>

#include "platform/store.h"

namespace plat {

class WebStore : public ProgressStore {
public:
    // The localStorage key that holds the values.
    explicit WebStore(std::string key = "tiptoe.progress") : key_(std::move(key)) {}
    // Reads the stored values (replacing any in memory). False when the entry was damaged or the
    // storage cannot be read; the store then holds what could be used (often nothing).
    bool load();
    std::string notice() const override;

protected:
    bool write_out() override;

private:
    std::string key_;
    bool failing_ = false;    // the last write failed (logged once per run of failures)
    bool held_ = false;       // a damaged save could not be kept aside: nothing is written over it yet
    bool persist_asked_ = false;
};

}  // namespace plat
