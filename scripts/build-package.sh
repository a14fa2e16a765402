#!/usr/bin/env bash
# Builds the .deb as a packager does: a Release build for the prefix /usr (no
# tests, no -Werror, hardened), packed by CPack with the binary stripped.
# Usage: build-package.sh <build directory> [directory for the .deb]
# Prints the path of the .deb.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$1
mkdir -p "${2:-$1}"
out=$(cd "${2:-$1}" && pwd)
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTRIOVANG_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/triovang_*.deb
