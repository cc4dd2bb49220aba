# One command each for the common jobs; every target installs what it needs first.
#   make test      installs the Debian packages, builds, runs every test
#   make preview   builds and renders the pond to pictures in out/
#   make sanitize  the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
#   make clang     the whole suite again built with clang, the compiler of the Android NDK

BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
# Warnings are errors in CI (CI=true) and on demand (WERROR=ON).
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOQUELL_WERROR=$(WERROR)

.PHONY: deps build test sanitize clang preview format format-check clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DVANTOQUELL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

clang: deps
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.java')

format:
	clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "clang-format: clean"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD)

# The desktop preview with its defaults: pictures and an animation of the pond in out/.
preview: build
	$(BUILD)/tools/preview/vantoquell-preview --out out
