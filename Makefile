# Kestu: the two everyday commands are `make run` and `make test`.
SHELL := /bin/bash

JOBS        ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR    := build/test
TSAN_DIR    := build/tsan
BUNDLE_DIR  := $(RELEASE_DIR)/bundle
RUN_DIR     := $(RELEASE_DIR)/run
FRAMES      ?= 300
BENCH_ARGS  ?=
CMAKE_FLAGS ?=

# ccache keys on paths relative to the checkout, so a fresh clone hits the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: all deps configure-release build run test tsan bench clean

all: build

deps:
	@Tools/install-packages.sh

configure-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKESTU_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null

build: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# Builds the game's data folder, then runs the player headless on it.
run: build
	@mkdir -p $(RUN_DIR)
	@if [ -x $(RELEASE_DIR)/bin/kestu-content ]; then \
	  $(RELEASE_DIR)/bin/kestu-content --out $(BUNDLE_DIR); fi
	@$(RELEASE_DIR)/bin/kestu-player --bundle $(BUNDLE_DIR) --frames $(FRAMES) \
	  --output $(RUN_DIR) 2> >(tee $(RUN_DIR)/player.log >&2)
	@echo "Player log: $(RUN_DIR)/player.log"
	@echo "Player frames: $(RUN_DIR)"

test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DKESTU_SANITIZE=ON -DKESTU_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# The threading tests under ThreadSanitizer (only the suites labelled threads are built).
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DKESTU_TSAN=ON -DKESTU_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target kestu_threads_tests
	@ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -L threads

bench: build
	@$(RELEASE_DIR)/bin/kestu-bench $(BENCH_ARGS)

clean:
	@rm -rf build
