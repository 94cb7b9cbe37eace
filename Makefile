# The two commands of the README:
#   make demo   builds the program and starts it on the demo combination
#   make test   builds and runs every test: a normal build, one under AddressSanitizer and
#               UndefinedBehaviorSanitizer, and the tests of threaded code under ThreadSanitizer
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 60

.PHONY: all build/escrutinio demo test test-normal test-asan test-tsan test-fuzz fuzz fuzz-build setup clean

all: build/escrutinio

setup:
	@./scripts/setup-machine

build/escrutinio: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target escrutinio make_demo_files $(if $(wildcard tools/CMakeLists.txt),comb1x2 configz1,)

demo: build/escrutinio
	./scripts/run-demo

test: test-normal test-asan test-tsan test-fuzz

test-normal: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B build-asan -DSANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE terminal

test-tsan: setup
	cmake -S . -B build-tsan -DSANITIZE=thread -DESCRUTINIO_THREAD_TESTS_ONLY=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target thread_tests
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

# The fuzz targets, built with clang under ASan and UBSan, each run for FUZZ_SECONDS.
fuzz-build: setup
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DESCRUTINIO_FUZZ=ON \
	  -DSANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	./scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# In the test run every target runs briefly, so that a regression shows.
test-fuzz: fuzz-build
	./scripts/run-fuzz build-fuzz 10

clean:
	rm -rf build build-asan build-tsan build-fuzz
