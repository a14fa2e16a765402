// What signs tickets: a keyed hash over bytes, the same on every server that shares the key.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace triovang {

using Signature = std::array<std::uint8_t, 32>;

class Signer {
  public:
    virtual ~Signer() = default;
    virtual Signature sign(std::span<const std::uint8_t> bytes) const = 0;
};

}  // namespace triovang
