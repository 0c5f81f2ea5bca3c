#!/usr/bin/env bash
# The test layers that run under Wine; called inside tools/winerun.sh.
#   tools/wine_layers.sh TEST_BIN_DIR LOG_DIR
set -uo pipefail
bin=$1
logs=$2
for layer in unit win32 e2e; do
  exe="$bin/${layer}_tests.exe"
  [[ -f "$exe" ]] || continue
  (cd "$bin" && timeout 1500 wine "$exe") >"$logs/wine-$layer.log" 2>&1
  echo $? >"$logs/wine-$layer.rc"
done
