// The store file reader: any bytes either verify or are refused with a reason, and whatever
// verifies writes back into bytes that read back equal. A second property runs the other way: the
// input taken as values survives a write and a read.
#include <cstdlib>
#include <string>

#include "backend/posix/store_file.h"

using plat::FileStore;

#define CHECK(cond)                \
    do {                           \
        if (!(cond)) std::abort(); \
    } while (0)

namespace {

// Reads entries off the front of the input: a length byte, that many key bytes, four value bytes.
std::map<std::string, int32_t> as_values(std::string_view in) {
    std::map<std::string, int32_t> values;
    size_t at = 0;
    while (at < in.size()) {
        size_t len = static_cast<unsigned char>(in[at++]) % 64;
        std::string key(in.substr(at, len));
        at += key.size();
        uint32_t v = 0;
        for (int i = 0; i < 4 && at < in.size(); ++i) v |= uint32_t(static_cast<unsigned char>(in[at++])) << (8 * i);
        values[key] = static_cast<int32_t>(v);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto values = FileStore::parse(bytes, &why)) {
        std::string again = FileStore::serialize(*values);
        auto back = FileStore::parse(again, nullptr);
        CHECK(back && *back == *values);
        CHECK(FileStore::serialize(*back) == again);
        // A verified file is one this format writes, entries aside: the same length.
        CHECK(again.size() == bytes.size());
    } else {
        CHECK(!why.empty());
    }

    auto values = as_values(bytes);
    auto back = FileStore::parse(FileStore::serialize(values), &why);
    CHECK(back && *back == values);
    return 0;
}
