/*
 * Decides whether PULSE_SERVER needs a value and, if so, sets it. The decision reads variables
 * through the lookup it is given and otherwise only the password entry and the pulse folders; the
 * last function alone changes the environment.
 */
#include "console/sdl/SoundServer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace triovang {
namespace {

namespace fs = std::filesystem;

// An empty HOME counts as unset, and the password entry is used instead.
std::optional<fs::path> homeFolder(const std::function<const char*(const char*)>& lookup) {
    if (const char* home = lookup("HOME"); home && *home) return fs::path(home);
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return fs::path(user->pw_dir);
    return std::nullopt;
}

// Where the library keeps its per-user folder: the configuration home, and the older place.
std::vector<fs::path> pulseFolders(const std::function<const char*(const char*)>& lookup) {
    std::vector<fs::path> folders;
    auto home = homeFolder(lookup);
    if (const char* config = lookup("XDG_CONFIG_HOME"); config && *config) {
        folders.push_back(fs::path(config) / "pulse");
    } else if (home) {
        folders.push_back(*home / ".config" / "pulse");
    }
    if (home) folders.push_back(*home / ".pulse");
    return folders;
}

bool liveRuntimeLink(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // is_directory follows the link, so a dead one does not count. The error it may leave is
        // overwritten by increment before the loop tests it.
        if (name.ends_with("-runtime") && fs::is_directory(entry->path(), error)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> soundServerSetting(
    const std::function<const char*(const char*)>& lookup) {
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR"}) {
        // Set but empty counts as set here, unlike HOME and XDG_CONFIG_HOME above.
        if (lookup(name) != nullptr) return std::nullopt;
    }
    for (const fs::path& folder : pulseFolders(lookup)) {
        if (liveRuntimeLink(folder)) return std::nullopt;
    }
    return std::string(systemSoundServer);
}

void keepSoundServerOutOfTemporaryFolder() {
    auto setting = soundServerSetting([](const char* name) { return std::getenv(name); });
    // The 0 keeps a value that is already there.
    if (setting) setenv("PULSE_SERVER", setting->c_str(), 0);
}

}  // namespace triovang
