// The server's clock (the system's time of day) and randomness (the kernel's generator).
#pragma once

#include "world/WorldApi.h"

namespace triovang {

class SystemEnvironment : public WorldEnvironment {
  public:
    std::int64_t nowMs() override;
    void randomBytes(std::span<std::uint8_t> bytes) override;
};

// Fills bytes from the kernel's generator; throws when it cannot.
void fillRandom(std::span<std::uint8_t> bytes);

}  // namespace triovang
