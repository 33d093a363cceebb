#!/usr/bin/env bash
# make test's runner: ctest over a build, printing what failed as it fails (with the test's
# output) and what ran at the end (the count, the time, the tests that did not run), but not a
# line for each test that passed. ctest's whole output is kept in the build, beside its own
# logs.
# Usage: run-tests.sh BUILD_DIR [CTEST_OPTION]...
set -uo pipefail
build=${1:?usage: run-tests.sh BUILD_DIR [CTEST_OPTION]...}
shift
log=$build/Testing/Temporary/make-test.log
mkdir -p "$(dirname "$log")"
ctest --test-dir "$build" --output-on-failure "$@" 2>&1 | tee "$log" |
  grep --line-buffered -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Internal ctest changing into directory|^Test project '
status=${PIPESTATUS[0]}
echo "(every test's line: $log)"
exit "$status"
