// The player's replays in the operating system's files: every finished game as a
// file of its own in a folder (replays/ beside the score file), written whole
// under a temporary name and then given its own, and the folder pruned to the
// games that KeptReplays keeps. A replay that cannot be kept is let go quietly:
// it never stands in the way of the game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/ReplayFault.h"
#include "game/ReplayShelf.h"

namespace triovang {

class ReplayFolder : public ReplayShelf {
  public:
    explicit ReplayFolder(std::string directory = "replays") : directory_(std::move(directory)) {}
    void keep(ReplayFile replay, const ScoreTable& table) override;
    // The file the last keep wrote, empty when it wrote none.
    const std::string& lastKept() const { return lastKept_; }

  private:
    std::string directory_;
    std::string lastKept_;
};

struct ReadReplay {
    std::vector<std::uint8_t> bytes;
    ReplayError error;  // unreadable, or tooLarge (read no further than that)
};

ReadReplay readReplayFile(const std::string& path);

}  // namespace triovang
