# The two commands: `make run` starts the program, `make test` builds and runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# rcc stamps each resource with its file's time, which differs in every clone; the commit's
# time instead keeps the generated resource sources, and so their cache entries, alike.
export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)

.PHONY: all deps configure build test fuzz run bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@BUILD_DIR=$(BUILD_DIR) TEST_JOBS=$(TEST_JOBS) ./scripts/run-tests.sh

# The fuzz targets alone, each for FUZZ_SECONDS (make test runs them for 30 s).
FUZZ_SECONDS ?= 600
fuzz: build
	@cd $(BUILD_DIR) && CORVANA_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -L fuzz --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 600 ))

# Opens the window on the simulated amplifier's demo ECG with the default settings.
run: build
	@exec $(BUILD_DIR)/bin/Corvana

bench: build
	@set -e; for b in $(BUILD_DIR)/bench/*_bench; do if [ -x "$$b" ]; then "$$b"; fi; done

clean:
	@rm -rf $(BUILD_DIR)
