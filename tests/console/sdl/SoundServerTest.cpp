/*
 * Checks which sound server setting soundServerSetting derives from the environment and from links
 * under the home folder. Each ServerCase describes one machine: SetUp makes an empty scratch home,
 * the test body lays out the case's links and builds a map in place of the real environment, and
 * TearDown removes the scratch. The lookup passed in reads only that map, so the variables of the
 * machine running the test don't reach it through the lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/sdl/SoundServer.h"

namespace triovang {
namespace {

namespace fs = std::filesystem;

struct ServerCase {
    std::string name;
    std::map<std::string, std::string> environment;  // "{home}" stands for the scratch home
    std::vector<std::string> liveLinks;              // runtime links to a directory, under home
    std::vector<std::string> deadLinks;              // runtime links to nothing
    // True expects systemSoundServer as the setting; false expects no setting at all, so the
    // library's own choice is left alone.
    bool systemServerOnly;
};

class SoundServerCases : public ::testing::TestWithParam<ServerCase> {
  protected:
    // The process id keeps parallel runs apart and the test name keeps cases apart, so no case
    // finds another's links.
    fs::path scratch = fs::temp_directory_path() /
                       ("triovang-pulse-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(scratch / "home"); }
    void TearDown() override { fs::remove_all(scratch); }
};

// Replaces the first "{home}" only, 6 being the marker's length: with home /tmp/s/home,
// "{home}/conf" becomes "/tmp/s/home/conf". Text without the marker, such as "tcp:localhost",
// comes back unchanged.
std::string filled(std::string text, const fs::path& home) {
    if (auto at = text.find("{home}"); at != std::string::npos) text.replace(at, 6, home.string());
    return text;
}

TEST_P(SoundServerCases, PointsTheLibraryAtTheSystemServerOnlyWhereItWouldMakeADirectory) {
    const ServerCase& c = GetParam();
    const fs::path home = scratch / "home";
    fs::create_directories(scratch / "runtime");
    for (const auto& link : c.liveLinks) {
        fs::create_directories((home / link).parent_path());
        fs::create_directory_symlink(scratch / "runtime", home / link);
    }
    // The target scratch/gone is never created, and making a symlink doesn't need its target to
    // exist, so the link dangles.
    for (const auto& link : c.deadLinks) {
        fs::create_directories((home / link).parent_path());
        fs::create_directory_symlink(scratch / "gone", home / link);
    }
    std::map<std::string, std::string> environment{{"HOME", home.string()}};
    for (const auto& [name, value] : c.environment) environment[name] = filled(value, home);
    // Like getenv, the lookup gives null for a variable that is not set. The pointers it returns
    // point into the map, which must stay unchanged during the call.
    auto setting = soundServerSetting([&](const char* name) -> const char* {
        auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
    if (c.systemServerOnly) {
        EXPECT_EQ(setting, std::optional<std::string>(systemSoundServer));
    } else {
        EXPECT_EQ(setting, std::nullopt);
    }
}

const std::string machineLink = "3d1219c7c4c5404aaa1f6d2a48adfda4-runtime";

// The last argument turns each case's name into part of the test's name, so names must be unique
// and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Environments, SoundServerCases,
    ::testing::Values(
        ServerCase{"NoRuntimeDirectoryAndNoLink", {}, {}, {}, true},
        ServerCase{"ADeadLinkWouldBeReplacedByAFreshDirectory",
                   {},
                   {},
                   {".config/pulse/" + machineLink},
                   true},
        ServerCase{
            "ALiveLinkMayLeadToARunningServer", {}, {".config/pulse/" + machineLink}, {}, false},
        ServerCase{"ALiveLinkInTheOlderFolder", {}, {".pulse/" + machineLink}, {}, false},
        ServerCase{"ALiveLinkInTheConfigurationHome",
                   {{"XDG_CONFIG_HOME", "{home}/conf"}},
                   {"conf/pulse/" + machineLink},
                   {},
                   false},
        ServerCase{"TheConfigurationHomeReplacesTheDefaultFolder",
                   {{"XDG_CONFIG_HOME", "{home}/conf"}},
                   {".config/pulse/" + machineLink},
                   {},
                   true},
        ServerCase{"ARuntimeDirectory", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, {}, false},
        ServerCase{"AnExplicitRuntimePath", {{"PULSE_RUNTIME_PATH", "{home}/rt"}}, {}, {}, false},
        ServerCase{"AServerNamedByTheUser", {{"PULSE_SERVER", "tcp:localhost"}}, {}, {}, false}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace triovang
