#!/usr/bin/env bash
# The build's hold on the layer map (cmake/LayerMap.cmake), on a small project of its own (a
# test of make test): a project that keeps to its map configures and builds; an include of a
# folder off the map does not compile, also when a header brings it in; a library that links one
# off the map, the second library of a folder as well as the first, does not configure; and a
# folder inside another's row is found only through its own row.
# Usage: check-layer-map-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# platform/ below paf/; paf/ has a second library and a folder of its own inside, paf/extra/,
# which uses paf/ and not platform/.
project() {
  rm -rf "$work/tree" "$work/build"
  mkdir -p "$work/tree/cmake" "$work/tree/platform" "$work/tree/paf/extra"
  cp "$source_dir/cmake/LayerMap.cmake" "$work/tree/cmake/"
  printf 'platform program\npaf program platform\npaf/extra program paf\n' \
    >"$work/tree/cmake/layer_map.txt"
  cat >"$work/tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(LayerMapCheck LANGUAGES CXX)
add_subdirectory(platform)
add_subdirectory(paf)
include(cmake/LayerMap.cmake)
quillmark_hold_to_layer_map(${PROJECT_SOURCE_DIR}/cmake/layer_map.txt)
EOF
  echo 'add_library(qm_platform STATIC clock.cc)' >"$work/tree/platform/CMakeLists.txt"
  printf 'add_library(qm_paf STATIC dates.cc)\ntarget_link_libraries(qm_paf PUBLIC qm_platform)\n' \
    >"$work/tree/paf/CMakeLists.txt"
  printf 'add_library(qm_paf_names STATIC names.cc)\n' >>"$work/tree/paf/CMakeLists.txt"
  printf 'add_subdirectory(extra)\n' >>"$work/tree/paf/CMakeLists.txt"
  echo 'add_library(qm_extra STATIC extra.cc)' >"$work/tree/paf/extra/CMakeLists.txt"
  echo 'inline int Clock() { return 1; }' >"$work/tree/platform/clock.h"
  echo '#include "platform/clock.h"' >"$work/tree/platform/clock.cc"
  printf '#include "platform/clock.h"\ninline int Dates() { return Clock(); }\n' >"$work/tree/paf/dates.h"
  echo '#include "paf/dates.h"' >"$work/tree/paf/dates.cc"
  echo '#include "platform/clock.h"' >"$work/tree/paf/names.cc"
  echo '#include "paf/extra/extra.h"' >"$work/tree/paf/extra/extra.cc"
  echo 'inline int Extra() { return 2; }' >"$work/tree/paf/extra/extra.h"
}
# expect pass WHAT, or expect fail WHAT PATTERN: the build fails with a message that matches.
expect() {
  local want=$1 what=$2 pattern=${3:-} output status=0
  output=$({ cmake -S "$work/tree" -B "$work/build" && cmake --build "$work/build" -j 4; } 2>&1) ||
    status=$?
  if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]]; then
    echo "$what: expected the build to $want; it said:"
    echo "$output"
    exit 1
  fi
  if [[ $want == fail ]] && ! grep -q -- "$pattern" <<<"$output"; then
    echo "$what: the build failed, but not with \"$pattern\":"
    echo "$output"
    exit 1
  fi
}

project
expect pass "a project that keeps to its map"
echo '#include "paf/dates.h"' >>"$work/tree/platform/clock.cc"
expect fail "a source that includes a folder its row does not use" "paf/dates.h: No such file"
project
echo '#include "paf/dates.h"' >>"$work/tree/paf/extra/extra.cc"
expect fail "a header that brings in a folder off the map" "platform/clock.h: No such file"
project
echo '#include "paf/extra/extra.h"' >>"$work/tree/paf/names.cc"
expect fail "a folder inside another's row, included from that row" "paf/extra/extra.h: No such file"
project
echo 'target_link_libraries(qm_platform PUBLIC qm_paf)' >>"$work/tree/platform/CMakeLists.txt"
expect fail "a library that links one off the map" "qm_platform (platform/) links qm_paf"
project
echo 'target_link_libraries(qm_paf_names PRIVATE qm_extra)' >>"$work/tree/paf/CMakeLists.txt"
expect fail "the second library of a folder that links one off the map" \
  "qm_paf_names (paf/) links qm_extra"
project
echo 'target_link_libraries(qm_paf_names PRIVATE m)' >>"$work/tree/paf/CMakeLists.txt"
expect fail "a program library that links a system library" "program folder) links m"
echo "the build holds includes and links to the layer map"
