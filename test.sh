#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Qt's offscreen platform.
#   ./test.sh              plain build in build/ (CMake preset "default")
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/ (preset "sanitize")
#   --werror               treats compiler warnings as errors, as CI does (presets "ci" and "ci-sanitize")
set -euo pipefail
cd "$(dirname "$0")"

preset=default
werror=false
for argument in "$@"; do
  case "$argument" in
    --sanitize) preset=sanitize ;;
    --werror) werror=true ;;
    *) echo "usage: $0 [--sanitize] [--werror]" >&2; exit 2 ;;
  esac
done
if $werror; then
  [ "$preset" = default ] && preset=ci || preset=ci-sanitize
fi

scripts/ensure-packages.sh
source scripts/compiler-cache.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
