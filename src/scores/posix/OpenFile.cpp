/*
 * Ties each file handle to one owning object, which passes steps on to the FileSystem only while
 * it holds a handle. TemporaryFile adds the file's path, where an empty path means that there is
 * no name to remove. Its steps run in order: create, fill through file(), name, then moveTo.
 */
#include "scores/posix/OpenFile.h"

#include <utility>

namespace triovang {

ErrorCode OpenFile::open(const std::string& path, OpenMode mode) {
    // The old file, and any lock held with it, is let go even if the new open then fails.
    close();
    FileHandle handle = noFile;
    ErrorCode code = files_.open(path, mode, handle);
    // The handle is taken over only on success, so after a failure isOpen() is false.
    if (code == errorCodes::none) handle_ = handle;
    return code;
}

ErrorCode OpenFile::openLocked(const std::string& path) {
    close();
    FileHandle handle = noFile;
    ErrorCode code = files_.openLocked(path, handle);
    if (code == errorCodes::none) handle_ = handle;
    return code;
}

ErrorCode OpenFile::createTemporary(const std::string& directory, const std::string& namePrefix,
                                    bool named, std::string& path) {
    close();
    FileHandle handle = noFile;
    std::string created;
    ErrorCode code = named ? files_.createNamedTemporary(directory, namePrefix, handle, created)
                           : files_.createTemporary(directory, namePrefix, handle, created);
    if (code != errorCodes::none) return code;
    handle_ = handle;
    // Set only on success; it is empty for a file made without a name.
    path = created;
    return code;
}

ErrorCode OpenFile::close() {
    if (!isOpen()) return errorCodes::none;
    // The handle is forgotten before the call, so a close that fails is not tried again by the
    // destructor.
    return files_.close(std::exchange(handle_, noFile));
}

ErrorCode OpenFile::status(FileStatus& status) {
    return isOpen() ? files_.status(handle_, status) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                           std::size_t& bytesRead) {
    bytesRead = 0;
    return isOpen() ? files_.readAt(handle_, offset, buffer, bytesRead) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::linkTemporary(const std::string& pathPrefix, std::string& path) {
    return isOpen() ? files_.linkTemporary(handle_, pathPrefix, path) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::keepOwnerAndMode(const FileStatus& of) {
    return isOpen() ? files_.keepOwnerAndMode(handle_, of) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::writeAll(std::span<const std::uint8_t> bytes) {
    return isOpen() ? files_.writeAll(handle_, bytes) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::copyTailFrom(const OpenFile& source, std::uint64_t offset) {
    if (!isOpen() || !source.isOpen()) return errorCodes::fileNotOpen;
    return files_.copyTail(source.handle_, handle_, offset);
}

ErrorCode OpenFile::flushToDisk() {
    return isOpen() ? files_.flushToDisk(handle_) : errorCodes::fileNotOpen;
}

ErrorCode TemporaryFile::name(const std::string& pathPrefix) {
    // linkTemporary fills path_, which is what makes hasName() true from here on.
    return hasName() ? errorCodes::none : file_.linkTemporary(pathPrefix, path_);
}

ErrorCode TemporaryFile::moveTo(const std::string& target) {
    ErrorCode code = files_.replace(path_, target);
    // Once path_ is empty, discard leaves the moved file alone; after a failure it stays set, so
    // discard still removes the temporary file.
    if (code == errorCodes::none) path_.clear();
    return code;
}

ErrorCode TemporaryFile::remove() {
    ErrorCode code = files_.remove(path_);
    if (code == errorCodes::none) path_.clear();
    return code;
}

void TemporaryFile::discard() {
    file_.close();
    // Errors are dropped, since the destructor has nobody to tell; emptying path_ makes a second
    // discard do nothing.
    if (hasName()) files_.remove(std::exchange(path_, std::string()));
}

}  // namespace triovang
