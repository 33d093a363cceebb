#!/usr/bin/env bash
# make lint: the code against .clang-format and .clang-tidy. Changes nothing unless --fix is
# given (then clang-format rewrites the files it would change; clang-tidy still only reports).
# Prints the files clang-format would change and what clang-tidy finds in each source of the
# build's compile_commands.json; exits 1 if either has anything to say, or if clang-tidy did
# not run.
# Usage: lint.sh BUILD_DIR [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR [--fix]}
fix=${2:-}
jobs=${JOBS:-$(nproc)}

# Debian's clang-format and clang-tidy, with or without their version in the name.
tool() {
  local name=$1 candidate
  for candidate in "$name" "$name-14" "$name-15" "$name-16"; do
    if command -v "$candidate" >/dev/null; then echo "$candidate"; return; fi
  done
  echo "lint: $name is missing (apt-get install clang-format clang-tidy)" >&2
  exit 1
}
clang_format=$(tool clang-format)
clang_tidy=$(tool clang-tidy)

status=0
mapfile -t sources < <(git ls-files '*.cc' '*.h')
changed=()
for file in "${sources[@]}"; do
  "$clang_format" --style=file "$file" | cmp -s - "$file" || changed+=("$file")
done
if [[ -n "$fix" && ${#changed[@]} -gt 0 ]]; then
  "$clang_format" --style=file -i "${changed[@]}"
  echo "clang-format: formatted ${#changed[@]} of ${#sources[@]} files"
elif [[ ${#changed[@]} -gt 0 ]]; then
  echo "clang-format: ${#changed[@]} of ${#sources[@]} files would change (make lint LINT_FIX=1):"
  printf '  %s\n' "${changed[@]}"
  status=1
else
  echo "clang-format: all ${#sources[@]} files as .clang-format has them"
fi

# clang-tidy over every source of the compile database. No database, or a clang-tidy that
# failed without a finding to show for it (it could not run, or read no source), fails lint: it
# never passes for "nothing found".
database=$build/compile_commands.json
mapfile -t compiled < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" 2>/dev/null | sort -u)
if [[ ${#compiled[@]} -eq 0 ]]; then
  echo "clang-tidy: did not run: no compiled source in $database (configure the build first)"
  exit 1
fi
report=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$report" "$errors"' EXIT
tidy_status=0
printf '%s\0' "${compiled[@]}" |
  xargs -0 -P "$jobs" -n 4 "$clang_tidy" -p "$build" --quiet >"$report" 2>"$errors" || tidy_status=$?
findings=$(grep -c ': warning: \|: error: ' "$report" || true)
if ((findings > 0)); then
  grep -A3 ': warning: \|: error: ' "$report"
  echo "clang-tidy: $findings finding(s) in ${#compiled[@]} sources"
  status=1
elif ((tidy_status != 0)); then
  grep -v '^[0-9]* warnings\? generated\.$' "$errors" | head -20
  echo "clang-tidy: failed (status $tidy_status) without a finding; the sources are unchecked"
  status=1
else
  echo "clang-tidy: nothing found in ${#compiled[@]} sources"
fi
exit $status
