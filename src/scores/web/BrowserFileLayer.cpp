/*
 * Keeps the whole content of each open file in memory and goes to the page only to read an entry
 * on opening, to store one, and to take or release the lock. Handles lead to entries in open_;
 * reads and writes work on an entry's bytes, and its changed flag tells flush and close whether
 * there is anything to store. A new file passes through createTemporary, writes, linkTemporary and
 * replace: linking puts the same bytes in named_, where replace finds them by path. The
 * asynchronous page calls suspend the C++ code until their promise settles.
 */
#include "scores/web/BrowserFileLayer.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "scores/FilePath.h"
#include "scores/web/StorageAnswers.h"

// The page's storage code (web/scores.js) is handed to the module as Module.page.scores.
// Names travel as UTF-8 bytes with their length.

// clang-format off
EM_ASYNC_JS(void, triovang_open_scores, (), { await Module.page.scores.open(); });
// Answers the file's length, or a storage answer negated, so that 0 can stand for an empty file.
// The bytes come separately, through triovang_take_read, because the caller can only make room for
// them once it knows the length.
EM_ASYNC_JS(int, triovang_read_stored, (const char* name, int nameLength), {
    const text = new TextDecoder().decode(HEAPU8.slice(name, name + nameLength));
    return await Module.page.scores.read(text);
});
EM_JS(void, triovang_take_read, (void* into), { HEAPU8.set(Module.page.scores.takeRead(), into); });
// slice copies the name and the bytes out of the module's memory before the wait, so the page
// stores what the file held at the call, even if that memory changes or grows meanwhile.
EM_ASYNC_JS(int, triovang_store, (const char* name, int nameLength, const void* bytes, int length), {
    const text = new TextDecoder().decode(HEAPU8.slice(name, name + nameLength));
    return await Module.page.scores.store(text, HEAPU8.slice(bytes, bytes + length));
});
EM_ASYNC_JS(int, triovang_lock_scores, (int milliseconds), {
    return await Module.page.scores.lock(milliseconds);
});
EM_JS(void, triovang_unlock_scores, (), { Module.page.scores.unlock(); });
// clang-format on

