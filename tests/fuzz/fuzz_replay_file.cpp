// Reads any bytes as a replay file, as they come and with their last four bytes
// made the right check sum (so that the fuzzer gets past it): the reader stays
// within them and either refuses them with a fault or gives a replay that writes
// back to exactly the same bytes (one way to write each replay). A short replay
// is also played: the playback ends with a verdict, never a crash, a hang or an
// exception.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/ReplayFile.h"
#include "replay/ReplayCheck.h"

namespace {

using namespace triovang;

void check(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    ParsedReplay parsed = parseReplay(bytes);
    if (!parsed.replay) {
        if (!parsed.error) std::abort();
        return;
    }
    if (parsed.error) std::abort();
    std::vector<std::uint8_t> again = encodeReplay(*parsed.replay);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    // A game of a few minutes at most, so that a run stays quick.
    const auto& entries = parsed.replay->log.entries;
    if (entries.empty() || entries.back().tick < 20000) {
        ReplayVerdict verdict = playReplay(*parsed.replay);
        if (verdict.error && describe(verdict.error).empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(std::span(data, size));
    if (size >= 4) {
        std::vector<std::uint8_t> sealed(data, data + size);
        std::uint32_t crc = replayChecksum(std::span(sealed).first(size - 4));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        check(sealed);
    }
    return 0;
}
