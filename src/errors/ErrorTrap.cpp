/*
 * Routes console argument errors into recordError; the handler holds a reference, so errors must
 * outlive it.
 */
#include "errors/ErrorTrap.h"

#include "console/Console.h"

namespace triovang {

void installErrorTrap(ErrorState& errors, Console& console) {
    console.setArgumentErrorHandler(
        [&errors](int code) { recordError(errors, static_cast<ErrorCode>(code)); });
}

}  // namespace triovang
