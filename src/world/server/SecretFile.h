// The key that signs tickets, kept in a file that several servers may share: made with 32
// random bytes (64 hexadecimal digits) and mode 600 when it is not there yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace triovang {

// The key in the file, made first when missing. Throws with a message for the operator when
// the file cannot be read or made, or holds no key.
std::vector<std::uint8_t> loadOrMakeSecret(const std::string& path);

}  // namespace triovang
