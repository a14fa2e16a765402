/*
 * Packs a ticket's claims into bytes, signs them and spells the result as text; decoding undoes
 * this and recomputes the signature before it fills a Ticket. Both directions depend on the same
 * byte layout, so a change to claimBytes must be matched in decodeTicket.
 */
#include "world/Ticket.h"

#include <vector>

#include "world/Base64Url.h"

namespace triovang {
namespace {

constexpr std::uint8_t ticketVersion = 1;
// 33 bytes: the version at 0, the id at 1 to 16, the seed at 17 to 24 and the issue time at 25 to
// 32.
constexpr std::size_t claimsLength = 1 + 16 + 8 + 8;

void putBigEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint64_t getBigEndian(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

std::vector<std::uint8_t> claimBytes(const Ticket& ticket) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(claimsLength + sizeof(Signature));
    bytes.push_back(ticketVersion);
    bytes.insert(bytes.end(), ticket.id.begin(), ticket.id.end());
    putBigEndian(bytes, ticket.seed);
    putBigEndian(bytes, static_cast<std::uint64_t>(ticket.issuedMs));
    return bytes;
}

std::string hex(const std::uint8_t* bytes, std::size_t length) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string encodeTicket(const Ticket& ticket, const Signer& signer) {
    std::vector<std::uint8_t> bytes = claimBytes(ticket);
    Signature signature = signer.sign(bytes);
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    return base64UrlEncode(bytes);
}

std::optional<Ticket> decodeTicket(std::string_view text, const Signer& signer) {
    // Bounds the decoding work; a real ticket is 33 + 32 = 65 bytes, so 87 characters.
    if (text.size() > 128) return std::nullopt;
    auto bytes = base64UrlDecode(text);
    if (!bytes || bytes->size() != claimsLength + sizeof(Signature) || (*bytes)[0] != ticketVersion)
        return std::nullopt;
    // Signs the claims alone, as encodeTicket did before it appended the signature. The size check
    // above makes this span and the reads below stay in range.
    Signature expected = signer.sign(std::span(bytes->data(), claimsLength));
    // Every byte compared, whatever the first difference, so the time tells nothing.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= expected[i] ^ (*bytes)[claimsLength + i];
    if (difference != 0) return std::nullopt;
    Ticket ticket;
    std::copy(bytes->begin() + 1, bytes->begin() + 17, ticket.id.begin());
    ticket.seed = getBigEndian(bytes->data() + 17);
    ticket.issuedMs = static_cast<std::int64_t>(getBigEndian(bytes->data() + 25));
    return ticket;
}

std::string ticketIdText(const Ticket& ticket) {
    return hex(ticket.id.data(), ticket.id.size());
}

std::string seedText(std::uint64_t seed) {
    std::uint8_t bytes[8];
    // Highest byte first, so leading zeros are kept and the text has 16 digits for any seed.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(seed >> (56 - 8 * i));
    return hex(bytes, 8);
}

}  // namespace triovang
