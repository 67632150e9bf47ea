# The project's commands: `make test`, `make run`, `make bench`, `make tsan`.
BUILD       ?= build
BUILD_REL   ?= build-release
BUILD_BENCH ?= build-bench
BUILD_TSAN  ?= build-tsan
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache,)

.PHONY: test run bench tsan deps clean

deps:
	@tools/install-deps

test: deps
	cmake -S . -B $(BUILD) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DKARTOVEL_SANITIZE=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: deps
	cmake -S . -B $(BUILD_REL) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DKARTOVEL_TESTS=OFF
	cmake --build $(BUILD_REL) -j $(JOBS)
	@if [ -x $(BUILD_REL)/bin/pathmira ]; then \
	  $(BUILD_REL)/bin/pathmira; \
	else \
	  echo "The program (pathmira) is not built yet: the library and its resources are in $(BUILD_REL)/bin."; \
	fi

bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DKARTOVEL_TESTS=OFF -DKARTOVEL_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target run_benchmarks

# The threaded tests (tests/concurrency, program test_concurrency) under
# ThreadSanitizer, in a build folder of their own.
tsan: deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DKARTOVEL_TSAN=ON
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target test_concurrency
	cd $(BUILD_TSAN) && ctest --output-on-failure -j $(JOBS) --timeout 300 -L '^concurrency$$'

clean:
	rm -rf $(BUILD) $(BUILD_REL) $(BUILD_BENCH) $(BUILD_TSAN)
