// Feeds any byte stream to the terminal key decoder, in chunks at rising
// times: every key it returns must be a one-character key or NUL and a scan
// code, and a pending sequence always settles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/KeyDecoder.h"

namespace {

void checkKey(const std::string& key) {
    bool ordinary = key.size() == 1 && key[0] != '\0';
    bool extended = key.size() == 2 && key[0] == '\0';
    if (!ordinary && !extended) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    triovang::KeyDecoder decoder;
    double now = 0;
    std::size_t i = 0;
    while (i < size) {
        // The first byte of each chunk gives its length and the pause before it.
        std::size_t length = (data[i] & 0x0F) + 1;
        now += (data[i] >> 4) * 0.004;
        ++i;
        std::string_view chunk(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
        i += chunk.size();
        if (auto key = decoder.expire(now)) checkKey(*key);
        for (const std::string& key : decoder.feed(chunk, now)) checkKey(key);
    }
    now += 1;
    if (auto key = decoder.expire(now)) checkKey(*key);
    if (decoder.deadline()) std::abort();
    return 0;
}
