# The commands a newcomer needs; see README.md, or `make help`.
.DEFAULT_GOAL := help
JOBS ?= $(shell nproc)
# Waits in the tests end on what they wait for, not after a guessed time; a test that sets no
# timeout of its own is stopped after CTEST_TIMEOUT seconds, should one ever hang.
CTEST_TIMEOUT ?= 1800
FUZZ_SECONDS ?= 20
# ON makes every compiler warning an error (CI sets it, .ci/run); OFF for a developer's own build.
COBBLE_WERROR ?= OFF
PRESET_ARGS := -DCOBBLE_WERROR=$(COBBLE_WERROR)
# A build folder whose pak, stage and window icon make sanitize takes instead of generating them
# again (.ci/run hands it the release tree's); empty: the sanitizer tree builds its own.
COBBLE_CONTENT_FROM ?=
# intercept_tls_get_addr=0: GCC 12's leak checker, hooked into __tls_get_addr, takes the 16 bytes
# before a dynamic thread-local block that starts 16 bytes into a page for a header of old C
# libraries, reads a range from the allocator's chunk header there and faults while scanning it
# ("Tracer caught signal 11"); the program meets such a block in Mesa's shader compiler
# (libLLVM) wherever the heap happens to put it. Unhooked, the blocks the loader allocates stay
# roots of the scan like its other allocations (tests/sanitizer shows both).
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/scripts/sanitizer.supp:print_suppressions=0
export TSAN_OPTIONS ?= halt_on_error=1:second_deadlock_stack=1

# make install's prefix; DESTDIR (unset) stages the install below a folder, as packagers do.
PREFIX ?= /usr/local
# What make install, uninstall and deb build: the program, its pak and icon, the desktop's files.
INSTALL_TARGETS := cobblebrooks game_pak app_icon desktop_files

.PHONY: help deps build test sanitize fuzz bench mutate run install uninstall deb clean

help:
	@echo "Cobblebrooks: the targets (README.md tells more)"
	@echo "  make run       install what is missing, build the game and its pak, and start it: a window"
	@echo "                 under X, else a headless stroll through the menu, play screen, yard and shop that lists its screenshots"
	@echo "  make test      install what is missing, build everything and run every test"
	@echo "  make sanitize  the tests under ASan+UBSan, then the threaded ones under TSan"
	@echo "  make build     configure and build everything into build/release"
	@echo "  make deps      install the Debian packages the project needs (needs root or sudo)"
	@echo "  make fuzz      build the libFuzzer targets and run each for FUZZ_SECONDS"
	@echo "  make bench     the benchmarks against the libraries we measure against"
	@echo "  make install   build the game and install it into PREFIX: the program, its pak, the desktop's"
	@echo "                 menu entry, icons, metadata and manual page (DESTDIR stages it below a folder)"
	@echo "  make uninstall remove what make install installed into PREFIX (and DESTDIR), and the folders it made"
	@echo "  make deb       build the Debian package build/release/packaging/package/cobblebrooks_<version>_<arch>.deb"
	@echo "  make mutate FILES=\"a.cpp b.cpp\"  mutation testing: change each statement of the files, rebuild, run"
	@echo "                 the tests that cover them, list the changes that survived (record: build/mutate/record.txt)"
	@echo "  make clean     remove build/"
	@echo "Settings, as make VAR=value:"
	@echo "  JOBS=n               parallel build and test jobs (now $(JOBS))"
	@echo "  CTEST_TIMEOUT=n      seconds after which a test that sets no timeout of its own is stopped (now $(CTEST_TIMEOUT))"
	@echo "  PREFIX=path          where make install and uninstall put the game (now $(PREFIX); relative: from here)"
	@echo "  DESTDIR=path         a folder the install is staged below, as DESTDIR/PREFIX (now '$(DESTDIR)')"
	@echo "  FUZZ_SECONDS=n       seconds per fuzz target (now $(FUZZ_SECONDS))"
	@echo "  FUZZ_HANG_SECONDS=n  an input slower than this is kept as a hang (default 5)"
	@echo "  COBBLE_WERROR=ON     compiler warnings stop the build, as in CI (now $(COBBLE_WERROR))"
	@echo "  COBBLE_CONTENT_FROM=path  make sanitize takes the pak, its stage and icon from this build folder"
	@echo "                       instead of generating them (now '$(COBBLE_CONTENT_FROM)')"
	@echo "  FILES=\"...\"          the sources make mutate changes (globs; required)"
	@echo "  MUTATE_ARGS=\"...\"    options of scripts/mutate.py, e.g. --workers 3 --tests prog:filter (--help)"
	@echo "  DEPS_LOCK_WAIT=n     whole seconds make deps waits for another package manager's apt lock (default 600)"
	@echo "  ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS, TSAN_OPTIONS  the sanitizers' options in make sanitize"
	@echo "                       (given, each replaces its default; now):"
	@echo "                       ASAN_OPTIONS=$(ASAN_OPTIONS)"
	@echo "                       UBSAN_OPTIONS=$(UBSAN_OPTIONS)"
	@echo "                       LSAN_OPTIONS=$(LSAN_OPTIONS)"
	@echo "                       TSAN_OPTIONS=$(TSAN_OPTIONS)"
	@echo "make run (scripts/run.sh) also reads:"
	@echo "  DISPLAY              a window when it names an X server that answers (and COBBLE_DISPLAY is not"
	@echo "                       headless), else the headless stroll"
	@echo "  COBBLE_GAME_BIN=path the program it starts (default build/release/cobblebrooks)"
	@echo "  and, headless, COBBLE_SCRIPT (default scripts/stroll.script, then scripts/stroll_boosts.script),"
	@echo "  COBBLE_FRAMES (3000), COBBLE_CLOCK (virtual), COBBLE_DUMP_DIR (build/screens) and COBBLE_SAVE_DIR"
	@echo "  (default: a throwaway folder in TMPDIR, else /tmp)"
	@echo "scripts/draw-costs.sh compiles its GL timer with CXX (default c++)."
	@echo "The game itself reads COBBLE_* environment variables (the window size, the save folder,"
	@echo "an input script, frame dumps, the sound output...): README.md, \"Platform settings\"."


