# Quick start: `make run` plays the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_DIR ?= run

.PHONY: deps configure build run test clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(RUN_DIR)
	@[ -e $(RUN_DIR)/TRIOVANG.HS ] || cp data/TRIOVANG.HS $(RUN_DIR)/TRIOVANG.HS
	@cd $(RUN_DIR) && $(abspath $(BUILD))/triovang

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
