#!/usr/bin/env bash
# The include rules: each case plants one file with one include in a scratch tree and expects
# tools/include_rules.sh to find a breach there or none; last, this tree keeps the rules.
# Prints a summary in GoogleTest's form.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rules="$root/tools/include_rules.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file | include line | breach or clean
cases=(
  'script/settings.cpp|#include "window/commands.h"|breach'
  'runner/win32_desktop_win.cpp|#include "window/tick.h"|breach'
  'script/script_file_win.cpp|#include "window/string_message.h"|breach'
  'script/script_file_win.cpp|#include "window/commands.h"|breach'
  'script/apply_win.cpp|#include "window/string_message.h"|breach'
  'script/text.cpp|#include "runner/window_spec.h"|breach'
  'win32/win_util.h|  #  include "window/popup_menu.h"|breach'
  'window/tick.cpp|#include "runner/window_spec.h"|clean'
  'window/tick.cpp|#include <windows.h>|breach'
  'runner/section_runner.h|#include <Windows.h>|breach'
  'tests/unit/tick_test.cpp|#include <shellapi.h>|breach'
  'vtlcheck/report.cpp|#include "window/tick_win.h"|breach'
  'vtlcheck/check.cpp|#include "window/tick.h"|breach'
  'vtlcheck/check.cpp|#include "runner/section_rules.h"|clean'
  'window/tick_win.cpp|#include <windows.h>|clean'
  'win32/win32_handles.h|#include <windows.h>|clean'
  'tests/win32/moving_test.cpp|#include <windows.h>|clean'
)

passed=0
failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  tree="$scratch/case$((passed + failed))"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// planted\n%s\n' "$line" >"$tree/$file"
  output=$(bash "$rules" "$tree")
  rc=$?
  if [[ $expected == breach && $rc -ne 0 && $output == "$file:2: "* ]] ||
     [[ $expected == clean && $rc -eq 0 ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "[  FAILED  ] $file with '$line': expected $expected, the rules said (code $rc):"
    echo "$output"
  fi
done

if output=$(bash "$rules" "$root"); then
  passed=$((passed + 1))
  echo "$output"
else
  failed=$((failed + 1))
  echo "[  FAILED  ] This tree breaks the include rules:"
  echo "$output"
fi

echo "[  PASSED  ] $passed tests."
if ((failed > 0)); then
  echo "[  FAILED  ] $failed tests, listed above"
  exit 1
fi
