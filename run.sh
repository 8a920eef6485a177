#!/usr/bin/env bash
# Installs what is missing, builds orra-host and the plug-in, and starts orra-host; every argument goes to orra-host:
#   ./run.sh                          the sample workspace
#   ./run.sh path/to/workspace        another workspace folder
#   ./run.sh --screenshot shot.png    renders the main window to a PNG without a display, then exits
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
source scripts/compiler-cache.sh
cmake --preset default
cmake --build --preset default --target orra-host
exec build/bin/orra-host "$@"
