#!/usr/bin/env bash
# Builds Vantorel.exe and the native script checker, and runs the program under Wine on
# examples/demo.VTL (or the script given).
#   bash tools/run.sh [SCRIPT.VTL]
# With a display the program runs there until it ends. Without one it runs in an Xvfb of its
# own for a few seconds, a screenshot of the desktop with the timer window is saved under the
# build folder, and everything started is stopped again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}

if [[ "${1:-}" == --under-wine ]]; then
  # Second half, inside tools/winerun.sh: DISPLAY and the Wine prefix are set up.
  script_path=$(winepath -w "$2")
  shot=$3
  wine "$build/windows/Vantorel.exe" "$script_path" &
  program=$!
  if [[ -z "$shot" ]]; then
    wait "$program" || true
    exit 0
  fi
  # The window is up within a second; wait for the start section and a few ticks.
  sleep 6
  import -window root "$shot"
  echo "Screenshot of the running timer window: $shot"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  exit 0   # tools/winerun.sh then ends the Wine session and the Xvfb it started
fi

script=$(realpath "${1:-$root/examples/demo.VTL}")
bash "$root/tools/deps.sh"
mkdir -p "$build"
cmake --preset windows -B "$build/windows" >"$build/configure-windows.log" 2>&1 ||
  { tail -n 30 "$build/configure-windows.log" >&2; exit 1; }
cmake --build "$build/windows" --target Vantorel -j "$(nproc)" >"$build/build-windows.log" 2>&1 ||
  { tail -n 30 "$build/build-windows.log" >&2; exit 1; }
echo "Built $build/windows/Vantorel.exe"
# The native checker, for `build/native/vtlcheck/vtlcheck SCRIPT.VTL` right after this.
cmake --preset native -B "$build/native" >"$build/configure-native.log" 2>&1 ||
  { tail -n 30 "$build/configure-native.log" >&2; exit 1; }
cmake --build "$build/native" --target vtlcheck -j "$(nproc)" >"$build/build-native.log" 2>&1 ||
  { tail -n 30 "$build/build-native.log" >&2; exit 1; }
echo "Built $build/native/vtlcheck/vtlcheck"

shot=""
[[ -n "${DISPLAY:-}" ]] || shot="$build/demo-screenshot.png"
VANTOREL_BUILD_DIR=$build bash "$root/tools/winerun.sh" bash "$root/tools/run.sh" --under-wine "$script" "$shot"
