# make run      - install what is missing, build, run kavrin-cli on a bundled example
# make test     - the same set-up, then every test (also under ASan + UBSan)
# make install  - build, then install under PREFIX (default /usr/local; DESTDIR is honoured)
# make package  - build, then the Debian package (build/kavrin_VERSION_ARCH.deb)
# make golden   - every output form of this build against the build of REV
#                 (default: main) on the shared, example, test and fixture
#                 structures; lists and shows every difference
# make fuzz     - the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/;
#                 make fuzz-run FUZZ_SECONDS=N runs each for N seconds
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_CXX   ?= clang++-14
JOBS       ?= 2
PREFIX     ?= /usr/local

.PHONY: all setup build build-asan run gui test test-release test-asan install package bench golden fuzz fuzz-run clean

all: build

setup:
	@bash tools/setup.sh

$(BUILD)/Makefile: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

$(ASAN_BUILD)/Makefile: CMakeLists.txt | setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAVRIN_SANITIZE=ON

build: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/Makefile
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kavrin-cli examples/rutile.cif

# The desktop program; CIF=path opens a structure at start.
gui: build
	./$(BUILD)/kavrin $(CIF)

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-release test-asan

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

REV ?= main
golden: build
	bash tools/golden.sh gate $(REV)

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKAVRIN_TESTS=OFF -DKAVRIN_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS) --target kavrin_bench kavrin-cli
	./build-bench/kavrin_bench
	# Whole kavrin-cli runs side by side with the previous revision.
	bash tools/bench_batch.sh build-bench/kavrin-cli
	# Painting the views: built where Qt is.
	if grep -q '^kavrin_ui_bench:' build-bench/Makefile; then \
	  cmake --build build-bench -j $(JOBS) --target kavrin_ui_bench && ./build-bench/kavrin_ui_bench; fi

# Not part of make test: clang and its fuzzer runtime are installed here.
fuzz:
	@bash tools/setup-fuzz.sh
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DKAVRIN_FUZZ=ON -DKAVRIN_TESTS=OFF -DKAVRIN_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_cif_reader fuzz_calculation

# Each target in turn; new inputs go to $(FUZZ_BUILD)/corpus-*, faults to
# $(FUZZ_BUILD)/crash-* (or timeout-*, oom-*).
fuzz-run: fuzz
	for t in cif_reader calculation; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$t && \
	  ./$(FUZZ_BUILD)/fuzz_$$t -dict=fuzz/cif.dict -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
	    -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$t examples || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench $(FUZZ_BUILD)
