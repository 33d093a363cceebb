#!/usr/bin/env bash
# A packager's build, configured (a test of make test): with BUILD_TESTING=OFF, configuring
# looks for neither GoogleTest, libvterm nor Python (GoogleTest is even forbidden to be found),
# and the build has the executables and the manual page but no test.
# Usage: check-packager-configure.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source_dir" -B "$work" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work.log" 2>&1; then
  cat "$work.log"
  rm -f "$work.log"
  echo "configuring with BUILD_TESTING=OFF failed"
  exit 1
fi
rm -f "$work.log"
failures=0
for looked_for in GTest_DIR VTERM_FOUND QUILLMARK_SYSTEM_PYTHON; do
  if grep -q "^$looked_for" "$work/CMakeCache.txt"; then
    echo "BUILD_TESTING=OFF still looks for $looked_for"
    failures=$((failures + 1))
  fi
done
targets=$(cmake --build "$work" --target help)
for wanted in quillmark quillmark-terminal quillmark-sync manual_page; do
  grep -q "^\.\.\. $wanted\$" <<<"$targets" || { echo "no target $wanted"; failures=$((failures + 1)); }
done
for unwanted in quillmark_tests terminal_tests printer_tests binary_tests fault_tests sync_tests; do
  grep -q "^\.\.\. $unwanted\$" <<<"$targets" && { echo "target $unwanted is built"; failures=$((failures + 1)); }
done
((failures == 0)) || exit 1
echo "BUILD_TESTING=OFF: configured without GoogleTest, libvterm or Python; no test is built"
