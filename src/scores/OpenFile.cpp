/*
 * Wraps the handles of a file layer in objects that release them on destruction. An OpenFile holds
 * a handle only after a successful open, and its steps test for that first. A TemporaryFile counts
 * as existing while its path is not empty; a successful move or removal clears the path, and
 * otherwise the destructor removes the file.
 */
#include "scores/OpenFile.h"

#include <utility>

namespace triovang {

ErrorCode OpenFile::open(const std::string& path, OpenMode mode) {
    // A handle still held would be lost when the new one is stored; after a failed open the object
    // is simply closed.
    close();
    FileHandle handle = noFile;
    ErrorCode code = files_.open(path, mode, handle);
    if (code == errorCodes::none) handle_ = handle;
    return code;
}

ErrorCode OpenFile::createUnique(const std::string& pathPrefix, std::string& path) {
    close();
    FileHandle handle = noFile;
    // The caller's path changes only on success, so a TemporaryFile whose creation failed has
    // nothing to remove.
    std::string created;
    ErrorCode code = files_.createUnique(pathPrefix, handle, created);
    if (code != errorCodes::none) return code;
    handle_ = handle;
    path = created;
    return code;
}

ErrorCode OpenFile::close() {
    if (!isOpen()) return errorCodes::none;
    // The handle is forgotten before the layer closes it, so a failed close is not repeated by the
    // destructor.
    return files_.close(std::exchange(handle_, noFile));
}

ErrorCode OpenFile::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                           std::size_t& bytesRead) {
    bytesRead = 0;
    return isOpen() ? files_.readAt(handle_, offset, buffer, bytesRead) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::readAll(std::vector<std::uint8_t>& contents) {
    return isOpen() ? files_.readAll(handle_, contents) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::copyPermissionsFrom(const OpenFile& source) {
    if (!isOpen() || !source.isOpen()) return errorCodes::fileNotOpen;
    return files_.copyPermissions(source.handle_, handle_);
}

ErrorCode OpenFile::writeAll(std::span<const std::uint8_t> bytes) {
    return isOpen() ? files_.writeAll(handle_, bytes) : errorCodes::fileNotOpen;
}

ErrorCode OpenFile::flushToDisk() {
    return isOpen() ? files_.flushToDisk(handle_) : errorCodes::fileNotOpen;
}

TemporaryFile::~TemporaryFile() {
    // Closed here because the member's own destructor would run only after the removal below.
    file_.close();
    if (exists()) files_.remove(path_);
}

ErrorCode TemporaryFile::moveTo(const std::string& target) {
    ErrorCode code = files_.replace(path_, target);
    if (code == errorCodes::none) path_.clear();
    return code;
}

ErrorCode TemporaryFile::remove() {
    ErrorCode code = files_.remove(path_);
    if (code == errorCodes::none) path_.clear();
    return code;
}

}  // namespace triovang
