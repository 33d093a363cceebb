#!/usr/bin/env bash
# The host fence and the layers, checked (a test of make test): the program's folders include
# only the C++ standard library and the program's own headers, each folder only its own and
# those of the layers below it:
#
#   flow/ -> lists/ -> paf/, ui/ -> platform/
#
# Tests beside the code (*_test.cc) may also include GoogleTest and tests/support/. System and
# library headers (<unistd.h>, <curses.h>, "host/...") belong to host/ alone.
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

# The folders each layer may include from, its own first.
declare -A below=(
  [platform]="platform"
  [paf]="paf platform"
  [ui]="ui platform"
  [lists]="lists paf ui platform"
  [flow]="flow lists paf ui platform"
)

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
failures=0
fail() {
  echo "$1: $2"
  failures=$((failures + 1))
}

for layer in platform paf ui lists flow; do
  while IFS= read -r file; do
    test_file=0
    [[ "$file" == *_test.cc ]] && test_file=1
    line_number=0
    while IFS= read -r line; do
      line_number=$((line_number + 1))
      [[ "$line" =~ $include_line ]] || continue
      kind=${BASH_REMATCH[1]}
      header=${BASH_REMATCH[2]}
      where="$file:$line_number"
      if [[ "$kind" == "<" ]]; then
        [[ "$standard" == *" $header "* ]] && continue
        if [[ $test_file == 1 && ( "$header" == gtest/* || "$header" == gmock/* ) ]]; then
          continue
        fi
        fail "$where" "<$header> is not a C++ standard library header; only host/ may include it"
        continue
      fi
      folder=${header%%/*}
      if [[ "$folder" == "$header" ]]; then
        fail "$where" "\"$header\": include the program's headers by their folder, \"$layer/$header\""
        continue
      fi
      [[ " ${below[$layer]} " == *" $folder "* ]] && continue
      [[ $test_file == 1 && "$folder" == tests ]] && continue
      if [[ -n "${below[$folder]:-}" ]]; then
        fail "$where" "\"$header\": $layer/ may not include $folder/ (it may include ${below[$layer]})"
      else
        fail "$where" "\"$header\" is not one of the program's headers; only host/ may include it"
      fi
    done < "$file"
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cc' \) | sort)
done

if ((failures > 0)); then
  echo "$failures include(s) outside the program's layers"
  exit 1
fi
echo "includes: platform/ paf/ ui/ lists/ flow/ use only the standard library and the layers below"