namespace triovang {
namespace {

constexpr std::uint32_t storedMode = 0600;

ErrorCode errorCodeOfAnswer(int answer) {
    switch (answer) {
        case storageAnswers::done:
            return errorCodes::none;
        case storageAnswers::missing:
            return errorCodes::fileNotFound;
        case storageAnswers::full:
            return errorCodes::mediaError;
        case storageAnswers::busy:
            return lockWaitCode;
        // Takes in unavailable and any number not listed above, so an unknown answer counts as a
        // failure too.
        default:
            return errorCodes::driveNotReady;
    }
}

// The stored bytes of name, read now: another tab may have changed them.
ErrorCode readStored(const std::string& name, std::vector<std::uint8_t>& bytes) {
    const int length = triovang_read_stored(name.data(), static_cast<int>(name.size()));
    // A negative length is a negated answer: -3 becomes 3, missing, and so fileNotFound. No bytes
    // are fetched then, and the caller's vector stays as it was.
    if (length < 0) return errorCodeOfAnswer(-length);
    bytes.assign(static_cast<std::size_t>(length), 0);
    triovang_take_read(bytes.data());
    return errorCodes::none;
}

ErrorCode store(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return errorCodeOfAnswer(triovang_store(name.data(), static_cast<int>(name.size()),
                                            bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace

// The pointer stays good while other files are opened or closed, since a map's nodes do not move;
// closing this file ends it.
BrowserFileLayer::OpenEntry* BrowserFileLayer::find(FileHandle file) {
    auto entry = open_.find(file);
    return entry == open_.end() ? nullptr : &entry->second;
}

FileHandle BrowserFileLayer::add(OpenEntry entry) {
    const FileHandle file = nextHandle_++;
    open_.emplace(file, std::move(entry));
    return file;
}

// As on a disk, what was written to a stored file is kept once it is flushed or closed.
ErrorCode BrowserFileLayer::storeChanges(OpenEntry& entry) {
    // A new file has no stored name, even after linkTemporary, so flushing or closing it succeeds
    // without storing; its bytes reach the storage through replace.
    if (!entry.changed || entry.storedName.empty()) return errorCodes::none;
    ErrorCode code = store(entry.storedName, *entry.bytes);
    // After a failure the flag stays set, so a later flush or close tries again.
    if (code == errorCodes::none) entry.changed = false;
    return code;
}

ErrorCode BrowserFileLayer::open(const std::string& path, OpenMode, FileHandle& file) {
    file = noFile;
    auto bytes = std::make_shared<Bytes>();
    // The key in the storage is fileName(path), here as in replace, so a file that was replaced is
    // found again under the same path.
    ErrorCode code = readStored(fileName(path), *bytes);
    if (code != errorCodes::none) return code;
    file = add(OpenEntry{fileName(path), std::move(bytes)});
    return errorCodes::none;
}

// The lock comes first: what is read under it is what the other tabs stored last.
ErrorCode BrowserFileLayer::openLocked(const std::string& path, FileHandle& file) {
    file = noFile;
    ErrorCode code = errorCodeOfAnswer(triovang_lock_scores(lockWaitMilliseconds));
    if (code != errorCodes::none) return code;
    code = open(path, OpenMode::readWrite, file);
    if (code != errorCodes::none) {
        // No handle came of this, so no close would ever release the lock; it has to go here.
        triovang_unlock_scores();
        return code;
    }
    open_.at(file).locked = true;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::close(FileHandle file) {
    OpenEntry* entry = find(file);
    if (entry == nullptr) return errorCodes::fileNotOpen;
    // Storing comes before unlocking, so the next tab to get the lock reads these changes. A
    // failed store still releases the lock and ends the handle; only the returned code tells of
    // it.
    ErrorCode code = storeChanges(*entry);
    if (entry->locked) triovang_unlock_scores();
    open_.erase(file);
    return code;
}

ErrorCode BrowserFileLayer::status(FileHandle file, FileStatus& status) {
    OpenEntry* entry = find(file);
    if (entry == nullptr) return errorCodes::fileNotOpen;
    status = FileStatus{};
    status.size = entry->bytes->size();
    status.mode = storedMode;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::readAt(FileHandle file, std::uint64_t offset,
                                   std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
    bytesRead = 0;
    OpenEntry* entry = find(file);
    if (entry == nullptr) return errorCodes::fileNotOpen;
    const Bytes& bytes = *entry->bytes;
    // Without this test the subtraction below would wrap round for an offset past the end. With
    // 100 bytes, offset 90 and a buffer of 16, 10 bytes are read; from offset 100 on none are, and
    // that is no error.
    if (offset >= bytes.size()) return errorCodes::none;
    bytesRead = std::min<std::size_t>(buffer.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytesRead, buffer.begin());
    return errorCodes::none;
}

// The storage has no links.
ErrorCode BrowserFileLayer::resolveLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::createTemporary(const std::string&, const std::string&,
                                            FileHandle& file, std::string& path) {
    path.clear();
    file = add(OpenEntry{std::string(), std::make_shared<Bytes>()});
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::createNamedTemporary(const std::string& directory,
                                                 const std::string& namePrefix, FileHandle& file,
                                                 std::string& path) {
    createTemporary(directory, namePrefix, file, path);
    return linkTemporary(file, directory + "/" + namePrefix, path);
}

ErrorCode BrowserFileLayer::linkTemporary(FileHandle file, const std::string& pathPrefix,
                                          std::string& path) {
    OpenEntry* entry = find(file);
    if (entry == nullptr) return errorCodes::fileNotOpen;
    path = pathPrefix + std::to_string(++nextName_);
    // The name and the handle share one set of bytes: what is written through the handle later
    // shows under the name too, and closing the handle does not lose it.
    named_[path] = entry->bytes;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::keepOwnerAndMode(FileHandle file, const FileStatus&) {
    return find(file) != nullptr ? errorCodes::none : errorCodes::fileNotOpen;
}

ErrorCode BrowserFileLayer::writeAll(FileHandle file, std::span<const std::uint8_t> bytes) {
    OpenEntry* entry = find(file);
    if (entry == nullptr) return errorCodes::fileNotOpen;
    Bytes& content = *entry->bytes;
    // Writing starts at byte 0 and never shortens the file: 40 bytes written over 100 replace the
    // first 40 and keep the other 60.
    if (content.size() < bytes.size()) content.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), content.begin());
    entry->changed = true;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::copyTail(FileHandle from, FileHandle to, std::uint64_t offset) {
    OpenEntry* source = find(from);
    OpenEntry* target = find(to);
    if (source == nullptr || target == nullptr) return errorCodes::fileNotOpen;
    const Bytes& tail = *source->bytes;
    if (tail.size() <= offset) return errorCodes::none;
    Bytes& content = *target->bytes;
    // tail is the whole source, so the target gets the source's full length and the offset is the
    // same in both. With offset 128 and a source of 200 bytes, bytes 128..199 are copied and the
    // target's first 128 stay.
    content.resize(tail.size());
    std::copy(tail.begin() + static_cast<std::ptrdiff_t>(offset), tail.end(),
              content.begin() + static_cast<std::ptrdiff_t>(offset));
    target->changed = true;
    return errorCodes::none;
}

ErrorCode BrowserFileLayer::flushToDisk(FileHandle file) {
    OpenEntry* entry = find(file);
    return entry != nullptr ? storeChanges(*entry) : errorCodes::fileNotOpen;
}

// The one step that stores a new file: under the name of the one it replaces.
ErrorCode BrowserFileLayer::replace(const std::string& from, const std::string& to) {
    auto named = named_.find(from);
    if (named == named_.end()) return errorCodes::fileNotFound;
    ErrorCode code = store(fileName(to), *named->second);
    // The name goes only once the bytes are stored; after a failure the caller can still try again
    // or remove it.
    if (code == errorCodes::none) named_.erase(named);
    return code;
}

ErrorCode BrowserFileLayer::remove(const std::string& path) {
    // Looks only among the named new files: a path known just to the storage gives fileNotFound,
    // and its entry stays.
    return named_.erase(path) != 0 ? errorCodes::none : errorCodes::fileNotFound;
}

// New files never reach the storage, so a save cut short leaves nothing there.
ErrorCode BrowserFileLayer::removeLeftovers(const std::string&, const std::string&) {
    return errorCodes::none;
}

// The replacement stored the new file already.
ErrorCode BrowserFileLayer::flushDirectory(const std::string&) {
    return errorCodes::none;
}

void openScoreStorage() {
    triovang_open_scores();
}

}  // namespace triovang
