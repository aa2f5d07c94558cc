/*
 * Moves the progress values between a map in memory and one localStorage entry, through the page's
 * C functions. Loading replaces the map key by key; writing is a begin, one put per value and a
 * commit, whose status decides the flags.
 */
#include "backend/web/web_store.h"

#include <vector>

#include "backend/web/web_js.h"
#include "platform/log.h"

namespace plat {

bool WebStore::load() {
    values_.clear();
    dirty_ = false;
    int n = tiptoe_store_load(key_.c_str());
    if (n < 0) return false;  // the page logged what was wrong
    std::vector<char> buf;
    for (int i = 0; i < n; ++i) {
        int len = tiptoe_store_key_length(i);
        // The length excludes the terminator: a key of 5 bytes gets a buffer of 6, and the string
        // is built from the first 5.
        buf.assign(size_t(len) + 1, '\0');
        tiptoe_store_key(i, buf.data(), len + 1);
        values_[std::string(buf.data(), size_t(len))] = tiptoe_store_value(i);
    }
    const int status = tiptoe_store_load_status();
    held_ = status == 2;
    return status == 0;
}

std::string WebStore::notice() const {
    return held_ ? "Storage is full: progress from this page is not saved" : std::string();
}

bool WebStore::write_out() {
    tiptoe_store_begin();
    for (const auto& [k, v] : values_) tiptoe_store_put(k.c_str(), v);
    const int status = tiptoe_store_commit(key_.c_str());
    // Returns before the flags below change, so failing_ and held_ keep their values.
    if (status == 4) return true;  // another tab holds the save: this one plays without writing
    if (status != 0) {
        if (!failing_)
            log_error(std::string("[store] localStorage: progress not saved (") +
                      (status == 1   ? "storage full"
                       : status == 3 ? "the old save is not kept aside yet"
                                     : "storage not available") +
                      "), retrying");
        failing_ = true;
        return false;
    }
    failing_ = false;
    held_ = false;
    // Asked at most once per store object, after a commit that saved at least one value.
    if (!persist_asked_ && !values_.empty()) {
        persist_asked_ = true;
        tiptoe_ask_persistent_storage();
    }
    return true;
}

}  // namespace plat
