#!/usr/bin/env bash
# Line coverage of the library and the hosts over the whole suite: the C++ from the counters of
# a build made with VANTOQUELL_COVERAGE (gcovr, over gcov's files), then the Java host's and
# shell's, which the JVM tests count with JaCoCo (tests/shell) when the build runs them. A figure to
# read, not a gate: it fails only when the suite cannot be run.
#
#   scripts/coverage.sh BUILD_FOLDER JOBS
set -euo pipefail
build=$1
jobs=$2

# Counters of an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete
# A test may fail here that holds in the ordinary build: the counters' own constructors and
# symbols are in the library, which the library test reads. The figures count what ran anyway.
ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$build/coverage-ctest.log" 2>&1 ||
    grep -E '^[[:space:]]+[0-9]+ - ' "$build/coverage-ctest.log" | sed 's/^/failed under the counters: /' >&2

echo "Line coverage of the C++ (gcovr), $(date -u '+%Y-%m-%d %H:%M UTC'):"
for folder in simulation render bridge hosts/core hosts/preview; do
    summary=$(gcovr --root . --object-directory "$build" --filter "$folder/" \
        --gcov-ignore-parse-errors --print-summary | grep '^lines:')
    printf '  %-14s %s\n' "$folder/" "${summary#lines: }"
done
summary=$(gcovr --root . --object-directory "$build" --filter 'simulation/' --filter 'render/' \
    --filter 'bridge/' --filter 'hosts/core/' --filter 'hosts/preview/' \
    --gcov-ignore-parse-errors --print-summary | grep '^lines:')
printf '  %-14s %s\n' "all of these" "${summary#lines: }"

# The JVM tests write their JaCoCo figure into the build (class by class) when it counts them.
if [ -f "$build/coverage-android.txt" ]; then
    echo "Line coverage of the Java (JaCoCo; class by class in $build/coverage-android.txt):"
    grep -E '^(Line coverage|Methods no run entered)' "$build/coverage-android.txt" | sed 's/^/  /'
else
    echo "Line coverage of the Java: this build's JVM tests count none (no JaCoCo figure in $build)"
fi
