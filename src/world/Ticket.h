// A ticket: the right to send one game, and the state that game starts from, signed by the
// server so that no table of issued tickets is needed. Its text is base64url of a version
// byte, 16 random bytes (its identity), the 8-byte seed and the issue time in milliseconds
// since 1970 (both big-endian), then the 32-byte signature of all that.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/Signer.h"

namespace triovang {

struct Ticket {
    std::array<std::uint8_t, 16> id{};
    std::uint64_t seed = 0;
    std::int64_t issuedMs = 0;
};

std::string encodeTicket(const Ticket& ticket, const Signer& signer);

// The ticket a text holds, when it is well formed and its signature is the signer's.
std::optional<Ticket> decodeTicket(std::string_view text, const Signer& signer);

// The identity as 32 hexadecimal digits, as the database keeps it.
std::string ticketIdText(const Ticket& ticket);

// The seed as the API sends it: 16 hexadecimal digits.
std::string seedText(std::uint64_t seed);

}  // namespace triovang
