# The two commands that matter: `make play` and `make test`. Each installs what is missing
# (scripts/install-deps), configures and builds first.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test test-release test-asan play bench package fuzz models models-check clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-release test-asan

test-release: build
	@bash scripts/run-tests $(BUILD_DIR)

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSK_SANITIZE=ON -DDUSK_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@bash scripts/run-tests $(ASAN_DIR)

play: build
	@bash scripts/play $(BUILD_DIR)

bench: build
	@bash scripts/run-bench $(BUILD_DIR)

# A Debian package of the release build: build/dusklore_<version>_<arch>.deb.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Searches every file reader for inputs that break it (clang's libFuzzer); FUZZ_SECONDS each.
fuzz:
	@bash scripts/install-deps fuzz
	@bash scripts/fuzz

# The figures and props in assets/models, made again from the generators in tools/models
# (standard-library Python; the same bytes every time). Commit the .glb files with the change.
models:
	@python3 tools/models/build.py
	@python3 tools/models/check.py assets/models/*.glb

models-check:
	@python3 tools/models/build.py --check
	@python3 tools/models/check.py assets/models/*.glb

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) build-fuzz
