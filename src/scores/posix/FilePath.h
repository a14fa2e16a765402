// The two halves of a file's path: the directory it lies in and its own name.
#pragma once

#include <string>

namespace triovang {

// "." for a bare name, "/" for a name at the root.
std::string parentDirectory(const std::string& path);
std::string fileName(const std::string& path);

}  // namespace triovang
