#!/usr/bin/env bash
# The package step on a machine that is not Debian (a test of make test): with no dpkg-query,
# apt-get or sudo on the PATH, scripts/install-deps.sh names the packages to install, the tests'
# only when the tests are built, makes no stamp (nothing was checked) and lets the build go on.
# Usage: check-install-deps.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for tool in bash env id sed grep locale mkdir touch dirname cat; do
  found=$(command -v "$tool") && ln -s "$found" "$work/bin/$tool"
done
failures=0
for with_tests in ON OFF; do
  status=0
  output=$(PATH="$work/bin" QUILLMARK_WITH_TESTS=$with_tests bash "$source_dir/scripts/install-deps.sh" \
    "$work/stamp" 2>&1) || status=$?
  if [[ $status -ne 0 ]]; then
    echo "BUILD_TESTING=$with_tests: exit status $status: $output"
    failures=$((failures + 1))
  fi
  grep -q "install these packages" <<<"$output" || {
    echo "BUILD_TESTING=$with_tests: the packages to install are not named: $output"
    failures=$((failures + 1))
  }
  grep -qw "libcairo2-dev" <<<"$output" || {
    echo "BUILD_TESTING=$with_tests: a build package is missing from: $output"
    failures=$((failures + 1))
  }
  tests_named=0
  grep -qw "libgtest-dev" <<<"$output" && tests_named=1
  if [[ ($with_tests == ON && $tests_named == 0) || ($with_tests == OFF && $tests_named == 1) ]]; then
    echo "BUILD_TESTING=$with_tests: the tests' packages named wrongly: $output"
    failures=$((failures + 1))
  fi
  if [[ -e "$work/stamp" ]]; then
    echo "BUILD_TESTING=$with_tests: a stamp was made though nothing was checked"
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "without dpkg-query: the packages named, the build goes on"
