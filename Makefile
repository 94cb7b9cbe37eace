# The two commands of the README:
#   make demo   builds the program and starts it on the demo combination
#   make test   builds and runs every test: a normal build, one under AddressSanitizer and
#               UndefinedBehaviorSanitizer, and the tests of threaded code under ThreadSanitizer
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build/escrutinio demo test test-normal test-asan test-tsan setup clean

all: build/escrutinio

setup:
	@./scripts/setup-machine

build/escrutinio: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target escrutinio make_demo_files $(if $(wildcard tools/CMakeLists.txt),comb1x2,)

demo: build/escrutinio
	./scripts/run-demo

test: test-normal test-asan test-tsan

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

clean:
	rm -rf build build-asan build-tsan
