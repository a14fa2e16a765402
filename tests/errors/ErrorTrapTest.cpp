/*
 * Checks how failures become the program's numeric error codes: errno values go through a mapping
 * function, runStep leaves a failing step's code in an ErrorState, and an installed trap routes a
 * console's argument errors into the same lastError.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "errors/ErrorTrap.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

TEST(ErrorTrapTest, MapsOperatingSystemErrorsOntoTheProgramsCodes) {
    struct Case {
        int err;
        ErrorCode code;
    };
    // Several errno values share a code, such as EACCES and EPERM on 75, so a code does not tell
    // which errno caused it.
    for (Case c : {Case{0, 0}, Case{ENOENT, 53}, Case{EROFS, 70}, Case{EBADF, 54}, Case{EACCES, 75},
                   Case{EPERM, 75}, Case{ENOTDIR, 76}, Case{EMFILE, 67}, Case{ENFILE, 67},
                   Case{ENOMEM, 7}, Case{EIO, 57}, Case{EXDEV, 51}, Case{EINVAL, 51}}) {
        EXPECT_EQ(errorCodeFromErrno(c.err), c.code) << "errno " << c.err;
    }
}

TEST(ErrorTrapTest, TheLastFailingStepWinsAndSuccessNeverClears) {
    ErrorState errors;
    std::vector<int> ran;
    runStep(errors, [&] {
        ran.push_back(1);
        return errorCodes::writeProtected;
    });
    runStep(errors, [&] {
        ran.push_back(2);
        return errorCodes::none;
    });
    EXPECT_EQ(errors.lastError, 70);
    runStep(errors, [&] {
        ran.push_back(3);
        return errorCodes::fileNotOpen;
    });
    runStep(errors, [&] {
        ran.push_back(4);
        return errorCodes::none;
    });
    EXPECT_EQ(errors.lastError, 54);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ErrorTrapTest, InstalledTrapCatchesConsoleArgumentErrors) {
    ErrorState errors;
    VirtualConsole console;
    console.locate(30, 1);
    // The same call before the trap is installed leaves 0, so the 5 below comes from the trap.
    EXPECT_EQ(errors.lastError, 0);
    installErrorTrap(errors, console);
    console.locate(30, 1);
    EXPECT_EQ(errors.lastError, 5);
}

}  // namespace
}  // namespace triovang
