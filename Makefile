# Quick start: `make run` plays the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_DIR ?= run
FUZZ_SECONDS ?= 60
WEB_BUILD ?= build-web
# The address make web-run listens on: HOST=0.0.0.0 for every network of the machine.
HOST ?= 127.0.0.1
WORLD_DIR ?= run-world
WORLD_LISTEN ?= 127.0.0.1:8080

.PHONY: deps deps-run deps-web configure build run test test-unit test-repeat test-asan test-fuzz-smoke test-web fuzz bench package clean web web-run world

deps:
	@bash scripts/install-deps.sh test

# Playing needs the compiler, CMake and the terminfo and SDL2 headers, nothing more.
deps-run:
	@bash scripts/install-deps.sh run

# The web page needs emscripten and node besides.
deps-web:
	@bash scripts/install-deps.sh web

# The developers' build: every test, warnings as errors.
configure: deps
	@cmake -S . -B $(BUILD) -DTRIOVANG_TESTS=ON -DTRIOVANG_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the game alone; a build directory that is not there yet is set up as a
# player's (no tests, no warnings as errors), one that `make test` made is used as it is.
# The run directory keeps its score file; it is created from the delivered one only when absent.
run: deps-run
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DTRIOVANG_TESTS=OFF -DTRIOVANG_WERROR=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target triovang
	@mkdir -p $(RUN_DIR)
	@[ -e $(RUN_DIR)/TRIOVANG.HS ] || cp data/TRIOVANG.HS $(RUN_DIR)/TRIOVANG.HS
	@cd $(RUN_DIR) && $(abspath $(BUILD))/triovang

# The web page, built with emscripten into $(WEB_BUILD)/site: any static web host serves it.
web: deps-web
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIOVANG_WERROR=ON >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# Builds the page quietly (its log shows only when the build fails) and serves it at a
# free port on 127.0.0.1, or with HOST=0.0.0.0 on every network (a phone on the same one
# can open it), until Ctrl+C; the address to open is the last line printed.
web-run:
	@mkdir -p $(WEB_BUILD)
	@$(MAKE) --no-print-directory web > $(WEB_BUILD)/web-run.log 2>&1 || { cat $(WEB_BUILD)/web-run.log; exit 1; }
	@node scripts/serve-web.mjs $(WEB_BUILD)/site 0 $(HOST)

# The web game with its world table: the page and triovang-server on SQLite in $(WORLD_DIR),
# which keeps the table and the key from one run to the next. The server prints its address.
world: web
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DTRIOVANG_TESTS=OFF -DTRIOVANG_WERROR=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target triovang-server
	@mkdir -p $(WORLD_DIR)
	@cd $(WORLD_DIR) && $(abspath $(BUILD))/triovang-server --listen $(WORLD_LISTEN) \
	    --site $(abspath $(WEB_BUILD))/site

# The page in headless Chromium; screenshots go to $(WEB_BUILD)/test-artefacts. The world
# table's tests serve it from triovang-server.
test-web: deps web
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DTRIOVANG_TESTS=ON -DTRIOVANG_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target triovang-server
	@TRIOVANG_SITE=$(abspath $(WEB_BUILD))/site TRIOVANG_ARTEFACTS=$(abspath $(WEB_BUILD))/test-artefacts \
	    TRIOVANG_PROGRAM=$(abspath $(BUILD))/triovang TRIOVANG_SERVER=$(abspath $(BUILD))/triovang-server \
	    node --test --test-concurrency=4 tests/web/*.test.mjs

# Sanitizer, fuzzing and browser runs first; the full suite last, so its summary closes the output.
test: build test-asan test-fuzz-smoke test-web test-unit

test-unit: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests that meet real time, N rounds in a row, each under the load of the unit tests
# running beside them: a flaky test shows here before it lands. WEB=1 adds the page's
# browser tests to every round.
N ?= 10
test-repeat: build $(if $(WEB),web)
	@bash scripts/test-repeat.sh $(BUILD) $(N) $(JOBS) \
	    $(if $(WEB),$(abspath $(WEB_BUILD))/site $(abspath $(WEB_BUILD))/test-artefacts)

test-asan: deps
	@cmake -S . -B build-asan -DTRIOVANG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build-asan -j $(JOBS) --target triovang_tests triovang_sdl_tests triovang_pulse_tests \
	    triovang_server_fakeplay triovang-server triovang_world_replaymaker
	@cd build-asan && LSAN_OPTIONS=suppressions=$(abspath tests/sanitizers/lsan.supp) ctest --output-on-failure -j $(JOBS) \
	    -E '^(e2e|install)\.|^server\.test_(real_games|terminal_world)$$'

test-fuzz-smoke: deps
	@CXX=clang++ cmake -S . -B build-fuzz -DTRIOVANG_FUZZ=ON -DTRIOVANG_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@cd build-fuzz && ctest --output-on-failure -j $(JOBS)

fuzz: test-fuzz-smoke
	@for f in build-fuzz/fuzz_*; do \
	    name=$$(basename $$f); mkdir -p build-fuzz/corpus-$$name; \
	    seeds=$$(find tests -type d -path "*/corpus/$$name" | head -n 1); \
	    echo "== $$name for $(FUZZ_SECONDS) s"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build-fuzz/corpus-$$name $$seeds || exit 1; \
	done

bench: build web
	@cmake --build $(BUILD) -j $(JOBS) --target triovang_bench triovang_always_open triovang_replay_bench
	@$(BUILD)/triovang_replay_bench $(abspath $(BUILD))/triovang
	@$(BUILD)/triovang_bench $(abspath $(BUILD))/triovang $(abspath data)
	@node bench/web/web-bench.mjs $(WEB_BUILD)/site
	@cmake --build $(BUILD) -j $(JOBS) --target triovang-server triovang_world_replaymaker
	@python3 bench/world/world-bench.py $(BUILD)/triovang-server $(BUILD)/triovang_world_replaymaker

# A packager's build: Release for /usr, hardened, stripped (see scripts/build-package.sh).
package:
	@bash scripts/install-deps.sh package
	@bash scripts/build-package.sh build-package

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-package $(WEB_BUILD)
