# The project's commands: `make test`, `make run`, `make bench`, `make tsan`, `make opt`, `make fuzz`.
BUILD        ?= build
BUILD_REL    ?= build-release
BUILD_BENCH  ?= build-bench
BUILD_TSAN   ?= build-tsan
BUILD_OPT    ?= build-opt
BUILD_FUZZ   ?= build-fuzz
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 300
FUZZ_JOBS    ?= 1
FUZZERS      ?=

# Decided by the shell when each recipe runs, after `deps` has installed
# ccache: a Make-time test would run before install-deps on a fresh machine.
LAUNCHER = $$(command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache")

# The test builds (`make test`, `make tsan`, `make opt`) and the fuzz build
# compile with clang: with the sanitizers a unity source compiles in half
# gcc's time, the whole sanitized tree in a third, which keeps CI's three
# builds within its time on two processors. `make run` and `make bench`
# keep the system's default compiler.
CLANG = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: test run bench tsan opt fuzz deps clean

deps:
	@tools/install-deps

# Tests ctest runs at once: twice the processors, since much of a test's
# time goes on waiting (a receiver's time-out, a window, a pseudo-terminal).
TEST_JOBS    ?= $(shell expr 2 \* $(JOBS))

.PHONY: build tsan-build opt-build

# `make build` builds what `make test` runs, `make tsan-build` what `make
# tsan` runs, without running it (.ci/run builds the second beside the
# first). Both make every warning an error (KARTOVEL_WERROR).
build: deps
	cmake -S . -B $(BUILD) -G Ninja $(LAUNCHER) $(CLANG) -DCMAKE_BUILD_TYPE=Debug -DKARTOVEL_SANITIZE=ON -DKARTOVEL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

run: deps
	cmake -S . -B $(BUILD_REL) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DKARTOVEL_TESTS=OFF
	cmake --build $(BUILD_REL) -j $(JOBS)
	@if [ -x $(BUILD_REL)/bin/pathmira ]; then \
	  $(BUILD_REL)/bin/pathmira; \
	else \
	  echo "The program (pathmira) is not built yet: the library and its resources are in $(BUILD_REL)/bin."; \
	fi

bench:
	@tools/install-deps --bench
	cmake -S . -B $(BUILD_BENCH) -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DKARTOVEL_TESTS=OFF -DKARTOVEL_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target run_benchmarks

# The threaded tests (tests/concurrency, program test_concurrency) under
# ThreadSanitizer, in a build folder of their own.
tsan-build: deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja $(LAUNCHER) $(CLANG) -DCMAKE_BUILD_TYPE=Debug -DKARTOVEL_TSAN=ON -DKARTOVEL_WERROR=ON
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target test_concurrency

tsan: tsan-build
	cd $(BUILD_TSAN) && ctest --output-on-failure -j $(JOBS) --timeout 300 -L '^concurrency$$'

# The unit tests (every test_<folder> program, not the X server ones) once
# more in an optimised build without sanitizers, in a build folder of their
# own: a read past a text's end or a pointer compared after a free shows
# there, where AddressSanitizer's fill bytes and quarantine hide it. The
# tests' own code compiles unoptimised, the program under test optimised.
opt-build: deps
	cmake -S . -B $(BUILD_OPT) -G Ninja $(LAUNCHER) $(CLANG) -DCMAKE_BUILD_TYPE=Release -DKARTOVEL_SANITIZE=OFF \
	  -DKARTOVEL_TEST_COMPILE_OPTIONS=-O0
	cmake --build $(BUILD_OPT) -j $(JOBS) --target kt_unit_tests

opt: opt-build
	cd $(BUILD_OPT) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300 -R '^test_'

# Fuzzes every target (or FUZZERS="name ...") for FUZZ_SECONDS each, FUZZ_JOBS
# at a time, with clang, libFuzzer, ASan and UBSan; findings land in
# $(BUILD_FUZZ)/fuzz-runs/<name>/crashes/.
fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja $(LAUNCHER) $(CLANG) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARTOVEL_TESTS=OFF -DKARTOVEL_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers
	fuzz/run-fuzzers $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZERS)

clean:
	rm -rf $(BUILD) $(BUILD_REL) $(BUILD_BENCH) $(BUILD_TSAN) $(BUILD_OPT) $(BUILD_FUZZ)
