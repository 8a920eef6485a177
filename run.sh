#!/usr/bin/env bash
# Installs what is missing, builds orra-host and the plug-in, and starts orra-host on samples/workspace.
#   ./run.sh                          the sample workspace
#   ./run.sh path/to/workspace        another workspace folder
#   ./run.sh --screenshot shot.png    renders the main window to a PNG without a display, then exits
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target orra-host

screenshot=no
for argument in "$@"; do
  [ "$argument" = "--screenshot" ] && screenshot=yes
done
if [ "$screenshot" = no ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display found; try ./run.sh --screenshot shot.png" >&2
fi

has_workspace=no
previous=""
for argument in "$@"; do
  case "$previous" in --screenshot|--plugin-library) previous=""; continue ;; esac
  case "$argument" in --*) ;; *) has_workspace=yes ;; esac
  previous="$argument"
done
[ "$has_workspace" = yes ] && exec build/host/app/orra-host "$@"
exec build/host/app/orra-host "$@" samples/workspace
