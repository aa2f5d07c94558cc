#include "backend/posix/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/home.h"
#include "platform/log.h"

namespace plat {

namespace {

constexpr char kMagic[4] = {'T', 'P', 'R', 'G'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;  // magic, version, body length
constexpr size_t kTrailerSize = 4;  // CRC-32 of the body
// Far beyond any real save; stops a stray huge file from being read into memory.
constexpr size_t kMaxFileSize = 16u << 20;

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t get_u32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

std::string errno_text(int err) {
    return std::strerror(err);
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dir_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p: every missing folder on the way is created.
bool make_dirs(const std::string& dir, std::string* err) {
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string prefix = dir.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            *err = "create folder " + prefix + ": " + errno_text(errno);
            return false;
        }
    }
    return true;
}

bool write_all(int fd, std::string_view bytes, std::string* err) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = "write: " + errno_text(errno);
            return false;
        }
        if (n == 0) {
            *err = "write: no progress";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool fsync_retry(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool sync_dir(const std::string& dir, std::string* err) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *err = "open folder: " + errno_text(errno);
        return false;
    }
    bool ok = fsync_retry(fd);
    int e = errno;
    ::close(fd);
    // Some filesystems cannot sync a folder at all; the rename is then as durable as it gets.
    if (!ok && e != EINVAL && e != ENOTSUP && e != EOPNOTSUPP) {
        *err = "sync folder: " + errno_text(e);
        return false;
    }
    return true;
}

// `special`: a device, FIFO or socket, never read or replaced; `unreadable`: it exists but cannot
// be opened or read (permissions, I/O), so it is left as it is; `foreign`: a folder, or a file that
// is not a progress file (someone's script, a document), left alone too. Only `read` can be damaged.
enum class ReadState { missing, read, failed, unreadable, special, foreign };

struct ReadResult {
    ReadState state;
    std::string bytes;
    std::string why;  // when not read
};

// What stands at a name, for the log line; "" for a regular file or a folder.
std::string special_kind(mode_t mode) {
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return {};
}

// A damaged save still begins with the magic (or is empty, or a cut-short piece of it); anything
// else at the store's name was never written by it.
bool reads_as_ours(std::string_view bytes) {
    const size_t n = std::min(bytes.size(), sizeof kMagic);
    return bytes.substr(0, n) == std::string_view(kMagic, n);
}

ReadResult read_whole(const std::string& path) {
    // Looked at before it is opened: opening a FIFO waits for a writer, a socket cannot be opened.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !special_kind(st.st_mode).empty())
        return {ReadState::special, {}, "not a regular file (" + special_kind(st.st_mode) + ")"};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a component of the path is a file, so this file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return {ReadState::missing, {}, {}};
        return {ReadState::unreadable, {}, "cannot open (" + errno_text(errno) + ")"};
    }
    ReadResult r{ReadState::read, {}, {}};
    if (::fstat(fd, &st) != 0) {
        r = {ReadState::unreadable, {}, "cannot read (" + errno_text(errno) + ")"};
    } else if (!special_kind(st.st_mode).empty()) {  // swapped in since the look
        r = {ReadState::special, {}, "not a regular file (" + special_kind(st.st_mode) + ")"};
    } else if (S_ISDIR(st.st_mode)) {
        r = {ReadState::foreign, {}, "a folder, not a progress file"};
    } else if (!S_ISREG(st.st_mode)) {
        r = {ReadState::failed, {}, "not a regular file"};
    } else {
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r = {ReadState::unreadable, {}, "cannot read (" + errno_text(errno) + ")"};
                break;
            }
            if (n == 0) break;
            r.bytes.append(buf, size_t(n));
            if (r.bytes.size() > kMaxFileSize) {
                r = {ReadState::failed, {}, "too large"};
                break;
            }
        }
    }
    ::close(fd);
    if (r.state == ReadState::read && !reads_as_ours(r.bytes))
        r = {ReadState::foreign, {}, "not a progress file"};
    return r;
}

