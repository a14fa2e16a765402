/*
 * Computes the HMAC-SHA-256 of the given bytes under the stored key, and throws when OpenSSL fails
 * or the length differs from a Signature's, so no partly filled signature is returned.
 */
#include "world/server/HmacSigner.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace triovang {

Signature HmacSigner::sign(std::span<const std::uint8_t> bytes) const {
    Signature signature{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), bytes.data(), bytes.size(),
              signature.data(), &length) ||
        length != signature.size())
        throw std::runtime_error("cannot sign a ticket");
    return signature;
}

}  // namespace triovang
