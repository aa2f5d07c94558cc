// The progress a desktop or headless game plays with: the player's file, loaded, or progress in
// memory when there is no home folder to keep a file in.
#pragma once

#include <memory>
#include <string>

#include "platform/store.h"

namespace plat {

// The progress file at `path`, loaded; with an empty `path` the player's default file, or
// progress in memory (said in one line) when there is no absolute home folder to keep it in.
std::unique_ptr<ProgressStore> open_progress_file(const std::string& path);

}  // namespace plat
