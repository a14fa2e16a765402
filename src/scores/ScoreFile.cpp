#include "scores/ScoreFile.h"

#include <vector>

#include "scores/OpenFile.h"
#include "scores/PosixFileLayer.h"
#include "scores/ScoreRecord.h"

namespace triovang {
namespace {

constexpr const char* scoreFileName = "TRIOVANG.HS";
constexpr const char* temporaryNameSeparator = ".";
constexpr const char* workingDirectory = ".";

FileLayer& layerOf(const ScoreState& scores, PosixFileLayer& system) {
    return scores.files != nullptr ? *scores.files : system;
}

std::string directoryOf(const ScoreState& scores) {
    return scores.directory.empty() ? workingDirectory : scores.directory;
}

// The load only reads, so a file that may not be written is read all the same.
ErrorCode openForRandomAccess(OpenFile& file, const std::string& path) {
    ErrorCode code = file.open(path, OpenMode::readWrite);
    if (code == errorCodes::writeProtected || code == errorCodes::accessDenied) {
        code = file.open(path, OpenMode::readOnly);
    }
    return code;
}

// Bytes behind the end of the file stay zero.
ErrorCode readRecord(OpenFile& file, int r, ScoreRecord& record) {
    record.fill(0);
    std::size_t bytesRead = 0;
    return file.readAt(recordOffset(r), record, bytesRead);
}

// Steps on a file whose opening or creation failed do nothing, so the code of that failure stays.
template <typename Step>
ErrorCode ifOpen(const OpenFile& file, Step step) {
    return file.isOpen() ? step() : errorCodes::none;
}

// What one save works on; whatever is still open or left over is cleaned up on the way out.
struct Save {
    explicit Save(FileLayer& layer) : files(layer), scoreFile(layer), temporary(layer) {}
    FileLayer& files;
    OpenFile scoreFile;
    TemporaryFile temporary;
    std::vector<std::uint8_t> contents;
    bool replaced = false;
};

// The bytes behind record 6 must survive the save.
ErrorCode readPresentContents(Save& save) {
    return ifOpen(save.scoreFile, [&] { return save.scoreFile.readAll(save.contents); });
}

// Beside the score file, so that it can take its place in one step.
ErrorCode createTemporary(Save& save, const std::string& path) {
    return ifOpen(save.scoreFile,
                  [&] { return save.temporary.create(path + temporaryNameSeparator); });
}

ErrorCode copyPermissions(Save& save) {
    OpenFile& file = save.temporary.file();
    return ifOpen(file, [&] { return file.copyPermissionsFrom(save.scoreFile); });
}

ErrorCode writeContents(Save& save) {
    OpenFile& file = save.temporary.file();
    return ifOpen(file, [&] { return file.writeAll(save.contents); });
}

ErrorCode flushTemporary(Save& save) {
    OpenFile& file = save.temporary.file();
    return ifOpen(file, [&] { return file.flushToDisk(); });
}

ErrorCode replaceScoreFile(Save& save, const std::string& path) {
    ErrorCode code = save.temporary.moveTo(path);
    save.replaced = code == errorCodes::none;
    return code;
}

ErrorCode removeLeftover(Save& save) {
    return save.temporary.exists() ? save.temporary.remove() : errorCodes::none;
}

}  // namespace

std::string scoreFilePath(const std::string& directory) {
    return directory.empty() ? scoreFileName : directory + "/" + scoreFileName;
}

void loadScores(ScoreState& scores, ErrorState& errors) {
    PosixFileLayer system;
    const std::string path = scoreFilePath(scores.directory);
    OpenFile file{layerOf(scores, system)};

    scores.scoreFileStatus = errorCodes::none;
    errors.lastError = errorCodes::none;
    runStep(errors, [&] { return file.open(path, OpenMode::readOnly); });
    runStep(errors, [&] { return file.close(); });
    if (errors.lastError != errorCodes::none) {
        scores.scoreFileStatus = errors.lastError;
        return;
    }
    runStep(errors, [&] { return openForRandomAccess(file, path); });
    for (int r = 1; r <= scorePlaces; ++r) {
        ScoreRecord record{};
        ErrorCode code = readRecord(file, r, record);
        recordError(errors, code);
        if (code == errorCodes::none) scores.table.place(r) = placeOfRecord(record);
    }
    runStep(errors, [&] { return file.close(); });
}

void saveScores(const ScoreState& scores, ErrorState& errors) {
    PosixFileLayer system;
    const std::string path = scoreFilePath(scores.directory);
    Save save{layerOf(scores, system)};

    errors.lastError = errorCodes::none;
    runStep(errors, [&] { return save.scoreFile.open(path, OpenMode::readWrite); });
    runStep(errors, [&] { return readPresentContents(save); });
    save.contents = savedFileBytes(scores.table, save.contents);
    runStep(errors, [&] { return createTemporary(save, path); });
    runStep(errors, [&] { return copyPermissions(save); });
    runStep(errors, [&] { return writeContents(save); });
    runStep(errors, [&] { return flushTemporary(save); });
    runStep(errors, [&] { return save.temporary.file().close(); });
    // Only a file written in full and on the disk takes the old one's place.
    const bool complete = errors.lastError == errorCodes::none && save.temporary.exists();
    runStep(errors, [&] { return complete ? replaceScoreFile(save, path) : errorCodes::none; });
    runStep(errors, [&] { return removeLeftover(save); });
    runStep(errors, [&] {
        return save.replaced ? save.files.flushDirectory(directoryOf(scores)) : errorCodes::none;
    });
    runStep(errors, [&] { return save.scoreFile.close(); });
}

}  // namespace triovang
