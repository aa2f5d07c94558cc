// The desktop backend of the progress store: one checksummed file, replaced atomically on each
// flush, with the previous good copy kept beside it as `<path>.bak`. A file that does not verify is
// moved aside (never overwritten) and the backup or the defaults are used instead. A device, FIFO or
// socket in any of its places, a folder or a file that is not a progress file at its name, or a file
// it cannot open, is never replaced: the game plays on with the values in memory and says so once.
// One game writes a store at a time: it holds an advisory lock on `<path>.lock`, and a second game
// on the same store plays with what it read but writes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store.h"

namespace plat {

// CRC-32 with the IEEE polynomial (reflected, init and final xor ~0: the zlib/PNG checksum).
uint32_t crc32(std::string_view bytes);

class FileStore : public ProgressStore {
public:
    // `$XDG_DATA_HOME/tiptoe/progress`, else `$HOME/.local/share/tiptoe/progress`; "" (with the
    // reason in `why`) when neither is an absolute path.
    static std::string default_path(std::string* why = nullptr);

    // Why `path` may not be given as a store: a folder, or a file that does not read as a progress
    // file, stands there ("" when it is free, or a progress file, or something the load reports).
    static std::string not_ours(const std::string& path);

    explicit FileStore(std::string path);
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    // Replaces the values with the file's. True when the file verified or neither it nor a backup
    // exists (a fresh install); false when it was missing or damaged and the backup or the defaults
    // were used instead (one error line is logged, a damaged file is kept aside), or when the store
    // will not write this run (see saving()).
    bool load();

    // False once a device, FIFO or socket stood in one of the store's places, or a file could not be
    // opened: from then on nothing is written (flushes succeed with the values in memory only).
    bool saving() const { return !refused_; }

    // True when load() found a folder, or a file that does not read as a progress file, at the path:
    // something of the player's that is left alone (the command line refuses such a path before any
    // load: see not_ours).
    bool foreign() const { return foreign_; }
    // False when another running game holds the store's lock: this one then never writes.
    bool writer() const { return lock_fd_ >= 0 || !locked_out_; }
    std::string notice() const override;

    // Where the values are written: the path given, or the target of a link standing there
    // (resolved once, at load, so the link stays a link).
    const std::string& path() const { return path_; }
    std::string backup_path() const { return path_ + ".bak"; }

    // --- The file format, free of any I/O (the fuzz target calls these) ---
    // Little-endian throughout:
    //   "TPRG", u32 version (1), u32 body length, body, u32 CRC-32 of the body
    //   body: u32 count, then per entry u32 key length, key bytes, i32 value
    static std::string serialize(const std::map<std::string, int32_t>& values);
    // The values in `bytes`, or nullopt with a short reason in `*why` (when not null).
    static std::optional<std::map<std::string, int32_t>> parse(std::string_view bytes, std::string* why);

protected:
    bool write_out() override;

private:
    void refuse(const std::string& line);
    // Moves a folder out of the backup's or the link's place; false (with `err`) when it cannot,
    // or when something that must not be replaced stands there (the store then refuses).
    bool clear_the_way(const std::string& name, std::string& err);
    void report_failure(const std::string& err);
    // Takes the lock, or notes that another game holds it.
    void take_lock();

    std::string path_;
    bool refused_ = false;
    bool foreign_ = false;
    int lock_fd_ = -1;
    bool locked_out_ = false;
    // Failure reports: the first, then at most one a minute, then the recovery.
    int failed_tries_ = 0;
    int unreported_tries_ = 0;
    double last_report_ = 0;
    // The file at path_ is one this store read and verified, or wrote: only such a file may
    // become the backup.
    bool main_good_ = false;
};

}  // namespace plat
