/*
 * Builds the environment list for a benchmarked program: fixed terminal, locale and search path,
 * variable home.
 */
#include "Runs.h"

namespace triovang::bench {

std::vector<std::string> benchEnvironment(const std::filesystem::path& home) {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + home.string(),
            "PATH=/usr/local/bin:/usr/bin:/bin:/usr/games"};
}

}  // namespace triovang::bench
