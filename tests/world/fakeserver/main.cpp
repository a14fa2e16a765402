// The server with the tests' own replays in place of the game's, for the process tests of
// its rules, its databases and its HTTP.
#include <string>
#include <vector>

#include "world/FakeReplays.h"
#include "world/server/ServerMain.h"

int main(int argc, char** argv) {
    triovang::testing::FakeVerifier verifier;
    return triovang::runServer(std::vector<std::string>(argv + 1, argv + argc), verifier);
}
