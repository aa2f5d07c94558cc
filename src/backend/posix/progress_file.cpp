/*
 * Picks a FileStore at the given or default path, or a MemoryStore when no default path is found.
 */
#include "backend/posix/progress_file.h"

#include "backend/posix/store_file.h"
#include "platform/log.h"

namespace plat {

std::unique_ptr<ProgressStore> open_progress_file(const std::string& path) {
    std::string why;
    const std::string file = path.empty() ? FileStore::default_path(&why) : path;
    if (file.empty()) {
        log_error("[store] " + why + ": progress is kept in memory only, not saved");
        return std::make_unique<MemoryStore>();
    }
    auto store = std::make_unique<FileStore>(file);
    // A false result still leaves usable values: the backup's or none.
    store->load();
    return store;
}

}  // namespace plat
