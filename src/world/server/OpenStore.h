// The database a --database URL names: sqlite:PATH or postgresql://... (postgres:// too).
#pragma once

#include <memory>
#include <string>

#include "world/WorldStore.h"

namespace triovang {

constexpr const char* defaultDatabase = "sqlite:triovang-world.db";

// Throws std::invalid_argument for a URL of another kind, StoreUnavailable when the database
// cannot be opened.
std::unique_ptr<WorldStore> openStore(const std::string& url);

}  // namespace triovang
