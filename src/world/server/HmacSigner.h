// Tickets signed with HMAC-SHA-256 under the server's secret key.
#pragma once

#include <vector>

#include "world/Signer.h"

namespace triovang {

class HmacSigner : public Signer {
  public:
    explicit HmacSigner(std::vector<std::uint8_t> key) : key_(std::move(key)) {}
    Signature sign(std::span<const std::uint8_t> bytes) const override;

  private:
    std::vector<std::uint8_t> key_;
};

}  // namespace triovang
