#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Qt's offscreen platform.
#   ./test.sh              plain build in build/ (CMake preset "default")
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/ (preset "sanitize")
#   --werror               treats compiler warnings as errors (CI passes it)
set -euo pipefail
cd "$(dirname "$0")"

preset=default
werror=OFF
for argument in "$@"; do
  case "$argument" in
    --sanitize) preset=sanitize ;;
    --werror) werror=ON ;;
    *) echo "usage: $0 [--sanitize] [--werror]" >&2; exit 2 ;;
  esac
done

scripts/ensure-packages.sh
cmake --preset "$preset" -DQUILLON_WERROR="$werror"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
