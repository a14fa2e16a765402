/*
 * Hands back a key as raw bytes from a file of hexadecimal digits, creating that file first when
 * the path does not exist. A path that is there must grant nothing to group or others. In both
 * cases the key is then read back from the file, so the caller gets what the file holds and not
 * what this process may have generated a moment before.
 */
#include "world/server/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "world/server/SystemEnvironment.h"

namespace triovang {
namespace {

std::runtime_error failure(const std::string& path, const std::string& what) {
    return std::runtime_error("secret file " + path + ": " + what);
}

// Writes a new key under a name of its own and links it in, so that two servers starting at
// once on a new file agree on one key and neither reads a half-written one.
void makeSecret(const std::string& path) {
    std::array<std::uint8_t, 32> key{};
    fillRandom(key);
    std::string text;
    constexpr char digits[] = "0123456789abcdef";
    for (std::uint8_t byte : key) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    text += '\n';
    // The process id keeps two servers on one machine from sharing a temporary name, and O_EXCL
    // makes open fail rather than write into a file that is already there.
    std::string temporary = path + ".new." + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw failure(path, std::strerror(errno));
    bool written =
        write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno before it is reported.
    int error = errno;
    close(fd);
    if (!written) {
        unlink(temporary.c_str());
        throw failure(path, std::strerror(error));
    }
    // Unlike rename, link never replaces an existing path. The slower of two servers gets EEXIST,
    // drops its own key and goes on to read the other's.
    int linked = link(temporary.c_str(), path.c_str());
    error = errno;
    unlink(temporary.c_str());
    if (linked != 0 && error != EEXIST) throw failure(path, std::strerror(error));
}

}  // namespace

std::vector<std::uint8_t> loadOrMakeSecret(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) throw failure(path, std::strerror(errno));
        makeSecret(path);
    } else if ((info.st_mode & 077) != 0) {
        throw failure(path, "others may read it; make it mode 600");
    }
    std::ifstream file(path);
    if (!file) throw failure(path, "cannot be read");
    std::string text;
    // Reading stops at white space, so the newline that makeSecret adds is not counted as a digit.
    file >> text;
    if (text.size() < 32 || text.size() % 2 != 0 || text.size() > 256)
        throw failure(path, "holds no key of 32 to 128 bytes in hexadecimal");
    std::vector<std::uint8_t> key;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (char c : text.substr(i, 2)) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) throw failure(path, "holds a character that is not hexadecimal");
            // The high digit comes first, as makeSecret wrote it: "a3" gives 10, then 10 * 16 + 3
            // = 163.
            value = value * 16 + digit;
        }
        key.push_back(static_cast<std::uint8_t>(value));
    }
    return key;
}

}  // namespace triovang
