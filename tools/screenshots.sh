#!/usr/bin/env bash
# Takes the user guide's screenshots from the real program under Wine: the timer window, the
# open menu, a report box, the editor pane, a start-section question, a failed launch and a
# script that could not be loaded, cropped and saved as PNG files.
#   bash tools/screenshots.sh [OUT_DIR]     (default docs/images)
# It builds Vantorel.exe of the windows preset first. The program is driven with real mouse
# clicks and keys (xdotool) in an Xvfb of its own, which tools/winerun.sh starts and stops.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}

# Where the timer window sits on the Wine desktop (the script's position line); the crops
# are taken around it.
x0=24
y0=24

if [[ "${1:-}" == --under-wine ]]; then
  out=$2
  work=$(mktemp -d)
  program=""
  finish() {
    [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
    rm -rf "$work"
  }
  trap finish EXIT
  # Reports every 12 seconds; the start section only says what the script is for.
  printf 'Vantorel\r\n; 画面写真用\r\n:位置:%d,%d\r\n:警告:12\r\n:時限:1:00:00\r\n:回避:\r\n:起動:\r\n; 何も起動しません\r\n\r\n:終了:\r\n/0Notepad\r\n' \
    "$x0" "$y0" | iconv -f UTF-8 -t CP932 >"$work/guide.VTL"
  shot() {  # shot NAME WIDTH HEIGHT: the part of the desktop around the timer window
    import -window root "$work/full.png"
    convert "$work/full.png" -crop "$2x$3+$((x0 - 8))+$((y0 - 8))" +repage "$out/$1.png"
    echo "Saved $out/$1.png"
  }
  caption_point() { echo "$((x0 + 40)) $((y0 + 10))"; }

  wine "$build/windows/Vantorel.exe" "$(winepath -w "$work/guide.VTL")" &
  program=$!
  sleep 4
  shot timer 200 48

  # The menu opens where the caption is right-clicked.
  read -r cx cy < <(caption_point)
  xdotool mousemove "$cx" "$cy" click 3
  sleep 1
  shot menu 300 250
  xdotool key Escape
  sleep 1

  # The first report falls due at 12 seconds; the box opens below the timer window.
  xdotool mousemove 600 500
  sleep 8
  shot report 330 150
  xdotool key Return
  sleep 1

  # The editor pane, through the menu's editor entry (access key E).
  xdotool mousemove "$cx" "$cy" click 3
  sleep 1
  xdotool key e
  sleep 1.5
  shot editor 360 200
  kill "$program"
  wait "$program" 2>/dev/null || true

  # A question of the start section (a box without owner, in the middle of the screen), then a
  # launch that fails (a box of the timer window, below it).
  printf 'Vantorel\r\n:位置:%d,%d\r\n:起動:\r\n/?今日の作業を始めますか？'"''"'「いいえ」なら何も開きません。\t作業の開始\r\nnothing_here.exe\r\n/.\r\n' \
    "$x0" "$y0" | iconv -f UTF-8 -t CP932 >"$work/question.VTL"
  wine "$build/windows/Vantorel.exe" "$(winepath -w "$work/question.VTL")" &
  program=$!
  sleep 4
  import -window root "$work/full.png"
  # The Wine desktop (1024x700), less its own colour around the timer window and the box.
  convert "$work/full.png" -crop 1024x700+0+0 +repage -fuzz 3% -trim +repage \
    -bordercolor "$(convert "$work/full.png" -format '%[pixel:p{1000,690}]' info:)" -border 8 "$out/question.png"
  echo "Saved $out/question.png"
  xdotool key Return
  sleep 2
  shot failed-launch 330 150
  xdotool key Return
  sleep 1
  kill "$program"
  wait "$program" 2>/dev/null || true

  # A script named on the command line that cannot be loaded: the timer has no position, so
  # it and the box sit in the top-left corner. The script lies on drive C: for a short path.
  scripts="$WINEPREFIX/drive_c/Scripts"
  mkdir -p "$scripts"
  printf 'vantorel\r\n' >"$scripts/mywork.VTL"
  wine "$build/windows/Vantorel.exe" 'C:\Scripts\mywork.VTL' &
  program=$!
  sleep 4
  import -window root "$work/full.png"
  convert "$work/full.png" -crop 360x132+0+0 +repage "$out/failed-load.png"
  echo "Saved $out/failed-load.png"
  xdotool key Return
  rm -rf "$scripts"
  exit 0
fi

out=$(realpath -m "${1:-$root/docs/images}")
mkdir -p "$out"
bash "$root/tools/deps.sh"
cmake --preset windows -B "$build/windows" >"$build/configure-windows.log" 2>&1 ||
  { tail -n 30 "$build/configure-windows.log" >&2; exit 1; }
cmake --build "$build/windows" --target Vantorel -j "$(nproc)" >"$build/build-windows.log" 2>&1 ||
  { tail -n 30 "$build/build-windows.log" >&2; exit 1; }
# An X server of our own even where a display exists: the shots must not catch other windows.
env -u DISPLAY VANTOREL_BUILD_DIR="$build" bash "$root/tools/winerun.sh" \
  bash "$root/tools/screenshots.sh" --under-wine "$out"
