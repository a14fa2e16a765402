// A test at a real sound server of its own (see PrivateSoundServer), as a player's
// game meets one: the fixture starts the server and makes the test process a client
// with no sound settings but those the test makes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/sdl/PrivateSoundServer.h"
#include "console/sdl/ScopedEnvironment.h"

namespace triovang::test {

class SoundServerTest : public ::testing::Test {
  protected:
    ScopedEnvironment environment;
    // Short, since the server's socket lies in it and a socket's path has at most 107 bytes.
    fs::path scratch = madeScratch();
    std::optional<PrivateSoundServer> server;

    static fs::path madeScratch() {
        std::string name = (fs::temp_directory_path() / "triovang-XXXXXX").string();
        return mkdtemp(name.data()) ? fs::path(name) : fs::path();
    }

    void TearDown() override {
        server.reset();
        fs::remove_all(scratch);
    }

    // A machine without the server skips the test and says why; CI, which installs both
    // servers and the session bus (scripts/install-deps.sh), must really run it.
    void startServer(ServerKind kind) {
        ASSERT_FALSE(scratch.empty());
        server.emplace(scratch / "server", kind);
        if (server->failure().empty()) return;
        const char* ci = std::getenv("CI");
        if (ci && *ci) {
            FAIL() << serverName(kind) << ": " << server->failure();
        }
        GTEST_SKIP() << serverName(kind) << ": " << server->failure();
    }

    // The test process as a player's game: its own home and temporary folder, and no
    // sound settings but those the test makes.
    void becomeClient() {
        fs::create_directories(scratch / "client" / "tmp");
        environment.set("HOME", (scratch / "client").string());
        environment.set("TMPDIR", (scratch / "client" / "tmp").string());
        for (const char* name :
             {"SDL_AUDIODRIVER", "PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG",
              "PULSE_LATENCY_MSEC", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            environment.unset(name);
        }
    }
};

}  // namespace triovang::test
