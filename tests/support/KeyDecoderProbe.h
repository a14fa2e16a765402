// What the tests see of the key decoder's inside: the bytes it holds for an
// unfinished key (a long unit is skipped without holding it).
#pragma once

#include <cstddef>

#include "console/KeyDecoder.h"

namespace triovang {

struct KeyDecoderProbe {
    static std::size_t heldBytes(const KeyDecoder& decoder) { return decoder.held_.bytes.size(); }
};

}  // namespace triovang
