#include "scores/posix/PosixScoreStore.h"

#include <utility>
#include <vector>

#include "scores/ScoreRecord.h"
#include "scores/posix/FilePath.h"
#include "scores/posix/OpenFile.h"

namespace triovang {
namespace {

constexpr const char* temporaryNameSeparator = ".";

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
    explicit Save(FileSystem& layer) : files(layer), scoreFile(layer), temporary(layer) {}
    FileSystem& files;
    OpenFile scoreFile;
    TemporaryFile temporary;
    FileStatus status;
    // The file the path leads to through its links: the new file takes its place.
    std::string target;
    // Atomic replacement is impossible, so the records are written over the old ones.
    bool inPlace = false;
    bool replaced = false;

    std::string targetDirectory() const { return parentDirectory(target); }
    std::string temporaryPrefix() const { return fileName(target) + temporaryNameSeparator; }
};

// Another name of the same file would keep the old table after a replacement.
bool hasOtherNames(const Save& save) {
    return save.status.linkCount > 1;
}

// The disk or the player's quota has no room for a new file, while the old one's blocks can
// still take the records: the save goes in place.
ErrorCode inPlaceIfNoRoom(Save& save, ErrorCode code) {
    if (code != errorCodes::mediaError) return code;
    save.temporary.discard();
    save.inPlace = true;
    return errorCodes::none;
}

// Beside the target, so that it can take its place in one step; where no file may be
// created there, the save goes in place.
ErrorCode createTemporary(Save& save, bool named) {
    ErrorCode code = save.temporary.create(save.targetDirectory(), save.temporaryPrefix(), named);
    if (code != errorCodes::accessDenied) return inPlaceIfNoRoom(save, code);
    save.inPlace = true;
    return errorCodes::none;
}

// A file that would change hands or group is not put in place of the old one.
ErrorCode keepOwnerAndMode(Save& save) {
    OpenFile& file = save.temporary.file();
    ErrorCode code = ifOpen(file, [&] { return file.keepOwnerAndMode(save.status); });
    if (code != errorCodes::accessDenied) return code;
    save.temporary.discard();
    save.inPlace = true;
    return errorCodes::none;
}

// The bytes behind record 6 survive the save, copied in bounded pieces.
ErrorCode copyTail(Save& save) {
    OpenFile& file = save.temporary.file();
    return ifOpen(file, [&] { return file.copyTailFrom(save.scoreFile, scoreFileSize); });
}

// The new file with the new records and the old tail, on the disk.
void writeTemporary(Save& save, const std::vector<std::uint8_t>& records, ErrorState& errors,
                    bool named) {
    OpenFile& temporary = save.temporary.file();
    runStep(errors, [&] { return createTemporary(save, named); });
    runStep(errors, [&] { return keepOwnerAndMode(save); });
    runStep(errors, [&] {
        return inPlaceIfNoRoom(save,
                               ifOpen(temporary, [&] { return temporary.writeAll(records); }));
    });
    runStep(errors, [&] { return inPlaceIfNoRoom(save, copyTail(save)); });
    runStep(errors, [&] {
        return inPlaceIfNoRoom(save, ifOpen(temporary, [&] { return temporary.flushToDisk(); }));
    });
}

// Without /proc and without the privilege to link it directly, a file made without a name
// cannot get one on older kernels.
bool cannotBeNamed(ErrorCode code) {
    return code == errorCodes::fileNotFound || code == errorCodes::accessDenied;
}

// A name only now that the data are on the disk, so a save cut short leaves nothing behind;
// where the system cannot name the file, the new file is written again under a name.
void nameTemporary(Save& save, const std::vector<std::uint8_t>& records, ErrorState& errors) {
    if (save.inPlace || errors.lastError != errorCodes::none) return;
    const bool unnamed = !save.temporary.hasName();
    ErrorCode code = inPlaceIfNoRoom(
        save, save.temporary.name(save.targetDirectory() + "/" + save.temporaryPrefix()));
    if (unnamed && cannotBeNamed(code)) {
        save.temporary.discard();
        writeTemporary(save, records, errors, true);
        return;
    }
    recordError(errors, code);
}

ErrorCode replaceScoreFile(Save& save) {
    ErrorCode code = save.temporary.moveTo(save.target);
    save.replaced = code == errorCodes::none;
    return code;
}

ErrorCode removeLeftover(Save& save) {
    return save.temporary.hasName() ? save.temporary.remove() : errorCodes::none;
}

// The new table is in place once the rename succeeded; what follows cannot undo that, so
// its failures are no failure of the save.
void finishReplacedSave(Save& save) {
    save.files.flushDirectory(save.targetDirectory());
    save.files.removeLeftovers(save.targetDirectory(), save.temporaryPrefix());
    save.scoreFile.close();
}

// The plain rewrite of the six records in the open file, as far as it gets.
void saveInPlace(Save& save, const std::vector<std::uint8_t>& records, ErrorState& errors) {
    bool written = false;
    runStep(errors, [&] {
        ErrorCode code = save.scoreFile.writeAll(records);
        written = code == errorCodes::none;
        return code;
    });
    runStep(errors, [&] { return written ? save.scoreFile.flushToDisk() : errorCodes::none; });
    runStep(errors, [&] { return save.scoreFile.close(); });
}

// The six places as the locked file holds them now; bytes it does not have read as zeros.
ErrorCode readStoredTable(OpenFile& file, ScoreTable& table) {
    std::vector<std::uint8_t> bytes(scoreFileSize, 0);
    std::size_t bytesRead = 0;
    ErrorCode code = file.readAt(0, bytes, bytesRead);
    if (code == errorCodes::none) table = tableOfBytes(bytes);
    return code;
}

// The save: under the file's lock, the table it holds is read, merge makes the new table
// from it, and that table is written.
void saveMergedTable(FileSystem& files, const std::string& path, const TableMerge& merge,
                     ScoreTable& merged, ErrorState& errors) {
    Save save{files};
    save.target = path;
    ScoreTable table;

    errors.lastError = errorCodes::none;
    runStep(errors, [&] { return save.scoreFile.openLocked(path); });
    runStep(errors, [&] {
        return ifOpen(save.scoreFile, [&] { return save.scoreFile.status(save.status); });
    });
    runStep(errors, [&] {
        return ifOpen(save.scoreFile, [&] { return save.files.resolveLinks(path, save.target); });
    });
    runStep(errors, [&] {
        return ifOpen(save.scoreFile, [&] { return readStoredTable(save.scoreFile, table); });
    });
    // Nothing is written unless the file, its kind, its place and its table are known.
    if (errors.lastError != errorCodes::none) {
        runStep(errors, [&] { return save.scoreFile.close(); });
        return;
    }
    merge(table);
    merged = table;
    const std::vector<std::uint8_t> records = tableBytes(table);
    save.inPlace = hasOtherNames(save);
    if (!save.inPlace) writeTemporary(save, records, errors, false);
    nameTemporary(save, records, errors);
    if (save.inPlace) {
        saveInPlace(save, records, errors);
        return;
    }
    runStep(errors, [&] { return save.temporary.file().close(); });
    // Only a file written in full and on the disk takes the old one's place.
    const bool complete = errors.lastError == errorCodes::none && save.temporary.hasName();
    runStep(errors, [&] { return complete ? replaceScoreFile(save) : errorCodes::none; });
    if (save.replaced) {
        finishReplacedSave(save);
        return;
    }
    runStep(errors, [&] { return removeLeftover(save); });
    runStep(errors, [&] { return save.scoreFile.close(); });
}

}  // namespace

