/*
 * Points descriptor 2 itself at /dev/null, so writes that bypass stdio are silenced too.
 */
#include "console/sdl/StderrMute.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace triovang {

StderrMute::StderrMute() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0) return;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDERR_FILENO);
    close(null);
}

StderrMute::~StderrMute() {
    if (saved_ < 0) return;
    // Text still buffered goes to /dev/null, before the terminal is back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace triovang
