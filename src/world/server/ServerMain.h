// The world table's server from its command line to its end: options, the secret, the
// database, then HTTP until SIGINT or SIGTERM. The main hands in the replay verifier.
#pragma once

#include <string>
#include <vector>

#include "world/ReplayVerifier.h"

namespace triovang {

int runServer(const std::vector<std::string>& arguments, const ReplayVerifier& verifier);

}  // namespace triovang