std::string scoreFilePath(const std::string& directory) {
    const std::string name(scoreFileName);
    return directory.empty() ? name : directory + "/" + name;
}

PosixScoreStore::PosixScoreStore(std::string directory)
    : files_(system_), directory_(std::move(directory)) {}

PosixScoreStore::PosixScoreStore(std::string directory, FileSystem& files)
    : files_(files), directory_(std::move(directory)) {}

ErrorCode PosixScoreStore::load(ScoreTable& table, ErrorState& errors) {
    const std::string path = scoreFilePath(directory_);
    OpenFile file{files_};

    errors.lastError = errorCodes::none;
    runStep(errors, [&] { return file.open(path, OpenMode::readOnly); });
    runStep(errors, [&] { return file.close(); });
    if (errors.lastError != errorCodes::none) return errors.lastError;
    runStep(errors, [&] { return openForRandomAccess(file, path); });
    for (int r = 1; r <= scorePlaces; ++r) {
        ScoreRecord record{};
        ErrorCode code = readRecord(file, r, record);
        recordError(errors, code);
        if (code == errorCodes::none) table.place(r) = placeOfRecord(record);
    }
    runStep(errors, [&] { return file.close(); });
    return errorCodes::none;
}

ErrorCode PosixScoreStore::saveMerged(const TableMerge& merge, ScoreTable& table,
                                      ErrorState& errors) {
    saveMergedTable(files_, scoreFilePath(directory_), merge, table, errors);
    return errors.lastError;
}

}  // namespace triovang
