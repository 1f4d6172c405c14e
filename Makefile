# make run      - install what is missing, build, run kavrin-cli on a bundled example
# make test     - the same set-up, then every test (also under ASan + UBSan)
# make install  - build, then install under PREFIX (default /usr/local; DESTDIR is honoured)
# make package  - build, then the Debian package (build/kavrin_VERSION_ARCH.deb)
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= 2
PREFIX     ?= /usr/local

.PHONY: all setup build build-asan run gui test test-release test-asan install package bench clean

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

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKAVRIN_TESTS=OFF -DKAVRIN_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS) --target kavrin_bench
	./build-bench/kavrin_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench
