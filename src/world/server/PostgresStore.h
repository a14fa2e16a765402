// The world table on PostgreSQL, which any number of servers may share. A broken connection
// (the database restarted or unreachable) is answered as unavailable and replaced by a new
// one at the next request, so the server recovers without a restart of its own.
#pragma once

#include <memory>
#include <string>

#include "world/WorldStore.h"

namespace triovang {

// Connects with a postgresql:// URL (libpq's own syntax) and creates or migrates the
// schema; throws with a message when it cannot.
std::unique_ptr<WorldStore> openPostgresStore(const std::string& url);

}  // namespace triovang
