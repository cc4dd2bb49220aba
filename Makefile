# One command each for the common jobs; every target installs what it needs first, unless
# DEPS=0 (for machines that manage their own packages: make test DEPS=0).
#   make test          installs the Debian packages, builds, runs every test (web-test too)
#   make preview       builds the preview alone and renders the pond to pictures in out/
#   make sanitize      the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
#   make clang         the whole suite again built with clang, the compiler of the Android NDK
#   make arm64         the suite cross-built for arm64 and run under qemu-aarch64
#   make armhf         the suite cross-built for 32-bit ARM and run under qemu-arm
#   make fuzz          the host fuzzer for a minute (FUZZ_SECONDS), under ASan and UBSan
#   make valgrind      the test programs under valgrind's memcheck (docs/testing.md)
#   make format        formats the C++, Java and CMake files; make format-check only checks them
#   make bench         the step benchmarks: the library against the literal scan in instructions
#                      and in time, and a frame
#   make web           builds the pond's web page into out/web/ (WebAssembly and WebGL 1)
#   make web-test      the web build's tests under Node, and the page in headless Chromium
#   make store-images  the app's thumbnail and Play listing pictures of the current pond

BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
ARM64_BUILD ?= build-arm64
ARMHF_BUILD ?= build-armhf
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WEB_BUILD ?= build-web
WEB_OUT ?= out/web
JOBS ?= $(shell nproc)
# Warnings are errors in CI (CI=true) and on demand (WERROR=ON).
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOQUELL_WERROR=$(WERROR)
DEPS ?= 1
BENCH_REPETITIONS ?= 10
BENCH_ROUNDS ?= 100
BENCH_CPU ?=
# The formatters are pinned: another version formats differently. Debian 12 has these.
CLANG_FORMAT ?= clang-format-14
CMAKE_FORMAT ?= cmake-format
CMAKE_FORMAT_VERSION = 0.6.13

.PHONY: deps deps-arm deps-fuzz configure build test sanitize clang arm64 armhf fuzz \
	valgrind preview bench format format-check clean web web-test store-images

deps:
ifneq ($(DEPS),0)
	@bash scripts/install-deps.sh
endif

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@cat $(BUILD)/coverage-android.txt
	$(MAKE) --no-print-directory web-test

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DVANTOQUELL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

clang: deps
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

deps-arm:
ifneq ($(DEPS),0)
	@bash scripts/install-deps.sh --arm
endif

# Cross builds of the library and its test programs (the preview, the benchmarks and the JVM
# test are the build machine's business), each test program run under qemu-user.
#   $(call cross_suite,build folder,toolchain file)
define cross_suite
	cmake -S . -B $(1) $(CMAKE_FLAGS) -DVANTOQUELL_TOOLS=OFF --toolchain cmake/toolchains/$(2).cmake
	cmake --build $(1) -j $(JOBS)
	ctest --test-dir $(1) --output-on-failure -j $(JOBS)
endef

arm64: deps-arm
	$(call cross_suite,$(ARM64_BUILD),aarch64-linux-gnu)

armhf: deps-arm
	$(call cross_suite,$(ARMHF_BUILD),arm-linux-gnueabihf)

deps-fuzz:
ifneq ($(DEPS),0)
	@bash scripts/install-deps.sh --fuzz
endif

# The test programs of the ordinary build under memcheck (scripts/valgrind.sh).
valgrind: build
	bash scripts/valgrind.sh $(BUILD) $(JOBS)

# libFuzzer plays random host calls against the library, built with clang under ASan and UBSan,
# starting from the committed corpus; new inputs it finds stay in the build folder. Any report
# (a crash, a sanitizer error, a broken invariant, a leak, a timeout) fails the run.
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DVANTOQUELL_SANITIZE=ON \
		-DVANTOQUELL_FUZZ=ON -DVANTOQUELL_TOOLS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target host_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		$(FUZZ_BUILD)/tests/fuzz/host_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
		-print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus tests/fuzz/corpus

FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.java')
CMAKE_FILES = $(shell git ls-files '*CMakeLists.txt' '*.cmake')

