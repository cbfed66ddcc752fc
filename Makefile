# Pondwright build entry points. `make run` and `make test` each work from a
# fresh clone: they check for the Debian packages the build needs first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
ARGS       ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats warnings as errors; a local build only shows them.
WERROR     ?= $(if $(CI),ON,OFF)

CMAKE_FLAGS = -G Ninja -DPW_WERROR=$(WERROR)

.PHONY: all deps build run test test-normal test-asan bench install fuzz clean

all: build

deps:
	@sh tools/ensure-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pondwright $(ARGS)

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DPW_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-asan fuzz-smoke

bench: deps
	@cmake -S . -B $(BENCH_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DPW_BENCH=ON -DPW_TESTS=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BENCH_BUILD)/bench_*; do "$$b" || exit 1; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPW_FUZZ=ON -DPW_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

# A few seconds of each fuzz target, so that a target that no longer builds
# or crashes at once is noticed by `make test`.
fuzz-smoke: fuzz
	@for f in $(FUZZ_BUILD)/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  echo "fuzz smoke: $$f"; \
	  "$$f" -max_total_time=5 -print_final_stats=0 >/dev/null 2>$(FUZZ_BUILD)/$$(basename $$f).log || { cat $(FUZZ_BUILD)/$$(basename $$f).log; exit 1; }; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
