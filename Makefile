# The two commands of the README:
#   make demo   builds the program and starts it on the demo combination
#   make test   builds and runs every test: a normal build, one under AddressSanitizer and
#               UndefinedBehaviorSanitizer, and the tests of threaded code under ThreadSanitizer
#   make format puts the C++ files in the repository's style
# and `make install` (PREFIX, default /usr/local; DESTDIR for a staged install) puts the program,
# the tools and their manual pages in place.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BUILD_DIR ?= build
INSTALLED_PROGRAMS = escrutinio comb1x2 configz1

FUZZ_SECONDS ?= 60

.PHONY: all build/escrutinio demo format install install-files uninstall test test-normal test-shuffled test-asan \
  test-tsan test-fuzz fuzz fuzz-build setup clean test-emulators

all: build/escrutinio

setup:
	@./scripts/setup-machine

build/escrutinio: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target escrutinio make_demo_files comb1x2 configz1

# Prints only what a user needs: the build's own lines go to a log, shown when it fails.
demo: setup
	@echo "Construyendo escrutinio (registro en build/demo-build.log)..."
	@mkdir -p build
	@{ cmake -S . -B build $(CMAKE_FLAGS) && cmake --build build -j $(JOBS) --target escrutinio \
	  make_demo_files comb1x2 configz1; } > build/demo-build.log 2>&1 || \
	  { tail -n 40 build/demo-build.log; exit 1; }
	@echo "La copia de la demostración está en build/peña (escrutinio build/peña la abre)."
	@./scripts/run-demo

install: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALLED_PROGRAMS)
	$(MAKE) --no-print-directory install-files

# Only the copying, from the programs already built in BUILD_DIR (the install test uses it): the
# programs stripped, the manual pages in English and in Spanish.
install-files:
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/man/man1 \
	  $(DESTDIR)$(PREFIX)/share/man/es/man1
	for program in $(INSTALLED_PROGRAMS); do \
	  install -s -m 755 $(BUILD_DIR)/$$program $(DESTDIR)$(PREFIX)/bin/$$program && \
	  install -m 644 man/$$program.1 $(DESTDIR)$(PREFIX)/share/man/man1/$$program.1 && \
	  install -m 644 man/es/$$program.1 $(DESTDIR)$(PREFIX)/share/man/es/man1/$$program.1 \
	  || exit 1; \
	done

# Removes what install put in place, and the folders under PREFIX that it leaves empty.
uninstall:
	for program in $(INSTALLED_PROGRAMS); do \
	  rm -f $(DESTDIR)$(PREFIX)/bin/$$program $(DESTDIR)$(PREFIX)/share/man/man1/$$program.1 \
	    $(DESTDIR)$(PREFIX)/share/man/es/man1/$$program.1; \
	done
	-for folder in bin share/man/man1 share/man/es/man1 share/man/es share/man share; do \
	  rmdir $(DESTDIR)$(PREFIX)/$$folder 2>/dev/null; \
	done; true

test: test-normal test-asan test-tsan test-fuzz

# Rewrites the C++ files under version control to the repository's .clang-format (the normal
# test run checks them).
format: setup
	./scripts/check-format --fix

test-normal: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-shuffled

# ctest runs every test in a process of its own, which hides a module state that one test leaves
# to the next: the unit tests run again all in one process, in three orders drawn afresh each
# time (seeds SEED, SEED+1, SEED+2), one process per order, side by side. SEED=n repeats them.
test-shuffled:
	@seed=$${SEED:-$$(shuf -i 1-99999 -n 1)}; \
	  echo "unit tests in one process per order, shuffled with seeds from $$seed (again: make test-shuffled SEED=$$seed)"; \
	  ./scripts/run-shuffled build/tests/unit_tests $$seed

test-asan: setup
	cmake -S . -B build-asan -DSANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE terminal

test-tsan: setup
	cmake -S . -B build-tsan -DSANITIZE=thread -DESCRUTINIO_THREAD_TESTS_ONLY=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target thread_tests
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

# The fuzz targets, built with clang under ASan and UBSan, each run for FUZZ_SECONDS, JOBS of them
# side by side.
fuzz-build: setup
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DESCRUTINIO_FUZZ=ON \
	  -DSANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	./scripts/run-fuzz build-fuzz $(FUZZ_SECONDS) $(JOBS)

# In the test run every target runs briefly, so that a regression shows.
test-fuzz: fuzz-build
	./scripts/run-fuzz build-fuzz 10 $(JOBS)

# The demo in every terminal emulator the tests know, one at a time, and the matrix of what
# worked; the emulators that `make test` does not need are installed first (as root: elsewhere
# the ones missing are skipped, each with its reason).
test-emulators: setup
	-./scripts/setup-machine --all-emulators
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target escrutinio make_demo_files comb1x2 emulator_outcome_check
	./tests/emulators/run-matrix build build/tests/emulator_outcome_check

clean:
	rm -rf build build-asan build-tsan build-fuzz
