#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark need,
# only those that are missing, and the npm packages of the browser tests
# (package-lock.json). Elsewhere it names them and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ pkg-config libncurses-dev libsdl2-dev googletest libgtest-dev
          tmux python3 clang libclang-rt-dev locales dpkg-dev file bastet
          emscripten chromium nodejs)
# A node from another package source brings its own npm, which Debian's npm would replace.
command -v npm >/dev/null 2>&1 || packages+=(npm)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This system has no apt-get. Install these packages (or their equivalents) by hand:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "installed" ]] || missing+=("$p")
done

# The browser tests' npm packages, exactly as the lock file names them; never a browser download.
install_npm_packages() {
    if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
        cp package-lock.json node_modules/.installed-lock.json
    fi
}

if [[ ${#missing[@]} -eq 0 ]]; then
    install_npm_packages
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Not root and no sudo: install these packages by hand:" >&2
    echo "  ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
