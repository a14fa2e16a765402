// The score file's operations in a web page: the files of the page's file
// system, kept in the browser's storage. A flush returns once the storage
// holds what the folder holds (all of it, or on a failure what it held
// before), so a save is kept before the game goes on; storage that is
// unavailable or full fails the flush with an error code.
#pragma once

#include "scores/PosixFileLayer.h"

namespace triovang {

class BrowserFileLayer : public PosixFileLayer {
  public:
    ErrorCode flushToDisk(FileHandle file) override;
    ErrorCode flushDirectory(const std::string& directory) override;
};

// Opens the browser's storage as the working directory, with the delivered
// score file on a first visit.
void openScoreStorage();

}  // namespace triovang