// The file a chain of links at `path` ends at (the path itself when it is no link). A synced copy
// is often a link; writing through it keeps it one.
std::string resolve_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) return path;
        target.resize(size_t(n));
        if (target[0] != '/') {
            const size_t slash = path.find_last_of('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    return path;  // a loop: opening it fails, and that is reported as any unreadable save
}

// rename() that fails with EEXIST instead of replacing `to`.
bool rename_noreplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // No atomic form here: check first (only this game writes in the folder).
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves a damaged file to `<file>.damaged-<unix time>-<n>`, never over an earlier one. Returns the
// clause for the log line.
std::string keep_aside(const std::string& file) {
    std::string stem = file + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-";
    for (int n = 1; n <= 1000; ++n) {
        std::string name = stem + std::to_string(n);
        if (rename_noreplace(file, name)) return "kept as " + base_name(name);
        if (errno != EEXIST) return "could not keep it aside (" + errno_text(errno) + ")";
    }
    return "could not keep it aside (no free name)";
}

// Temporary files of writes that were cut short (a crash, a kill) are never needed again.
void remove_stale_temps(const std::string& path) {
    std::string dir = dir_name(path);
    std::string prefix = base_name(path) + ".tmp-";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        struct stat st;
        // Only files this store could have made: a folder or a device of that name is left alone.
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0 &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

}  // namespace

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string FileStore::default_path(std::string* why) {
    std::string base = home_based_path("XDG_DATA_HOME", ".local/share", why);
    return base.empty() ? base : base + "/tiptoe/progress";
}

std::string FileStore::not_ours(const std::string& path) {
    const std::string target = resolve_links(path);
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "a folder, not a progress file";
    if (!S_ISREG(st.st_mode)) return {};  // a device or FIFO: load leaves it alone and says so
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    char head[sizeof kMagic];
    ssize_t n;
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0 || reads_as_ours(std::string_view(head, size_t(n)))) return {};
    return "not a progress file";
}

FileStore::FileStore(std::string path) : path_(std::move(path)) {
    assert(!path_.empty());
}

FileStore::~FileStore() {
    if (lock_fd_ >= 0) ::close(lock_fd_);  // closing releases the lock
}

std::string FileStore::notice() const {
    if (!writer()) return "Tiptoe is already open: progress from this window is not saved";
    return {};
}

void FileStore::take_lock() {
    if (lock_fd_ >= 0) return;
    std::string err;
    const std::string name = path_ + ".lock";
    if (!make_dirs(dir_name(path_), &err)) return;  // the first save reports the folder
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // No lock can be had (a read-only folder, something odd at the name): write unguarded, as
        // before locks; a second game is then not told apart.
        log_error("[store] " + name + ": cannot lock (" + errno_text(errno) + "), another game may write too");
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        log_error("[store] " + name + ": not a regular file, another game may write too");
        return;
    }
    // A lock of the process (not of the descriptor): the game has one store, and a second store on
    // the same file in one process (a test's later run) is the same writer.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int r;
    do r = ::fcntl(fd, F_SETLK, &whole);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        lock_fd_ = fd;
        locked_out_ = false;
        return;
    }
    const int e = errno;
    ::close(fd);
    if (e == EACCES || e == EAGAIN) {
        locked_out_ = true;
        log_error("[store] " + path_ + ": another game holds it, so progress from this one is not saved");
    } else {
        log_error("[store] " + name + ": cannot lock (" + errno_text(e) + "), another game may write too");
    }
}

std::string FileStore::serialize(const std::map<std::string, int32_t>& values) {
    std::string body;
    put_u32(body, uint32_t(values.size()));
    for (const auto& [key, value] : values) {
        assert(key.size() <= 0xFFFFFFFFu);
        put_u32(body, uint32_t(key.size()));
        body += key;
        put_u32(body, static_cast<uint32_t>(value));
    }
    assert(body.size() <= 0xFFFFFFFFu);
    std::string out(kMagic, sizeof kMagic);
    put_u32(out, kVersion);
    put_u32(out, uint32_t(body.size()));
    out += body;
    put_u32(out, crc32(body));
    return out;
}

