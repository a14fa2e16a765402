#!/usr/bin/env bash
# Installs the Debian packages that a set of targets needs, only those that are
# missing, and for the tests the npm packages of the browser tests
# (package-lock.json). Elsewhere it names them and stops.
#   install-deps.sh run       what building and playing the game needs (`make run`)
#   install-deps.sh package   that and what building the .deb needs (`make package`)
#   install-deps.sh web       that and what building the web page needs (`make web`)
#   install-deps.sh [test]    everything: the tests, the package check, the benchmark
set -euo pipefail
cd "$(dirname "$0")/.."

run_packages=(cmake make g++ pkg-config libncurses-dev libsdl2-dev libpulse-dev)
# The world table's server (triovang-server) is built with the game.
run_packages+=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
package_packages=(dpkg-dev file)
# The speaker's tests play through private sound servers and record their sinks; PipeWire's
# session manager needs a session bus of its own.
test_packages=(googletest libgtest-dev tmux python3 clang libclang-rt-dev locales lintian
               util-linux bastet chromium pulseaudio pulseaudio-utils pipewire pipewire-pulse
               wireplumber dbus-daemon firefox-esr postgresql wrk)
web_packages=(emscripten nodejs)
# A node from another package source brings its own npm, which Debian's npm would replace.
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

npm_packages=false
case ${1:-test} in
    run) packages=("${run_packages[@]}") ;;
    package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
    web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
    test)
        packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
                  "${web_packages[@]}")
        npm_packages=true
        ;;
    *)
        echo "usage: $0 [run|package|web|test]" >&2
        exit 2
        ;;
esac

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
    [[ $npm_packages == true ]] || return 0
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
# Another install under way (a second build, the system's own updates) holds dpkg's lock: wait for it.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock_wait[@]}" update -qq
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
