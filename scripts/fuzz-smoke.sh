#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz/ and runs
# each on its seed corpus for a bounded time. Fails on the first finding; the input that shows it is kept as
# build-fuzz/findings/<target>-crash-... (or -leak-, -timeout-, -oom-).
#   scripts/fuzz-smoke.sh [seconds per target, default 60] [--werror]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
werror=OFF
[ "${2:-}" = "--werror" ] && werror=ON

scripts/ensure-packages.sh
source scripts/compiler-cache.sh
cmake --preset fuzz -DQUILLON_WERROR="$werror"
cmake --build --preset fuzz

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"
findings=build-fuzz/findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for corpus in fuzz/*/corpus; do
  target=$(basename "$(dirname "$corpus")")
  # New inputs go to a scratch folder, so the committed seeds stay as they are.
  mkdir -p "$scratch/$target"
  if "build-fuzz/fuzz/$target/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" "$scratch/$target" "$corpus" \
      > "$scratch/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -a -m1 '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}') runs in ${seconds}s, no finding"
  else
    echo "fuzz_$target: FINDING"
    grep -a -v -E '^#[0-9]|^INFO:' "$scratch/$target.log" | tail -n 60
    status=1
  fi
done
exit "$status"