std::optional<std::map<std::string, int32_t>> FileStore::parse(std::string_view bytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::map<std::string, int32_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty file");
    if (bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic).substr(0, bytes.size()))
        return fail("bad magic");
    if (bytes.size() < kHeaderSize)
        return fail("truncated header, " + std::to_string(bytes.size()) + " bytes");
    uint32_t version = get_u32(bytes, 4);
    if (version != kVersion) return fail("unknown version " + std::to_string(version));
    uint64_t expected = uint64_t(kHeaderSize) + get_u32(bytes, 8) + kTrailerSize;
    if (bytes.size() < expected)
        return fail("truncated, " + std::to_string(bytes.size()) + " of " + std::to_string(expected) +
                    " bytes");
    if (bytes.size() > expected)
        return fail("wrong length, " + std::to_string(bytes.size()) + " bytes where the header says " +
                    std::to_string(expected));
    std::string_view body = bytes.substr(kHeaderSize, size_t(expected) - kHeaderSize - kTrailerSize);
    if (crc32(body) != get_u32(bytes, size_t(expected) - kTrailerSize)) return fail("bad checksum");

    // The checksum matched, so what follows only fails for a file written wrongly, not one damaged.
    auto malformed = [&](const char* what) { return fail(std::string("malformed body, ") + what); };
    if (body.size() < 4) return malformed("no entry count");
    uint64_t count = get_u32(body, 0);
    size_t at = 4;
    if (count > (body.size() - at) / 8) return malformed("entry count beyond the body");
    std::map<std::string, int32_t> values;
    for (uint64_t i = 0; i < count; ++i) {
        if (body.size() - at < 4) return malformed("entry cut short");
        uint64_t key_len = get_u32(body, at);
        at += 4;
        if (key_len + 4 > body.size() - at) return malformed("key beyond the body");
        std::string key(body.substr(at, size_t(key_len)));
        at += size_t(key_len);
        int32_t value = static_cast<int32_t>(get_u32(body, at));
        at += 4;
        if (!values.emplace(std::move(key), value).second) return malformed("duplicate key");
    }
    if (at != body.size()) return malformed("bytes after the last entry");
    return values;
}

bool FileStore::load() {
    path_ = resolve_links(path_);
    take_lock();
    // Half-written temps are stale only once no running game holds the lock: they may be its own.
    if (lock_fd_ >= 0) remove_stale_temps(path_);
    refused_ = false;
    foreign_ = false;
    failed_tries_ = unreported_tries_ = 0;
    std::string why;

    ReadResult main = read_whole(path_);
    if (main.state == ReadState::read) {
        if (auto values = parse(main.bytes, &why)) {
            values_ = std::move(*values);
            dirty_ = false;
            main_good_ = true;
            return true;
        }
    } else {
        why = main.why;
    }
    main_good_ = false;
    // A save that is there but cannot be opened is not damaged: it stays, and so does its backup;
    // so does what is not a save at all.
    foreign_ = main.state == ReadState::foreign;
    const bool blocked = main.state == ReadState::unreadable || main.state == ReadState::special || foreign_;

    const std::string bak = backup_path();
    ReadResult backup = read_whole(bak);
    if (main.state == ReadState::missing && backup.state == ReadState::missing) {
        values_.clear();  // a fresh install
        dirty_ = false;
        return true;
    }

    std::string line = "[store] " + path_ + ": ";
    if (main.state == ReadState::missing)
        line += "missing";
    else if (blocked)
        line += why + ", left as it is";
    else
        line += "damaged (" + why + "), " + keep_aside(path_);

    std::optional<std::map<std::string, int32_t>> recovered;
    if (backup.state == ReadState::read) {
        recovered = parse(backup.bytes, &why);
    } else if (backup.state != ReadState::missing) {
        why = backup.why;
    }
    const bool backup_blocked = backup.state == ReadState::unreadable || backup.state == ReadState::special ||
                                backup.state == ReadState::foreign;
    if (recovered) {
        values_ = std::move(*recovered);
        // Write the main file back at the next flush, so two copies exist again.
        dirty_ = !blocked;
        line += "; using backup";
    } else {
        if (backup_blocked) line += "; backup " + why + ", left as it is";
        else if (backup.state != ReadState::missing) line += "; backup damaged (" + why + "), " + keep_aside(bak);
        values_.clear();
        dirty_ = false;
        line += "; using defaults";
    }
    if (blocked || backup_blocked) {
        refuse(line + "; progress is kept in memory only, not saved");
        return false;
    }
    log_error(line);
    return false;
}

void FileStore::refuse(const std::string& line) {
    refused_ = true;
    dirty_ = false;
    log_error(line);
}

