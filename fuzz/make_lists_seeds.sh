#!/bin/bash
# Writes the seed corpus of lists_fuzzer (fuzz/corpus/lists_fuzzer) from our own sample
# databases, made by pafgen: the first four generations of the demo family, the living lists'
# limits (fuzz/seeds/living-limits.txt) and made-up databases long enough to page the screen and
# the printer; some with a header count changed to the limits of a list. Each seed is one list:
# a choice byte (list kind 1-4 in bits 0-1, target screen/printer/file as bits 2-7 modulo 3),
# the year 2026 in two bytes, the lengths of INDIV2.DAT and MARR2.DAT in two bytes each, then
# the three files.
#
#   fuzz/make_lists_seeds.sh build/tools/pafgen
set -euo pipefail
pafgen=$(realpath "${1:?usage: make_lists_seeds.sh PAFGEN}")
cd "$(dirname "$0")/.."
out=fuzz/corpus/lists_fuzzer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

word() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }

# seed NAME DIRECTORY KIND TARGET (target 0 screen, 1 printer, 2 file)
seed() {
  local dir=$2
  local individuals marriages
  individuals=$(stat -c %s "$dir/INDIV2.DAT")
  marriages=$(stat -c %s "$dir/MARR2.DAT")
  {
    printf "\\x$(printf %02x $((($3 - 1) | ($4 << 2))))"
    word 2026
    word "$individuals"
    word "$marriages"
    cat "$dir/INDIV2.DAT" "$dir/MARR2.DAT" "$dir/NAME2.DAT"
  } >"$out/$1"
}

# count DIRECTORY FILE TEXT: the header's count (bytes 2-11) replaced by TEXT, right-aligned.
count() {
  printf '%10s' "$3" | dd of="$1/$2" bs=1 seek=1 conv=notrunc status=none
}

# The demo family's first four generations: dates of every kind, marks, unknown spouses.
awk '/^individual/ { split($2, n, ":"); if (n[1] + 0 <= 34) print; next }
     /^marriage/ { split($2, n, ":"); if (n[1] + 0 <= 14) print }' data/demo-family.txt \
  >"$work/demo-early.txt"
"$pafgen" "$work/demo-early.txt" "$work/demo"
"$pafgen" fuzz/seeds/living-limits.txt "$work/limits"
"$pafgen" --benchmark "$work/births" 62 0
"$pafgen" --benchmark "$work/weddings" 0 150

targets=(screen printer file)
for kind in 1 2 3 4; do
  for target in 0 1 2; do
    seed "demo-list$kind-${targets[$target]}" "$work/demo" $kind $target
  done
  seed "limits-list$kind-file" "$work/limits" $kind 2
done
seed births-list1-screen "$work/births" 1 0
seed births-list1-printer "$work/births" 1 1
seed weddings-list3-printer "$work/weddings" 3 1
seed weddings-list4-screen "$work/weddings" 4 0

# Counts past the records and the limits: 200 walks far past the records (they read as
# zeros), 16,384 and -1 are "Subscript out of range", 1E10 is "Overflow", a count in exponent
# form.
cp -r "$work/limits" "$work/past"
count "$work/past" INDIV2.DAT 200
count "$work/past" MARR2.DAT 200
seed count-past-records-list2-file "$work/past" 2 2
seed count-past-records-list4-printer "$work/past" 4 1
cp -r "$work/limits" "$work/over"
count "$work/over" INDIV2.DAT 16384
count "$work/over" MARR2.DAT -1
seed count-16384-list1-file "$work/over" 1 2
seed count-minus-1-list3-file "$work/over" 3 2
cp -r "$work/limits" "$work/exponent"
count "$work/exponent" INDIV2.DAT 1.2E1
count "$work/exponent" MARR2.DAT " 1 2"
seed count-exponent-list1-screen "$work/exponent" 1 0
seed count-blanks-list3-screen "$work/exponent" 3 0
cp -r "$work/limits" "$work/overflow"
count "$work/overflow" MARR2.DAT 1E10
seed count-overflow-list3-screen "$work/overflow" 3 0
