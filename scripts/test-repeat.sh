#!/usr/bin/env bash
# Runs the tests that meet real time (the program in a terminal, the world server and its
# databases, the speaker at real sound servers, saves of several processes racing, the
# tone queue's threads) N rounds in a row, each round while the unit tests run over and
# over beside them, so that a test that passes only on a quiet machine is found before it
# lands. Given a built site, each round runs the page's browser tests too.
#   test-repeat.sh <build directory> <rounds> <parallel jobs> [<site> <artefacts>]
set -euo pipefail
build=$1
rounds=$2
jobs=$3
site=${4:-}
artefacts=${5:-}
source=$(pwd)
timed='^(e2e\.|server\.|TerminalConsolePty\.|TerminalInputTest\.|ScoreFileRaceTest\.|SdlToneOutputTest\.|.*SoundServer|.*Pulse|tsan\.)'
cd "$build"
# The world table's browser tests serve the page from this build's server.
server=$(pwd)/triovang-server
scratch=$(mktemp -d "${TMPDIR:-/tmp}/triovang-repeat-XXXXXX")
stop="$scratch/stop"
load=""
finish() {
    touch "$stop"
    # The load ends after the unit run under way.
    [[ -z $load ]] || wait "$load" 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT

failed=0
for round in $(seq 1 "$rounds"); do
    echo "== round $round of $rounds, the unit tests running beside"
    rm -f "$stop"
    (
        while [[ ! -e $stop ]]; do
            ctest -j "$jobs" -E "$timed|^install\." >"$scratch/load.log" 2>&1 || true
        done
    ) &
    load=$!
    passed=true
    ctest -j "$jobs" -R "$timed" --output-on-failure || passed=false
    if [[ -n $site ]]; then
        (cd "$source" && TRIOVANG_SITE=$site TRIOVANG_ARTEFACTS=$artefacts TRIOVANG_SERVER=$server \
            node --test --test-concurrency=4 tests/web/*.test.mjs) || passed=false
    fi
    if [[ $passed == false ]]; then
        failed=$((failed + 1))
        echo "== round $round failed"
    fi
    touch "$stop"
    wait "$load" || true
    load=""
done
echo "== $((rounds - failed)) of $rounds rounds passed"
[[ $failed -eq 0 ]]
