#!/usr/bin/env bash
# The include rules between the layers (docs/architecture.md). Prints one line per breach,
# "file:line: what", and exits 1 when there is any.
#   tools/include_rules.sh [ROOT]     (default: this checkout)
# - script/, runner/ and vtlcheck/ include nothing from window/ (script/ reports to window/
#   through g_scriptView, which window/ fills in at start);
# - script/ includes nothing from runner/, win32/ nothing from runner/ or window/;
# - a portable file (no _win before its extension, outside win32/, tests/win32/ and
#   tests/e2e/) includes no Windows header and none of our _win headers.
set -uo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

windows_headers='^(windows|shellapi|commdlg|mmsystem|objbase|shlobj|winuser|winbase)\.h$'

breaches=0
breach() {
  echo "$1: $2"
  breaches=$((breaches + 1))
}

portable() {
  case $1 in
    win32/* | tests/win32/* | tests/e2e/* | *_win.cpp | *_win.h) return 1 ;;
    *) return 0 ;;
  esac
}

check_include() {
  local file=$1 where=$2 header=$3
  local name=${header:1:${#header}-2}
  if [[ $header == \"* ]]; then
    case $file in
      script/* | runner/* | vtlcheck/*)
        [[ $name == window/* ]] && breach "$where" "includes $name: script/, runner/ and vtlcheck/ sit below window/"
        ;;
    esac
    [[ $file == script/* && $name == runner/* ]] && breach "$where" "includes $name: script/ sits below runner/"
    [[ $file == win32/* && ($name == runner/* || $name == window/*) ]] && breach "$where" "includes $name: win32/ sits below runner/ and window/"
    portable "$file" && [[ $name == *_win.h ]] && breach "$where" "includes the Windows-only $name in a portable file"
  else
    portable "$file" && [[ ${name,,} =~ $windows_headers ]] && breach "$where" "includes <$name> in a portable file"
  fi
  return 0
}

checked=0
while IFS= read -r file; do
  checked=$((checked + 1))
  while IFS= read -r found; do
    number=${found%%:*}
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/' <<<"${found#*:}")
    check_include "$file" "$file:$number" "$header"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
done < <(find script runner window win32 vtlcheck resources tests bench fuzz -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort)

echo "$checked files checked, $breaches breaches of the include rules"
[[ $checked -gt 0 && $breaches -eq 0 ]]
