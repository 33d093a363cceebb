#!/usr/bin/env bash
# The include check on a small tree of its own (a test of make test): it passes a tree that
# keeps to the map, and fails one with a source in a folder the map has no row for, and one with
# an include of a folder the map does not let it use.
# Usage: check-includes-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/cmake" "$work/tree/scripts" "$work/tree/paf" "$work/tree/platform"
  cp "$source_dir/scripts/check-includes.sh" "$work/tree/scripts/"
  printf 'platform program\npaf program platform\n' >"$work/tree/cmake/layer_map.txt"
  echo '#include "platform/clock.h"' >"$work/tree/paf/dates.cc"
  echo '#include <string>' >"$work/tree/platform/clock.h"
}
expect() {
  local want=$1 what=$2 output status=0
  output=$(bash "$work/tree/scripts/check-includes.sh" "$work/tree" 2>&1) || status=$?
  if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]]; then
    echo "$what: expected the check to $want; it said:"
    echo "$output"
    exit 1
  fi
}

tree
expect pass "a tree that keeps to the map"
mkdir -p "$work/tree/stray"
echo '#include "paf/dates.h"' >"$work/tree/stray/tool.cc"
expect fail "a folder without a row"
tree
echo '#include "paf/dates.h"' >>"$work/tree/platform/clock.h"
expect fail "an include the map does not allow"
echo "the include check fails an unmapped folder and an edge off the map"
