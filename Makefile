# Kestu: the two everyday commands are `make run` and `make test`.
SHELL := /bin/bash

JOBS        ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR    := build/test
TSAN_DIR    := build/tsan
FUZZ_DIR    := $(TEST_DIR)/fuzz
FUZZ_TIME   ?= 60
BUNDLE_DIR  := $(RELEASE_DIR)/bundle
RUN_DIR     := $(RELEASE_DIR)/run
# make run plays this input replay on a stepped clock and a fixed seed, so
# two runs with the same options write the same log and frames: a whole
# first game, from the menu through both levels to the last life's score
# and the leaderboard back in the menu (4000 frames; FRAMES=1700 stops after
# level 1's tallies). CAPTURE names the frames written as PNGs beside the
# last one: level 1 in play, its completion, the accuracy and the pickup
# tallies, level 2's title, level 2 with its enemy and the menu again.
FRAMES      ?= 4000
REPLAY      ?= Content/Replays/first-game.txt
CAPTURE     ?= 720,850,1150,1350,1600,2200,3700
FRAME_STEP  ?= 0.0166666667
SEED        ?= 1
BENCH_ARGS  ?=
CMAKE_FLAGS ?=
# The test, tsan and fuzz builds batch each target's sources (cheap cold
# builds, as CI builds them) unless BATCH=0 (file by file: cheap one-file
# edits); the release build goes file by file unless BATCH=1.
BATCH       ?=
BUILD_FLAGS := -DKESTU_BATCH_BUILD=$(if $(filter 0 OFF off,$(BATCH)),OFF,ON) $(CMAKE_FLAGS)
RELEASE_FLAGS := -DKESTU_BATCH_BUILD=$(if $(filter 1 ON on,$(BATCH)),ON,OFF) $(CMAKE_FLAGS)

# ccache keys on paths relative to the checkout, so a fresh clone hits the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Precompiled headers are cacheable only with these relaxations: the header is
# made just before its users compile, and its macros are not hashed.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps configure-release build run test check-links tsan fuzz bench clean

all: build

deps:
	@Tools/install-packages.sh

configure-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKESTU_BUILD_TESTS=OFF $(RELEASE_FLAGS) >/dev/null