bool FileStore::clear_the_way(const std::string& name, std::string& err) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return true;  // nothing there
    if (const std::string kind = special_kind(st.st_mode); !kind.empty()) {
        refuse("[store] " + name + ": not a regular file (" + kind + "), left as it is; progress is kept in memory only, not saved");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) return true;
    // A folder in the way would fail every save; it is kept, as a damaged file is, and the save goes on.
    std::string kept = keep_aside(name);
    if (kept.rfind("kept as ", 0) != 0) {
        err = "a folder stands at " + base_name(name) + " and " + kept;
        return false;
    }
    log_error("[store] " + name + ": a folder stood in the way, " + kept);
    return true;
}

void FileStore::report_failure(const std::string& err) {
    ++failed_tries_;
    if (failed_tries_ == 1) {
        log_error("[store] " + path_ + ": not saved (" + err + ")");
    } else if (clock_ - last_report_ >= 60) {
        log_error("[store] " + path_ + ": still not saved (" + err + "), " + std::to_string(unreported_tries_ + 1) +
                  " tries since the last report");
    } else {
        ++unreported_tries_;
        return;
    }
    last_report_ = clock_;
    unreported_tries_ = 0;
}

bool FileStore::write_out() {
    // Refused, or another game writes this store: the one line said so; the values live on in memory.
    if (refused_ || !writer()) return true;
    const std::string bytes = serialize(values_);
    const std::string dir = dir_name(path_);
    std::string tmp = path_ + ".tmp-XXXXXX";
    int fd = -1;
    std::string err;
    const std::string bak = backup_path();
    const std::string bak_tmp = path_ + ".tmp-bak";

    auto fail = [&]() {
        if (fd >= 0) ::close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        report_failure(err);
        return false;
    };

    // Nothing but regular files is ever replaced; folders at the backup's names are moved aside.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && !special_kind(st.st_mode).empty()) {
        refuse("[store] " + path_ + ": not a regular file (" + special_kind(st.st_mode) +
               "), left as it is; progress is kept in memory only, not saved");
        return true;
    }
    if (main_good_) {
        for (const std::string* name : {&bak, &bak_tmp}) {
            if (clear_the_way(*name, err)) continue;
            if (refused_) return true;
            tmp.clear();
            return fail();
        }
    }

    if (!make_dirs(dir, &err)) {
        tmp.clear();
        return fail();
    }
    fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = "create temporary file: " + errno_text(errno);
        tmp.clear();
        return fail();
    }
    if (!write_all(fd, bytes, &err)) return fail();
    // Synced before the rename, so the name never points at data that a power cut could lose.
    if (!fsync_retry(fd)) {
        err = "sync: " + errno_text(errno);
        return fail();
    }
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) {
        err = "close: " + errno_text(errno);
        return fail();
    }

    // The backup is a hard link to the current file, made under a temporary name and renamed over
    // the old backup. The main name then always holds a complete file (the old one until the
    // rename below swaps in the new one), and `.bak` is always a complete older one: a crash at
    // any step leaves the main file verifying. Renaming the old file to `.bak` first would leave
    // a moment with no main file at all, so that order is only the fallback for filesystems
    // without hard links (load then takes the backup, which is the last completed write).
    if (main_good_) {
        ::unlink(bak_tmp.c_str());
        if (::link(path_.c_str(), bak_tmp.c_str()) == 0) {
            bool ok = ::rename(bak_tmp.c_str(), bak.c_str()) == 0;
            int e = errno;
            // Still there when .bak already was this very file: rename() then does nothing.
            ::unlink(bak_tmp.c_str());
            if (!ok) {
                err = "keep backup: " + errno_text(e);
                return fail();
            }
        } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV ||
                   errno == EMLINK || errno == ENOSYS) {
            if (::rename(path_.c_str(), bak.c_str()) != 0 && errno != ENOENT) {
                err = "keep backup: " + errno_text(errno);
                return fail();
            }
        } else if (errno != ENOENT) {  // ENOENT: the file went away, so there is nothing to keep
            err = "keep backup: " + errno_text(errno);
            return fail();
        }
    }

    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        err = "rename: " + errno_text(errno);
        return fail();
    }
    tmp.clear();
    main_good_ = true;
    // Makes the rename itself durable; until then a power cut may bring back the old file.
    if (!sync_dir(dir, &err)) return fail();
    if (failed_tries_ > 0)
        log_error("[store] " + path_ + ": saved again after " + std::to_string(failed_tries_) + " failed tries");
    failed_tries_ = unreported_tries_ = 0;
    return true;
}

}  // namespace plat
