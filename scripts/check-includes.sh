#!/usr/bin/env bash
# The host fence and the layers, checked (a test of make test) against the layer map that the
# build holds the compiler to as well (cmake/layer_map.txt, cmake/LayerMap.cmake): each folder
# includes its own headers and those of the folders it uses, and nothing else of ours, as
# written in each source (the compiler finds what a header's includes bring in too). The program's folders include only the C++ standard library
# besides; the host folders include system and library headers too. Every source of the tree
# lies in a folder of the map: a source in a folder without a row fails the check.
#
# Tests beside the code (*_test.cc, and what lies in a folder's tests/) may also include
# GoogleTest, tests/ and the sample databases of tools/.
# Usage: check-includes.sh [SOURCE_DIR]; prints each offending include and exits 1 if any.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The headers of the C++ standard library (C++20), the C ones in their <cxxx> form only.
standard=" algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
  concepts condition_variable coroutine deque exception execution expected filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
  ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
  source_location span sstream stack stdexcept stop_token streambuf string string_view
  syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype "
standard=$(echo $standard)  # one blank between names
standard=" $standard "

# The layer map: each folder's kind and the folders it may include from, its own first.
declare -A kind=() uses=()
folders=()
while read -r folder folder_kind used; do
  [[ -z "$folder" || "$folder" == \#* ]] && continue
  folders+=("$folder")
  kind[$folder]=$folder_kind
  uses[$folder]="$folder $used"
done < cmake/layer_map.txt

# The folder of the map that a path lies in (the longest that fits), or the path's first name,
# into found (set here rather than printed, so that no subshell is started for each path).
found=""
folder_of() {
  local path=$1 best="" folder
  for folder in "${folders[@]}"; do
    if [[ "$path" == "$folder/"* && ${#folder} -gt ${#best} ]]; then best=$folder; fi
  done
  found=${best:-${path%%/*}}
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
failures=0
fail() {
  echo "$1: $2"
  failures=$((failures + 1))
}

# Every source of the tree, outside the build directories, lies in a folder of the map.
while IFS= read -r file; do
  file=${file#./}
  folder_of "$file"
  [[ -n "${kind[$found]:-}" ]] && continue
  fail "$file" "$found/ has no row in cmake/layer_map.txt"
done < <(find . \( -name '.git' -o -name 'build*' \) -prune -o -type f \
  \( -name '*.h' -o -name '*.cc' \) -print | sort)

for layer in "${folders[@]}"; do
  [[ -d "$layer" ]] || continue  # a folder of the map whose code is still to come
  while IFS= read -r file; do
    # A file of a folder further down the map (host/files/ inside host/) is checked there.
    folder_of "$file"
    [[ "$found" == "$layer" ]] || continue
    test_file=0
    [[ "$file" == *_test.cc || "$file" == "$layer"/tests/* ]] && test_file=1
    line_number=0
    while IFS= read -r line; do
      line_number=$((line_number + 1))
      [[ "$line" =~ $include_line ]] || continue
      include_kind=${BASH_REMATCH[1]}
      header=${BASH_REMATCH[2]}
      where="$file:$line_number"
      if [[ "$include_kind" == "<" ]]; then
        [[ "$standard" == *" $header "* ]] && continue
        [[ "${kind[$layer]}" == host ]] && continue
        if [[ $test_file == 1 && ( "$header" == gtest/* || "$header" == gmock/* ) ]]; then
          continue
        fi
        fail "$where" "<$header> is not a C++ standard library header; only host code may include it"
        continue
      fi
      folder_of "$header"
      folder=$found
      if [[ "$folder" == "$header" ]]; then
        fail "$where" "\"$header\": include our headers by their folder, \"$layer/$header\""
        continue
      fi
      [[ " ${uses[$layer]} " == *" $folder "* ]] && continue
      [[ $test_file == 1 && ( "$folder" == tests || "$folder" == tools ) ]] && continue
      if [[ -n "${kind[$folder]:-}" ]]; then
        fail "$where" "\"$header\": $layer/ may not include $folder/ (it may include ${uses[$layer]})"
      else
        fail "$where" "\"$header\" is not a header $layer/ may use; only app/ wires the rest together"
      fi
    done < "$file"
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cc' \) | sort)
done

if ((failures > 0)); then
  echo "$failures finding(s) against the layer map"
  exit 1
fi
echo "includes: every source lies in a folder of cmake/layer_map.txt and uses only what it lets it"
