#!/usr/bin/env bash
# The test layers that run under Wine; called inside tools/winerun.sh.
#   tools/wine_layers.sh TEST_BIN_DIR LOG_DIR
#   tools/wine_layers.sh --layout TEST_BIN_DIR LOG_DIR   (the 144-DPI run, in its own prefix)
# The end-to-end layer saves screenshots as BMP files in BUILD/windows/e2e-shots (it draws
# them from inside Wine); they are turned into PNG files there afterwards.
set -uo pipefail
layout_only=false
[[ ${1:-} == --layout ]] && layout_only=true && shift
bin=$1
logs=$2
tools=$(cd "$(dirname "$0")" && pwd)
shots="$bin/../e2e-shots"

# Wine's desktop is held for all the layers of a prefix by a program of our own, ended by its
# id at the end. Without it the first test program of the session starts the desktop process
# and can read the screen as 0 by 0 for the rest of its run, and a program started just as the
# last one of the desktop ends finds the desktop closing (every window lookup then times out).
ready="$bin/desktop_keeper.ready"
keeper=""
hold_desktop() {
  rm -f "$ready"
  [[ -f "$bin/desktop_keeper.exe" ]] || return 0
  (cd "$bin" && exec wine desktop_keeper.exe desktop_keeper.ready) &
  keeper=$!
  for _ in $(seq 600); do
    [[ -f "$ready" ]] || ! kill -0 "$keeper" 2>/dev/null && break
    sleep 0.1
  done
  [[ -f "$ready" ]] || echo "wine_layers: Wine's desktop did not come up; the layers run without it held" >&2
}
release_desktop() {
  [[ -n "$keeper" ]] || return 0
  kill "$keeper" 2>/dev/null
  wait "$keeper" 2>/dev/null
  keeper=""
  rm -f "$ready"
}

# The layout at 144 DPI: the end-to-end tests of what the program lays out itself (the timer
# window, the notice, the tip, the pane, the boxes) once more, in a prefix whose screen is at
# 150 %, with their screenshots in e2e-shots-144dpi.
layout_tests='TimerWindow*:SessionE2e.*Notice*:SessionE2e.*Tip*:Editor*:OnScreen*:DesktopE2e*'
if $layout_only; then
  hold_desktop
  (cd "$bin" && VANTOREL_SHOTS=e2e-shots-144dpi timeout 1200 wine e2e_tests.exe --gtest_filter="$layout_tests")
  status=$?
  release_desktop
  exit $status
fi

hold_desktop

# The tests that give the test program a console of its own and free it again change the
# program's own state for every test after them: they run in a test program of their own.
own_console='VtlcheckOutput.AConsoleShows*:VtlcheckOutput.AFileFromAPrompt*'
for layer in unit win32 e2e; do
  exe="$bin/${layer}_tests.exe"
  [[ -f "$exe" ]] || continue
  filter='*'
  [[ $layer == e2e ]] && rm -rf "$shots" && filter="-$own_console"
  (cd "$bin" && timeout 1500 wine "$exe" --gtest_filter="$filter") >"$logs/wine-$layer.log" 2>&1
  echo $? >"$logs/wine-$layer.rc"
done
if [[ -f "$bin/e2e_tests.exe" ]]; then
  (cd "$bin" && timeout 300 wine e2e_tests.exe --gtest_filter="$own_console") >"$logs/wine-e2e-console.log" 2>&1
  echo $? >"$logs/wine-e2e-console.rc"
fi

# A write cut short: the save test that needs it runs alone under a file size limit, past
# which the system refuses every byte as a full disk would (SIGXFSZ ignored, so the write
# returns short instead of ending the process). Its log stays far below the limit.
if [[ -f "$bin/win32_tests.exe" ]]; then
  (cd "$bin" && ulimit -f 1024 && trap '' XFSZ &&
    VANTOREL_FILE_SIZE_LIMIT=1048576 timeout 300 wine win32_tests.exe --gtest_filter='*WriteCutShort*') \
    >"$logs/wine-win32-size-limit.log" 2>&1
  echo $? >"$logs/wine-win32-size-limit.rc"
fi

release_desktop

if [[ -f "$bin/e2e_tests.exe" ]]; then
  rm -rf "$shots-144dpi"
  WINEPREFIX="$(cd "$bin/../.." && pwd)/wineprefix-144dpi" VANTOREL_LOG_PIXELS=144 \
    "$tools/winerun.sh" bash "$tools/wine_layers.sh" --layout "$bin" "$logs" >"$logs/wine-e2e-144dpi.log" 2>&1
  echo $? >"$logs/wine-e2e-144dpi.rc"
fi

for folder in "$shots" "$shots-144dpi"; do
  [[ -d "$folder" ]] && command -v convert >/dev/null || continue
  for bmp in "$folder"/*.bmp; do
    [[ -f "$bmp" ]] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
  echo "Screenshots of the end-to-end tests: $(cd "$folder" && pwd)" >&2
done
