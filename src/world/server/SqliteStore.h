// The world table in one SQLite file: nothing to set up. Write-ahead logging lets readers go
// on while a score is written; each commit reaches the disk before it is answered.
#pragma once

#include <memory>
#include <string>

#include "world/WorldStore.h"

namespace triovang {

// Opens (and creates or migrates) the database; throws with a message when it cannot.
std::unique_ptr<WorldStore> openSqliteStore(const std::string& path);

}  // namespace triovang
