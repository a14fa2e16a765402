// Base64url without padding (RFC 4648 section 5): how replays and tickets travel in JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace triovang {

std::string base64UrlEncode(const std::vector<std::uint8_t>& bytes);

// The bytes of a text in base64url, or nothing when it holds another character, padding,
// or a length that no whole number of bytes gives.
std::optional<std::vector<std::uint8_t>> base64UrlDecode(std::string_view text);

}  // namespace triovang
