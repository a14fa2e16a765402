// The server's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace triovang {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = "sqlite:triovang-world.db";
    std::optional<std::string> site;
    std::string secretFile = "triovang-world.key";
    int submissionsPerMinute = 10;
    int threads = 64;
    bool help = false;
    // What was wrong, for a refused command line.
    std::string refusal;
};

ServerOptions readServerOptions(const std::vector<std::string>& arguments);

std::string serverUsage();

}  // namespace triovang
