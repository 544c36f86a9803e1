# make run   : install what is missing, build optimised, start the program on the default program folder
# make test  : install what is missing, build with sanitizers, run every test
# make bench : build optimised and run the benchmarks
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: setup run build test build-test bench clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLYRAVOX_TESTS=OFF -DLYRAVOX_BENCH=OFF
	cmake --build build --target lyravox -j $(JOBS)

run: build
	./build/lyravox $(ARGS)

build-test: setup
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DLYRAVOX_SANITIZE=ON
	cmake --build build-test -j $(JOBS)

test: build-test
	@mkdir -p -m 0700 /tmp/lyravox-runtime-$$(id -u)
	cd build-test && XDG_RUNTIME_DIR=/tmp/lyravox-runtime-$$(id -u) QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 300

bench: setup
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLYRAVOX_TESTS=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; done

clean:
	rm -rf build build-test build-bench
