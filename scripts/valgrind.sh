#!/usr/bin/env bash
# Runs the test programs that a build lists under valgrind's memcheck, a few at a time, and fails
# when memcheck reports an error (an invalid access, a use of uninitialised memory, a definite
# leak) or a test fails. The build lists its programs in memcheck_programs.txt, as the test
# helpers of tests/CMakeLists.txt register them (not those marked VANTOQUELL_NO_MEMCHECK); the
# suppressions in tests/valgrind/platform.supp cover the platform under the tests, never the
# project's code.
# Each program's report is in BUILD/memcheck/.
#
#   scripts/valgrind.sh BUILD [JOBS]
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
list=$build/memcheck_programs.txt
[ -f "$list" ] || { echo "$list is missing: configure and build $build first" >&2; exit 2; }
mkdir -p "$build/memcheck"

run() {
    IFS='|' read -r options program arguments <<<"$1"
    local log=$2/memcheck/$(basename "$program").log
    local status=0
    # shellcheck disable=SC2086 # the options and arguments are word lists
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 \
        --suppressions="$3/tests/valgrind/platform.supp" $options \
        "$program" $arguments >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ]; then
        echo "memcheck: clean   $(basename "$program")"
    elif [ $status -eq 99 ]; then
        echo "memcheck: ERRORS  $(basename "$program"), see $log"
        return 1
    else
        echo "memcheck: FAILED  $(basename "$program") (its tests, exit $status), see $log"
        return 1
    fi
}
export -f run

grep -v '^$' "$list" | xargs -d '\n' -P "$jobs" -I{} bash -c 'run "$@"' _ {} "$build" "$root"