format: deps
	@$(CMAKE_FORMAT) --version | grep -qx '$(CMAKE_FORMAT_VERSION)' || \
		{ echo "$(CMAKE_FORMAT) is not version $(CMAKE_FORMAT_VERSION)"; exit 1; }
	$(CLANG_FORMAT) -i $(FORMAT_FILES)
	$(CMAKE_FORMAT) -i $(CMAKE_FILES)

format-check: deps
	@$(CMAKE_FORMAT) --version | grep -qx '$(CMAKE_FORMAT_VERSION)' || \
		{ echo "$(CMAKE_FORMAT) is not version $(CMAKE_FORMAT_VERSION)"; exit 1; }
	@$(CLANG_FORMAT) --dry-run --Werror $(FORMAT_FILES) && echo "$(CLANG_FORMAT): clean"
	@$(CMAKE_FORMAT) --check $(CMAKE_FILES) && echo "$(CMAKE_FORMAT): clean"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(ARM64_BUILD) $(ARMHF_BUILD) $(FUZZ_BUILD) \
		$(WEB_BUILD)

# The desktop preview with its defaults: pictures and an animation of the pond in out/. Only the
# preview and the library are built, not the tests.
preview: configure
	cmake --build $(BUILD) -j $(JOBS) --target vantoquell-preview
	$(BUILD)/hosts/preview/vantoquell-preview --out out

# The app module's pictures of the current pond, from the preview's store pictures: the
# wallpaper's thumbnail in its resources (committed), and the Play listing's screenshots and
# feature graphic in hosts/android/app/listing/ (not committed).
store-images: configure
	cmake --build $(BUILD) -j $(JOBS) --target vantoquell-preview
	bash scripts/store-images.sh $(BUILD)/hosts/preview/vantoquell-preview \
		hosts/android/app/src/main/res/drawable-nodpi/pond_thumbnail.png hosts/android/app/listing

# The step benchmarks. First the instructions of the library's step, the literal scan's and the
# floor's on every layout, counted under callgrind in a folder of the build, where it leaves its
# dumps; then the same in time: per layout the three in turn on the same replays (BENCH_ROUNDS
# rounds, on one core), the table of their ratios, then the frames. On a busy machine choose a
# quiet core for the rounds: make bench BENCH_CPU=3.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target step_benchmark
	mkdir -p $(BUILD)/bench/instructions
	cd $(BUILD)/bench/instructions && rm -f callgrind.out.* && \
		valgrind -q --tool=callgrind --collect-atstart=no ../step_benchmark --instructions
	$(BUILD)/bench/step_benchmark --rounds=$(BENCH_ROUNDS) $(if $(BENCH_CPU),--cpu=$(BENCH_CPU)) \
		--benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true

# The web page: the library and its host compiled with Emscripten, into $(WEB_OUT).
web:
ifneq ($(DEPS),0)
	@bash scripts/install-deps.sh --web
endif
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVANTOQUELL_WERROR=$(WERROR)
	cmake --build $(WEB_BUILD) -j $(JOBS) --target vantoquell_page
	mkdir -p $(WEB_OUT)
	cp $(WEB_BUILD)/hosts/web/index.html $(WEB_BUILD)/hosts/web/vantoquell.js $(WEB_BUILD)/hosts/web/vantoquell.wasm \
		$(WEB_OUT)/
	@echo "The page is in $(WEB_OUT)/. It loads its .wasm over HTTP, so serve it:"
	@echo "    node hosts/web/serve.mjs $(WEB_OUT) 8000"
	@echo "and open http://127.0.0.1:8000/ (?seed=N for another pond)."

# The simulation, bridge and determinism tests built with em++ and run under Node, then the page
# in headless Chromium beside the desktop preview, and the static server under hostile requests.
web-test: web
ifneq ($(DEPS),0)
	@bash scripts/install-deps.sh --web --browser
endif
	cmake --build $(WEB_BUILD) -j $(JOBS)
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vantoquell-preview
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	VANTOQUELL_WEB=$(WEB_OUT) VANTOQUELL_WEB_BUILD=$(WEB_BUILD) \
		VANTOQUELL_PREVIEW=$(BUILD)/hosts/preview/vantoquell-preview \
		node --test tests/web/serve.test.mjs tests/web/browser.test.mjs
