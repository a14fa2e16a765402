/*
 * Chooses the store by the URL's prefix.
 */
#include "world/server/OpenStore.h"

#include <stdexcept>

#include "world/server/PostgresStore.h"
#include "world/server/SqliteStore.h"

namespace triovang {

std::unique_ptr<WorldStore> openStore(const std::string& url) {
    // "sqlite:" is 7 characters: "sqlite:a.db" opens a.db, while "sqlite:" alone names no path and
    // throws below.
    if (url.starts_with("sqlite:") && url.size() > 7) return openSqliteStore(url.substr(7));
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return openPostgresStore(url);
    throw std::invalid_argument("--database must be sqlite:PATH or postgresql://...: " + url);
}

}  // namespace triovang