deps:
	@scripts/deps.sh

build:
	@cmake --preset release $(PRESET_ARGS) >/dev/null
	@cmake --build build/release -j $(JOBS)

test: deps build
	ctest --test-dir build/release --output-on-failure -j $(JOBS) --timeout $(CTEST_TIMEOUT)

sanitize: deps
	@cmake --preset asan $(PRESET_ARGS) -DCOBBLE_CONTENT_FROM='$(COBBLE_CONTENT_FROM)' >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout $(CTEST_TIMEOUT)
	@cmake --preset tsan $(PRESET_ARGS) >/dev/null
	@cmake --build build/tsan -j $(JOBS)
	ctest --test-dir build/tsan --output-on-failure -j $(JOBS) --no-tests=ignore --timeout $(CTEST_TIMEOUT)

fuzz:
	@cmake --preset fuzz $(PRESET_ARGS) >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/run-fuzzers.sh build/fuzz/fuzz-bin $(FUZZ_SECONDS)

# Each benchmark program writes its results as JSON too; the table of ratios against the other
# libraries, and each goal, closes the run.
bench:
	@scripts/deps.sh bench
	@cmake --preset bench $(PRESET_ARGS) >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@mkdir -p build/bench/results
	@for b in $$(find build/bench/bench -type f -executable -name '*_bench' | sort); do echo "== $$b"; \
	  $$b --benchmark_out=build/bench/results/$$(basename $$b).json --benchmark_out_format=json || exit 1; done
	@python3 scripts/bench-table.py build/bench/results/*.json

# Mutation testing (not part of make test): a copy of the tree in build/mutate is changed one
# statement at a time; each run's record goes to build/mutate/records/ and build/mutate/record.txt.
mutate: deps
	@test -n "$(FILES)" || { echo 'make mutate: name the sources, e.g. make mutate FILES="game/farm/src/Chicken_Run.cpp"'; exit 2; }
	@python3 scripts/mutate.py --cores $(JOBS) $(MUTATE_ARGS) $(FILES)

# Only the program, its pak and its icon: no tests, fuzz targets or benchmarks.
run: deps
	@cmake --preset release $(PRESET_ARGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target cobblebrooks cobblebrooks_stroll_rankup game_pak app_icon
	@scripts/run.sh

# The install builds only what it installs (no tests). The installed program finds its pak in
# PREFIX/share/cobblebrooks/ from its own folder, so a DESTDIR or a tree moved whole still plays.
# A relative PREFIX or DESTDIR is taken from the folder make runs in, by install and uninstall alike.
install: deps
	@cmake --preset release $(PRESET_ARGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR='$(DESTDIR)' cmake -DBUILD_DIR=build/release -DPREFIX='$(PREFIX)' -P packaging/Install.cmake

# Removes the files the install rules install and the folders make install recorded as its own.
uninstall:
	@cmake --preset release $(PRESET_ARGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR='$(DESTDIR)' cmake -DBUILD_DIR=build/release -DPREFIX='$(PREFIX)' -P packaging/Uninstall.cmake

# The package is made from the same install rules, into /usr (packaging/CMakeLists.txt). Its dates
# are the commit's, as SOURCE_DATE_EPOCH gives them to CPack (its archives' and files' dates), so
# two builds of one commit make the same bytes; a SOURCE_DATE_EPOCH already set stands.
deb: deps
	@cmake --preset release $(PRESET_ARGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target $(INSTALL_TARGETS)
	@epoch="$${SOURCE_DATE_EPOCH:-$$(git -C '$(CURDIR)' log -1 --format=%ct 2>/dev/null)}"; \
	  test -n "$$epoch" || { echo "make deb: no commit to date the package by: set SOURCE_DATE_EPOCH"; exit 2; }; \
	  cd build/release && SOURCE_DATE_EPOCH="$$epoch" cpack -G DEB --config CPackConfig.cmake

clean:
	rm -rf build
