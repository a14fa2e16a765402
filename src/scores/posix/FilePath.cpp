/*
 * Cuts a path's text at its last slash, without asking the file system: "/a/b" gives "/a" and "b".
 */
#include "scores/posix/FilePath.h"

namespace triovang {

std::string parentDirectory(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace triovang
