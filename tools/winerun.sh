#!/usr/bin/env bash
# Runs a command under Wine with the project's own prefix, code page 932 and an X server.
#   tools/winerun.sh COMMAND [ARGS...]
# Without DISPLAY it starts an Xvfb of its own. At the end it stops only what it started:
# that Xvfb and the wineserver of this prefix. The command's exit code is passed on.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}
mkdir -p "$build"

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export LC_ALL=ja_JP.UTF-8   # code page 932, and Japanese Unix names through the locale tools/deps.sh makes
export LANG=ja_JP.UTF-8

xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$n ]] && break
        sleep 0.05
      done
      if [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$n"
        break
      fi
      kill "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=""
    fi
  done
  [[ -n "${DISPLAY:-}" ]] || { echo "winerun: no X server could be started" >&2; exit 1; }
fi

if [[ ! -f "$WINEPREFIX/.vantorel-ready" ]]; then
  echo "winerun: preparing the Wine prefix in $WINEPREFIX" >&2
  wineboot -i >/dev/null 2>&1
  # One shared virtual desktop: captions and frames are drawn without a window manager,
  # and every program finds the others' windows.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x700 /f >/dev/null 2>&1
  wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vantorel-ready"
fi

# A prefix whose screen has another DPI (VANTOREL_LOG_PIXELS, e.g. 144): set before the first
# program of the prefix starts, as a user sets the scale.
if [[ -n "${VANTOREL_LOG_PIXELS:-}" && ! -f "$WINEPREFIX/.vantorel-dpi-$VANTOREL_LOG_PIXELS" ]]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VANTOREL_LOG_PIXELS" /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vantorel-dpi-$VANTOREL_LOG_PIXELS"
fi

# A crashing program would start Wine's debugger, which waits for a user until the layer
# times out; without a debugger the crash ends the program at once with its exception code.
# Done once per prefix, prefixes made before this rule included.
if [[ ! -f "$WINEPREFIX/.vantorel-no-debugger" ]]; then
  # No Debugger value would mean the default debugger, and Auto 0 a question box: an empty
  # command is one that cannot start, so the crash takes its normal end.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 1 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vantorel-no-debugger"
fi

# Wine does not find the caption-button font of fonts-wine on its own here; without it the
# buttons are drawn as letters.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [[ -f /usr/share/wine/fonts/marlett.ttf && ! -f "$fonts/marlett.ttf" ]]; then
  mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi

# A persistent wineserver makes every start take milliseconds instead of half a second.
wineserver -p >/dev/null 2>&1
"$@"
