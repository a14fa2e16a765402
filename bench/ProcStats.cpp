#include "ProcStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace triovang::bench {
namespace {

std::string procPath(pid_t pid, const char* leaf) {
    return "/proc/" + std::to_string(pid) + "/" + leaf;
}

}  // namespace

std::optional<double> cpuSecondsFromStat(pid_t pid) {
    std::ifstream file(procPath(pid, "stat"));
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name may hold blanks and parentheses: fields are counted after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    long utime = 0;
    long stime = 0;
    // After ')' come state (field 3) ... utime is field 14, stime field 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::stol(field);
        if (number == 15) stime = std::stol(field);
    }
    if (!fields) return std::nullopt;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<double> cpuSecondsFromSchedstat(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks(procPath(pid, "task"), error);
    if (error) return std::nullopt;
    long double nanoseconds = 0;
    bool any = false;
    for (const auto& task : tasks) {
        std::ifstream file(task.path() / "schedstat");
        long double onCpu = 0;
        if (file >> onCpu) {
            nanoseconds += onCpu;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return static_cast<double>(nanoseconds / 1e9L);
}

std::optional<long> voluntarySwitches(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks(procPath(pid, "task"), error);
    if (error) return std::nullopt;
    long switches = 0;
    bool any = false;
    constexpr std::string_view field = "voluntary_ctxt_switches:";
    for (const auto& task : tasks) {
        std::ifstream file(task.path() / "status");
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind(field, 0) == 0) {
                switches += std::stol(line.substr(field.size()));
                any = true;
            }
        }
    }
    if (!any) return std::nullopt;
    return switches;
}

int threadCount(pid_t pid) {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task(procPath(pid, "task"), error), end;
         !error && task != end; task.increment(error)) {
        ++count;
    }
    return count;
}

std::optional<long> peakResidentKb(pid_t pid) {
    std::ifstream file(procPath(pid, "status"));
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

}  // namespace triovang::bench
