/*
 * Encodes the whole PNG in memory and opens the target only once that has worked, so bad input or
 * a failed encode leaves an existing picture as it was. After that a single string carries the
 * outcome: the first failure of open, write or close fills it, and an empty string at the end
 * means success. The encoder is compiled in here with internal linkage, so its functions cannot
 * clash with another copy in the program, and the warnings about those left uncalled are silenced
 * around its include.
 */
#include "backend/gl/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The sign tests come first because a negative size cast to size_t would turn into a huge
    // number. A 2x2 image must bring exactly 16 bytes; with both sides at least 1, the last-row
    // offset below stays inside the buffer.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log_error("[gl] write_png: " + std::to_string(rgba.size()) + " bytes do not make a " +
                  std::to_string(width) + "x" + std::to_string(height) + " RGBA image");
        return false;
    }
    // A negative stride from the last row writes the rows top-down without a copy.
    const int stride = width * 4;
    // For 4x3 pixels the stride is 16 and this points at byte 32; the encoder then steps back to
    // bytes 16 and 0.
    const uint8_t* top = rgba.data() + size_t(height - 1) * size_t(stride);
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(top, -stride, width, height, 4, &size);
    if (!png) {
        log_error("[gl] write_png: cannot encode " + path);
        return false;
    }
    // Every write and the close are checked: a full disk must not pass for a picture.
    std::string why;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) why = std::strerror(errno);
    // A write may take fewer bytes than asked, so each round goes on from what is already done. A
    // failed open skips the loop, an interrupted call is repeated with nothing counted, and a
    // write of zero bytes ends it as an error instead of spinning forever.
    for (int done = 0; fd >= 0 && why.empty() && done < size;) {
        const ssize_t n = ::write(fd, png + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = n < 0 ? std::strerror(errno) : "no progress";
        else done += int(n);
    }
    // The encoder allocated this buffer with malloc, and it is released here whether or not the
    // writing worked.
    std::free(png);
    if (fd >= 0) {
        struct stat st;
        // Asked while the descriptor is still open. Only a regular file is deleted after a
        // failure: a path such as /dev/full names a device, which must stay.
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // An earlier write error is kept, as it is nearer the cause than what close reports. An
        // interrupted close is not counted as a failure.
        if (::close(fd) != 0 && why.empty() && errno != EINTR) why = std::strerror(errno);
        if (!why.empty() && regular) ::unlink(path.c_str());  // no half picture left behind
    }
    if (!why.empty()) {
        log_error("[gl] write_png: cannot write " + path + " (" + why + ")");
        return false;
    }
    return true;
}

}  // namespace plat
