// Loads and saves a real score file through the POSIX store on the system's files,
// with any one call failing with a chosen code. The file is plain, behind an
// absolute or a relative link, or one of two names, with or without a hole and
// bytes behind the table, with a leftover of an earlier save beside it. After
// the save the file the path leads to holds the whole old contents or the whole
// new table with the old bytes behind record 6 (the new one whenever the save
// reports success), keeps its owner, group, mode and holes, the links stay, and
// no new name is left in either directory, nor any file open.
//
// Input: byte 0 the failing call (0 for none), byte 1 its code, byte 2 the kind
// of file, then the file's bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "errors/ErrorTrap.h"
#include "scores/ScoreRecord.h"
#include "scores/posix/PosixScoreStore.h"
#include "scores/posix/ScoreFileSupport.h"

namespace {

using namespace triovang;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::array<ErrorCode, 5> failureCodes = {
    errorCodes::mediaError, errorCodes::deviceIoError, errorCodes::accessDenied,
    errorCodes::writeProtected, errorCodes::otherFailure};
constexpr std::array<mode_t, 4> modes = {0644, 0600, 0640, 0604};
// Four pages, so that the hole is one on any file system.
constexpr std::size_t holeSize = 16 * 1024;

enum Kind : std::uint8_t { plain = 0, absoluteLink = 1, relativeLink = 2, hardLink = 3 };

// A directory for the whole run, under /dev/shm where it exists: the saves flush to disk
// thousands of times. It goes when the run ends.
class WorkRoot {
  public:
    WorkRoot() {
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "triovang-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~WorkRoot() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& workRoot() {
    static const WorkRoot root;
    return root.path();
}

void check(bool holds) {
    if (!holds) std::abort();
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    check(in.is_open());
    const std::streamoff size = in.tellg();
    check(size >= 0);
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    check(in.gcount() == size);
    return bytes;
}

void writeBytes(const fs::path& path, const Bytes& bytes, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) std::abort();
    }
    if (::chmod(path.c_str(), mode) != 0) std::abort();
}

std::set<std::string> names(const fs::path& directory) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        found.insert(entry.path().filename().string());
    }
    return found;
}

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) std::abort();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int failingCall = data[0] % 32;
    const ErrorCode failureCode = failureCodes[data[1] % failureCodes.size()];
    const auto kind = static_cast<Kind>(data[2] & 3);
    const bool withHole = (data[2] & 4) != 0;
    const bool withLeftover = (data[2] & 8) != 0;
    const mode_t mode = modes[(data[2] >> 4) % modes.size()];

    const fs::path play = workRoot() / "play";
    const fs::path elsewhere = workRoot() / "elders";
    fs::remove_all(play);
    fs::remove_all(elsewhere);
    fs::create_directory(play);
    fs::create_directory(elsewhere);
    const fs::path scorePath = play / "TRIOVANG.HS";
    const bool linked = kind == absoluteLink || kind == relativeLink;
    const fs::path target = linked ? elsewhere / "scores.dat" : scorePath;

    Bytes old(data + 3, data + size);
    if (withHole) {
        old.resize(old.size() + holeSize, 0);
        old.push_back('Z');
    }
    writeBytes(target, old, mode);
    if (withHole) {
        // The zeros as a hole: cut the file back and write the last byte behind it.
        if (::truncate(target.c_str(), static_cast<off_t>(old.size() - holeSize - 1)) != 0 ||
            ::truncate(target.c_str(), static_cast<off_t>(old.size())) != 0) {
            std::abort();
        }
        std::ofstream(target, std::ios::binary | std::ios::in)
                .seekp(static_cast<std::streamoff>(old.size() - 1))
            << 'Z';
    }
    if (kind == absoluteLink) fs::create_symlink(target, scorePath);
    if (kind == relativeLink) fs::create_symlink("../elders/scores.dat", scorePath);
    if (kind == hardLink) fs::create_hard_link(scorePath, play / "KOPIE.HS");
    const std::string leftoverName = target.filename().string() + ".Ab12Cd";
    if (withLeftover) {
        writeBytes(target.parent_path() / leftoverName, {1}, 0600);
        const timespec longAgo[2] = {{1, 0}, {1, 0}};
        ::utimensat(AT_FDCWD, (target.parent_path() / leftoverName).c_str(), longAgo, 0);
    }
    check(readBytes(target) == old);
    const struct stat before = statusOf(target);
    const std::set<std::string> playNames = names(play);
    const std::set<std::string> elsewhereNames = names(elsewhere);

    test::FaultyFileSystem layer;
    if (failingCall != 0) layer.failures[failingCall] = failureCode;
    test::DirectoryScores scores;
    scores.directory = play.string();
    ErrorState errors;
    loadScores(layer, scores, errors);
    bool saved = false;
    if (scores.scoreFileStatus != 0) {
        // Only the existence test decides the load's status.
        check(failingCall <= 2 && scores.scoreFileStatus == failureCode);
    } else {
        scores.table.place(6).score ^= 1;
        saveScores(layer, scores, errors);
        saved = true;
    }

    // Every file the load and the save opened is closed again.
    check(layer.openFiles().empty());

    const Bytes now = readBytes(target);
    const Bytes expected = saved ? test::savedFileBytes(scores.table, old) : old;
    check(now == old || now == expected);
    if (saved && errors.lastError == 0) check(now == expected);
    const struct stat after = statusOf(target);
    check(S_ISREG(after.st_mode));
    check((after.st_mode & 07777) == mode);
    check(after.st_uid == before.st_uid && after.st_gid == before.st_gid);
    check(after.st_blocks <= std::max<blkcnt_t>(before.st_blocks, 8) + 8);
    if (linked) check(fs::is_symlink(scorePath) && fs::equivalent(scorePath, target));
    if (kind == hardLink) check(fs::equivalent(play / "KOPIE.HS", target));
    // Nothing new in either directory; only the old leftover may have gone.
    for (const auto& [directory, namesBefore] :
         {std::pair{play, playNames}, std::pair{elsewhere, elsewhereNames}}) {
        std::set<std::string> namesAfter = names(directory);
        std::set<std::string> gone;
        std::set_difference(namesBefore.begin(), namesBefore.end(), namesAfter.begin(),
                            namesAfter.end(), std::inserter(gone, gone.end()));
        check(std::includes(namesBefore.begin(), namesBefore.end(), namesAfter.begin(),
                            namesAfter.end()));
        check(gone.empty() || gone == std::set<std::string>{leftoverName});
    }
    return 0;
}
