/*
 * Translates errno values into the program's own codes with one switch. Several values share a
 * code, so the errno cannot be recovered from it.
 */
#include "errors/ErrorCodes.h"

#include <cerrno>

namespace triovang {

ErrorCode errorCodeFromErrno(int err) {
    using namespace errorCodes;
    switch (err) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case EROFS:
            return writeProtected;
        case EBADF:
            return fileNotOpen;
        case EACCES:
        case EPERM:
            return accessDenied;
        case ENOTDIR:
            return pathNotFound;
        case EMFILE:
        case ENFILE:
            return tooManyFiles;
        case ENOMEM:
            return outOfMemory;
        case EIO:
            return deviceIoError;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return driveNotReady;
        case ENOSPC:
        case EDQUOT:
        case ESPIPE:
            return mediaError;
        // An unlisted errno becomes 51 rather than 0, because recordError ignores 0 and the
        // failure would go unnoticed.
        default:
            return otherFailure;
    }
}

}  // namespace triovang
