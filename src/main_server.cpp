// The world table's server, verifying with the game's own code.
#include <string>
#include <vector>

#include "world/GameReplayVerifier.h"
#include "world/server/ServerMain.h"

int main(int argc, char** argv) {
    triovang::GameReplayVerifier verifier;
    return triovang::runServer(std::vector<std::string>(argv + 1, argv + argc), verifier);
}
