#!/bin/bash
# Opening an SD library in a molecule window (indexed, first molecule drawn) against counting its records with
# grep, in one run: PAIRS alternating runs of each from a warm page cache. Prints each pair, the medians and their
# ratio.
#
#   bench/molecules/index-vs-grep.sh FILE [PAIRS] [BENCH_PROGRAM]
set -eu
file=$1
pairs=${2:-7}
program=${3:-$(dirname "$0")/../../build/bench/molecules/bench_molecules}
export QT_QPA_PLATFORM=offscreen

cat "$file" > /dev/null
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

grepTimes=()
openTimes=()
for ((pair = 1; pair <= pairs; ++pair)); do
    start=$(milliseconds)
    records=$(grep -c '^[$][$][$][$]' "$file")
    grepTimes+=($(( $(milliseconds) - start )))
    opened=$("$program" --open-in-window "$file" 2>/dev/null | sed -n 's/.*navigable after \([0-9]*\) ms.*/\1/p')
    openTimes+=("$opened")
    echo "pair $pair: grep -c $records records ${grepTimes[-1]} ms, window navigable after $opened ms"
done
grepMedian=$(printf '%s\n' "${grepTimes[@]}" | median)
openMedian=$(printf '%s\n' "${openTimes[@]}" | median)
echo "median: grep -c $grepMedian ms, window $openMedian ms, ratio $(awk "BEGIN { printf \"%.2f\", $openMedian / $grepMedian }")"
