# The README's commands. Each installs what is missing first, so a fresh machine needs nothing
# else: the Debian packages of scripts/install-deps.sh, those of the tests only when the tests
# are built. The step runs again only when the script changed; DEPS=0 leaves it out.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A test still running after this many seconds has hung: ctest fails it instead of waiting.
TEST_TIMEOUT ?= 300
# Whether the tests are built (CTest's switch). make test and make bench turn it on; make
# package turns it off in its own build, which needs neither GoogleTest, libvterm nor Python.
BUILD_TESTING ?= ON
DEPS ?= 1
# The build's own make runs below ours: without this it names the directory it enters, twice a
# target.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test demo bench fuzz sanitize clean install package lint compare-gramps

all: build

# The stamp says that everything was there when the script last ran.
deps:
ifneq ($(DEPS),0)
	@stamp=$(BUILD)/deps-installed-$(BUILD_TESTING); \
	  [ "$$stamp" -nt scripts/install-deps.sh ] || \
	  QUILLMARK_WITH_TESTS=$(BUILD_TESTING) bash scripts/install-deps.sh "$$stamp"
endif

# The one configure step of the targets below.
configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=$(BUILD_TESTING) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test bench: override BUILD_TESTING := ON
# What failed, with its output, and at the end what ran (scripts/run-tests.sh).
test: build
	@bash scripts/run-tests.sh $(BUILD) --timeout $(TEST_TIMEOUT) -j $(JOBS)

# The program on the demo database that the build writes into $(BUILD)/demo/PAF/DATA: drive A:
# is that directory, so Enter on "1.  A:" opens it, and drive C: stands for $(BUILD)/demo, so
# "3.  C:\PAF\DATA" does too; the printer writes into a file.
# Only the program and the demo database are built; the build's output is shown only when it
# fails.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillmark demo_database >$(BUILD)/demo-build.log 2>&1 \
	  || { cat $(BUILD)/demo-build.log; exit 1; }
	@$(BUILD)/quillmark --drive A=$(abspath $(BUILD))/demo/PAF/DATA --drive C=$(abspath $(BUILD))/demo \
	  --printer $(abspath $(BUILD))/printer-output.txt

# The program and its manual page, under PREFIX (CMake's install prefix unless given).
install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# A Debian package, $(PACKAGE_BUILD)/quillmark_VERSION_ARCH.deb (CPack; see
# cmake/Packaging.cmake), built as a packager builds it, in a directory of its own: without the
# tests, and without the debug information that the package's stripped executables would not
# keep. Only what the package holds is built (the executables, the modules and catalogs they
# depend on, the manual page), in parallel; CPack's own step builds nothing more.
PACKAGE_BUILD ?= $(BUILD)-package
package:
	@$(MAKE) configure BUILD=$(PACKAGE_BUILD) BUILD_TESTING=OFF \
	  CMAKE_FLAGS="$(CMAKE_FLAGS) -DQUILLMARK_DEBUG_INFO=OFF"
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target quillmark manual_page
	@cd $(PACKAGE_BUILD) && { cpack -G DEB >package.log 2>&1 || { cat package.log; exit 1; }; }
	@ls $(PACKAGE_BUILD)/quillmark_*.deb

# The benchmark figures (not a test): the four lists over 16,383 individuals, and the program
# itself in a pseudo-terminal. BENCH_FLAGS passes options on, e.g. BENCH_FLAGS="--repeat 9".
# Then a GEDCOM file of a million people against its floor (GEDCOM_BENCH_FLAGS, e.g.
# "--people 100000"); then quillmark sync of 10,000 events to a local CalDAV server
# (SYNC_BENCH_FLAGS, e.g. "--radicale 1000" to add a real Radicale's figures).
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillmark_bench gedcom_bench >/dev/null
	@$(BUILD)/bench/quillmark_bench $(BENCH_FLAGS)
	@$(BUILD)/bench/gedcom_bench $(GEDCOM_BENCH_FLAGS)
	@/usr/bin/python3 bench/sync_bench.py $(BUILD)/quillmark $(SYNC_BENCH_FLAGS)

# The GEDCOM reader against Gramps' reading of its own sample trees and of our fixtures, and our
# relationship words and family filters against Gramps' calculator and person filters on its
# example tree (not in make test: Gramps takes seconds a file).
compare-gramps: configure
	@QUILLMARK_WITH_GRAMPS=1 bash scripts/install-deps.sh
	@cmake --build $(BUILD) -j $(JOBS) --target gedcom_dump relation_dump >/dev/null
	@python3 tests/gramps/compare_with_gramps.py $(BUILD)/tests/gramps/gedcom_dump gedcom/testdata/*.ged \
	  tests/gramps/dates.ged
	@/usr/bin/python3 tests/gramps/compare_relations_with_gramps.py $(BUILD)/tests/gramps/relation_dump I0044
	@/usr/bin/python3 tests/gramps/compare_relations_with_gramps.py $(BUILD)/tests/gramps/relation_dump I0046

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) --no-print-directory build BUILD=$(BUILD)-sanitize BUILD_TESTING=ON \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_SANITIZE=ON"
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(abspath tests/support/lsan.supp) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \
	  bash scripts/run-tests.sh $(BUILD)-sanitize --timeout $(TEST_TIMEOUT) -j $(JOBS)

# libFuzzer runs (clang): each target for FUZZ_SECONDS from its committed seed corpus, every
# target that has one (fuzz/corpus/NAME). make test replays the same corpora without libFuzzer.
FUZZ_SECONDS ?= 60
FUZZERS ?= $(notdir $(wildcard fuzz/corpus/*))
fuzz:
	@$(if $(filter 0,$(DEPS)),:,QUILLMARK_WITH_CLANG=1 bash scripts/install-deps.sh)
	@CXX=clang++ $(MAKE) --no-print-directory configure BUILD=$(BUILD)-fuzz \
	  CMAKE_FLAGS="-DQUILLMARK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$f; \
	  echo "== $$f for $(FUZZ_SECONDS) s"; \
	  $(BUILD)-fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -timeout=10 -print_final_stats=1 \
	    $(BUILD)-fuzz/corpus/$$f fuzz/corpus/$$f || exit 1; \
	done

# The code against .clang-format and .clang-tidy, changing nothing: the files clang-format would
# change (a count, and the first few of them) and what clang-tidy finds in each source the
# build compiles. LINT_FIX=1 lets clang-format rewrite the files instead.
lint: configure
	@$(if $(filter 0,$(DEPS)),:,QUILLMARK_WITH_LINT=1 bash scripts/install-deps.sh)
	@JOBS=$(JOBS) bash scripts/lint.sh $(BUILD) $(if $(LINT_FIX),--fix)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-package build-packager
