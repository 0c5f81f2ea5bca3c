#!/usr/bin/env bash
# Installs what is missing, builds the presets and runs every test layer: the include rules
# between the layers, the portable unit tests natively, with sanitizers and under Wine, the
# fuzz targets for a few seconds each, the log page in headless Chromium, the Win32 layer tests
# and the end-to-end tests under Wine.
# Ends with the line "N passed, N failed".
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${VANTOREL_BUILD_DIR:-$root/build}
logs=$build/test-logs
jobs=$(nproc)

bash tools/deps.sh || { echo "0 passed, 1 failed"; exit 1; }

build_preset() {
  cmake --preset "$1" -B "$build/$1" -DVANTOREL_WERROR=ON >"$build/configure-$1.log" 2>&1 &&
    cmake --build "$build/$1" -j "$jobs" >"$build/build-$1.log" 2>&1
}

mkdir -p "$build"
rm -rf "$logs"
mkdir -p "$logs"
for preset in native sanitize windows; do
  if ! build_preset "$preset"; then
    echo "Build of the $preset preset failed:" >&2
    tail -n 40 "$build/configure-$preset.log" "$build/build-$preset.log" >&2
    echo "0 passed, 1 failed"
    exit 1
  fi
done

# The release zip holds exactly what a Windows user needs: the package target checks the zip
# it made (cmake/check_package.cmake).
cmake --build "$build/windows" --target package >"$logs/package.log" 2>&1
echo $? >"$logs/package.rc"

# Which layer may include which (tools/include_rules.sh).
bash tests/include_rules_test.sh >"$logs/include-rules.log" 2>&1
echo $? >"$logs/include-rules.rc"
"$build/native/tests/unit_tests" >"$logs/native-unit.log" 2>&1
echo $? >"$logs/native-unit.rc"
"$build/sanitize/tests/unit_tests" >"$logs/sanitize-unit.log" 2>&1
echo $? >"$logs/sanitize-unit.rc"
VANTOREL_BUILD_DIR=$build tools/fuzz.sh >"$logs/fuzz.log" 2>&1
echo $? >"$logs/fuzz.rc"
# The session log's page in a real browser: headless Chromium driven by playwright-core.
(cd tests/page && npm ci --no-audit --no-fund --silent) >"$logs/page.log" 2>&1 &&
  VTLCHECK="$build/native/vtlcheck/vtlcheck" BUILD="$build" node --test tests/page/ >>"$logs/page.log" 2>&1
echo $? >"$logs/page.rc"
VANTOREL_BUILD_DIR=$build tools/winerun.sh bash tools/wine_layers.sh "$build/windows/tests" "$logs"

passed=0
failed=0
for log in "$logs"/*.log; do
  layer=$(basename "$log" .log)
  rc=$(cat "$logs/$layer.rc" 2>/dev/null || echo 1)
  # GoogleTest's closing lines, or node's test runner's ("# pass N", "# fail N").
  p=$(grep -aoE '^(\[  PASSED  \]|# pass) [0-9]+' "$log" | grep -oE '[0-9]+$' | tail -n 1)
  f=$(grep -aoE '^(\[  FAILED  \] [0-9]+ test|# fail [0-9]+)' "$log" | grep -oE '[0-9]+' | tail -n 1)
  p=${p:-0}
  f=${f:-0}
  if [[ "$rc" != 0 && "$f" == 0 ]]; then
    echo "Layer $layer ended with code $rc before reporting its results:" >&2
    tail -n 20 "$log" >&2
    f=1
  fi
  grep -aE '^(\[  FAILED  \] [A-Za-z]|not ok )' "$log" | sort -u | sed "s/^/$layer: /" >&2
  # What each failed GoogleTest test printed (its assertions' messages), its last 40 lines:
  # CI keeps no more than this output.
  awk -v layer="$layer" '
    /^\[ RUN      \]/ { n = 0; next }
    /^\[       OK \]/ { n = 0; next }
    /^\[  FAILED  \] .* \([0-9]+ ms\)/ {
      for (i = (n > 40 ? n - 40 : 0); i < n; i++) print layer "|   " lines[i]
      n = 0; next
    }
    { lines[n++] = $0 }' "$log" | tr -d '\r' >&2
  printf '%-14s %4d passed, %d failed\n' "$layer" "$p" "$f"
  passed=$((passed + p))
  failed=$((failed + f))
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
