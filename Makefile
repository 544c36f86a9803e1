# make run   : install what is missing, build optimised, start the program on the default program folder
# make test  : install what is missing, build with sanitizers, run every test, then the
#              threaded engine tests (sequencer, synthesizer, audio, import, instruments) and the whole
#              program's show and exit again under ThreadSanitizer
# make bench : build optimised and run the benchmarks
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: setup run build test build-test build-tsan run-tests-asan run-tests-tsan ci-time bench clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLYRAVOX_TESTS=OFF -DLYRAVOX_BENCH=OFF
	cmake --build build --target lyravox -j $(JOBS)

run: build
	./build/lyravox $(ARGS)

# The sanitizer builds keep line tables only (-g1): their reports name file and line, and the
# compiles take about a fifth less time than with full debug information.
build-test: setup
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DLYRAVOX_SANITIZE=ON -DLYRAVOX_SHARED_CORE=ON -DLYRAVOX_BENCH=OFF
	cmake --build build-test -j $(JOBS)

# ThreadSanitizer builds only the library and the test programs of these folders. The
# whole-program folder runs the program in the test's own process, so it needs no program file.
TSAN_DIRS = sequencer;synth;audio;import;wholeprogram;instruments;editors
TSAN_TARGETS = test_sequencer test_synth test_audio test_import test_wholeprogram test_instruments test_editors
# Tests that run on one thread, ticks driven by hand, and take minutes under ThreadSanitizer
# (fuzz and random-list loops, real-file sweeps, long chase tables) run in the first pass only.
# The other folders' tests that start the whole program and paint its pictures are left out
# too; the whole-program folder's show runs, with the copies and frees that Qt's own code
# makes for its pool threads and posted events left unchecked (tests/tsan.supp).
TSAN_SKIP = ProgramWithoutSequencer.StartsAndListsAndOpensTheRecordingPort \
  PlayStop.WaitAfterLoadingCountsDownAndHoldsTheUsersInputBack BuildFuzz RealSongs \
  MergeSortEvents.MatchesAStableSortOnRandomLists SortEventsQuick.LongLists \
  Seek.ChaseSendsTheStateOfTheSkippedStretch Seek.FastForwardSendsWhatChangesTheChannelsAsItPasses \
  DueEventStep.EachKindOfEventAsTheTableSays ImportInProgram. ImportWindow. ImportPanel. \
  ImportAnalysisFuzz. PlayedSongsLog.MidiAudioAndVideo Recheck. DjDeckProgram. \
  ExtraSoundsFile.DamagedAndRandomFiles UserSoundFiles.DamagedAndRandomFiles SynthSettingsWindow. \
  BankFile.DamagedAndRandomFiles SongEditorShell. LocatorPage. LocatorSave. DeckView. MasterTranspose. \
  MasterTransposeRun. DigitalPiano. DigitalPianoBank. DigitalPianoOnSynth. ExplorerList. ExplorerActions. \
  SamplePads. PreListening. ScoreRuler. TrackMixer. LocatorPictures. KaraokePage. KaraokeLabels. \
  KaraokeTools.
# ctest runs a few cases per process (cmake/TestShards.cmake), so the skipped cases are left out
# by gtest's filter: any case whose full name holds one of the names above.
empty :=
space := $(empty) $(empty)
TSAN_FILTER = -$(subst $(space),:,$(foreach name,$(TSAN_SKIP),*$(name)*))
# The suppressions cover only library frames (Debian's Qt and FluidSynth's OpenMP are not built
# with ThreadSanitizer); the build needs them too, since listing the tests runs each program.
TSAN_ENV = TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1"

build-tsan: setup
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
	  -DLYRAVOX_TSAN=ON -DLYRAVOX_SHARED_CORE=ON -DLYRAVOX_BENCH=OFF "-DLYRAVOX_TEST_DIRS=$(TSAN_DIRS)"
	$(TSAN_ENV) cmake --build build-tsan --target $(TSAN_TARGETS) -j $(JOBS)

test: build-test build-tsan
	@$(MAKE) --no-print-directory run-tests-asan run-tests-tsan

# The two test passes alone, on what the builds left.
run-tests-asan:
	@mkdir -p -m 0700 /tmp/lyravox-runtime-$$(id -u)
	cd build-test && XDG_RUNTIME_DIR=/tmp/lyravox-runtime-$$(id -u) QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 300

run-tests-tsan:
	@mkdir -p -m 0700 /tmp/lyravox-runtime-$$(id -u)
	cd build-tsan && XDG_RUNTIME_DIR=/tmp/lyravox-runtime-$$(id -u) QT_QPA_PLATFORM=offscreen \
	  GTEST_FILTER='$(TSAN_FILTER)' $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300

# The time of each phase of `make test` and its slowest tests (JOBS as for make test).
ci-time:
	@bash scripts/ci-time.sh $(JOBS)

bench: setup
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLYRAVOX_TESTS=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; done

clean:
	rm -rf build build-test build-tsan build-bench
