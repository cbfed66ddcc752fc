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

# Runs ctest in the current folder. Every test case is a ctest entry of its
# own; the lines of those that pass are left out (the folder's
# Testing/Temporary/LastTest.log has them all), so that a failure stands
# out with its output. As many cases run at once as there are cores: the
# in-process ones keep a core busy, the end-to-end ones mostly wait for the
# editor's screen, and under `make test` the two builds' runs overlap.
CTEST = { ctest --output-on-failure -j $(JOBS) >ctest.log 2>&1; status=$$?; \
	  grep -Ev '^ +Start +[0-9]+: | Passed +[0-9.]+ sec$$' ctest.log; exit $$status; }

.PHONY: all deps build run test test-normal test-asan bench install fuzz fuzz-smoke clean

all: build

# `make test` checks the packages once, then tells the make it starts that
# they are there.
deps:
ifndef PW_DEPS_CHECKED
	@sh tools/ensure-deps.sh
endif

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pondwright $(ARGS)

test-normal: build
	@cd $(BUILD) && $(CTEST)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DPW_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 && \
	  $(CTEST)

# The normal build, the sanitizer build and the fuzz smoke run side by side:
# each build's compiler jobs fill the cores while another build links or
# runs its tests. Each part's output is held back until it is done and then
# shown in one piece; a part that fails does not stop the others, so every
# failure is reported. Given -j, make runs them with that many jobs instead.
test: deps
	@echo "Building and testing the normal, sanitizer and fuzz builds side by side; each one's output follows when it is done."
	@$(MAKE) --no-print-directory $(if $(findstring jobserver,$(MAKEFLAGS)),,-j3) --output-sync=target --keep-going \
	  PW_DEPS_CHECKED=1 test-normal test-asan fuzz-smoke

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