build: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# Builds the game's data folder, then runs the player headless on it: its
# output (both streams) goes to the terminal and into player.log, and the
# files it wrote are listed at the end. The player's library folder (its
# preferences and the local game service's store) starts empty in the run
# folder each time, so the game signs in afresh and the store it leaves
# holds this run's score.
RUN_LIBRARY := $(RUN_DIR)/library
run: build
	@mkdir -p $(RUN_DIR) && rm -f $(RUN_DIR)/*.png $(RUN_DIR)/*.wav && rm -rf $(RUN_LIBRARY)
	@$(RELEASE_DIR)/bin/kestu-content --out $(BUNDLE_DIR)
	@set -o pipefail; XDG_DATA_HOME=$(CURDIR)/$(RUN_LIBRARY) $(RELEASE_DIR)/bin/kestu-player --bundle $(BUNDLE_DIR) --frames $(FRAMES) \
	  --input $(REPLAY) --frame-step $(FRAME_STEP) --seed $(SEED) $(if $(CAPTURE),--capture $(CAPTURE)) \
	  --output $(RUN_DIR)/ 2>&1 | tee -i $(RUN_DIR)/player.log
	@echo "Player log: $(RUN_DIR)/player.log"
	@echo "Player outputs:"; ls -1 $(RUN_DIR)/*.png $(RUN_DIR)/*.wav | sed 's/^/  /'
	@store=$(RUN_LIBRARY)/kestu3d/GameService/game-service.json; \
	  if [ -f $$store ]; then echo "Game service store: $$store"; fi

# The test build is clang's, instrumented for libFuzzer as well as sanitized,
# so make fuzz builds only the fuzz targets' own sources on top of it instead
# of a second build of the engine. A folder configured earlier with another
# compiler starts from a fresh cache (CMake cannot switch compilers in place).
# CHECK_LINKS=ON builds the test configuration position-independent, as the
# link check needs (make check-links turns it on; CI sets it for all its
# test-build stages, so they share one configuration). Its engine libraries
# are shared objects: two hundred suites each link only their own objects
# against them instead of a copy of the engine (15 GB of programs and a
# tenth of the build's CPU time otherwise); the programs the suites start
# (the player, the content builder) and the fuzz targets link static forms.
CHECK_LINKS ?= OFF
TEST_ARGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DKESTU_SANITIZE=ON -DKESTU_FUZZ=ON -DKESTU_BUILD_BENCH=OFF -DKESTU_CHECK_LINKS=$(CHECK_LINKS) -DKESTU_SHARED_LIBRARIES=ON $(BUILD_FLAGS)
TSAN_ARGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DKESTU_TSAN=ON -DKESTU_BUILD_BENCH=OFF $(BUILD_FLAGS)
# $(call configure,<folder>,<arguments>): configures the folder, unless the
# last configure there had the same arguments and the cache has not changed
# since (a configure costs several seconds, and make fuzz follows make test
# on the same folder; the build itself re-runs CMake when a list file or a
# globbed folder changes).
configure = stamp=$(1)/.kestu-configure-args; \
	  if [ "$$(cat $$stamp 2>/dev/null)" != '$(strip $(2))' ] || [ $(1)/CMakeCache.txt -nt $$stamp ]; then \
	    rm -f $$stamp; \
	    { grep -qs '^CMAKE_CXX_COMPILER:.*clang++-14' $(1)/CMakeCache.txt || rm -f $(1)/CMakeCache.txt; } && \
	    cmake -S . -B $(1) $(2) >/dev/null && echo '$(strip $(2))' > $$stamp; \
	  fi
CONFIGURE_TEST = $(call configure,$(TEST_DIR),$(TEST_ARGS))

test: deps
	@$(CONFIGURE_TEST)
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# Every library linked as a shared object with -Wl,--no-undefined against
# only the libraries it declares, from the test build's objects: a use a
# library does not declare fails with the symbol's name.
check-links: CHECK_LINKS = ON
check-links: deps
	@$(CONFIGURE_TEST)
	@cmake --build $(TEST_DIR) -j $(JOBS) --target kestu_link_check

# The threading tests under ThreadSanitizer (only the suites labelled threads are built).
tsan: deps
	@$(call configure,$(TSAN_DIR),$(TSAN_ARGS))
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target kestu_threads_tests
	@TSAN_OPTIONS="suppressions=$(CURDIR)/cmake/tsan-suppressions.txt $$TSAN_OPTIONS" \
	  ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -L threads

# The libFuzzer targets, built in the test build (all in one build, so that
# the build keeps every core busy), then run JOBS at a time, each for
# FUZZ_TIME seconds in all from a corpus seeded with files of the project's
# own writers (the scene-load target also with the content builder's level
# files). Tools/run-fuzzers cuts each target's time into equal slices where
# the targets do not divide evenly among the jobs, so no core waits for the
# last target. Each run's output is printed whole when it ends (in
# build/test/fuzz/logs/ too).
FUZZ_TARGETS := serializedfile sceneload archive mesh cookedmesh image shaderblob animationclip animatorcontroller gidata networkstate networkkit
fuzz: deps
	@$(CONFIGURE_TEST)
	@cmake --build $(TEST_DIR) -j $(JOBS) --target kestu-content $(addprefix kestu-fuzz-,$(FUZZ_TARGETS))
	@mkdir -p $(FUZZ_DIR)/corpus/sceneload
	@$(TEST_DIR)/bin/kestu-content --out $(FUZZ_DIR)/content >/dev/null
	@cp $(FUZZ_DIR)/content/Data/level* $(FUZZ_DIR)/corpus/sceneload/
	@Tools/run-fuzzers $(TEST_DIR)/bin $(FUZZ_DIR) $(FUZZ_TIME) $(JOBS) $(FUZZ_TARGETS)

bench: build
	@$(RELEASE_DIR)/bin/kestu-bench $(BENCH_ARGS)

clean:
	@rm -rf build
