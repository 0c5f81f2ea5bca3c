#!/usr/bin/env bash
# The benchmark command. Installs what is missing, builds Vantorel.exe with the baseline and the
# probe (windows preset) and core_bench (native, optimised), measures them side by side under
# Wine in one session, prints a table with the ratios and whether each target is met, and
# writes it in Markdown to BUILD/bench-results.md.
#   tools/bench.sh [ACCURACY_MINUTES]    tick accuracy over that many minutes (default 3)
# Environment: VANTOREL_BUILD_DIR (default build/), BENCH_STARTUP_RUNS (default 20),
# BENCH_IDLE_SECONDS (default 60).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${VANTOREL_BUILD_DIR:-$root/build}
minutes=${1:-3}
runs=${BENCH_STARTUP_RUNS:-20}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
accuracy_seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
block_seconds=$((accuracy_seconds / 3))
jobs=$(nproc)
work=$build/bench
results=$work/results.txt
report=$build/bench-results.md

fail() {
  echo "bench: $*" >&2
  exit 1
}

bash tools/deps.sh || fail "could not install the dependencies"
mkdir -p "$build"
rm -rf "$work"
mkdir -p "$work"

build_targets() {
  local name=$1
  shift
  cmake "$@" >"$work/configure-$name.log" 2>&1 || { tail -n 30 "$work/configure-$name.log" >&2; return 1; }
  cmake --build "$build/$name" -j "$jobs" --target "${targets[@]}" >"$work/build-$name.log" 2>&1 ||
    { tail -n 30 "$work/build-$name.log" >&2; return 1; }
}
echo "bench: building" >&2
targets=(Vantorel baseline baseline_themed probe)
build_targets windows --preset windows -B "$build/windows" -DVANTOREL_WERROR=ON || fail "windows build failed"
targets=(core_bench)
build_targets bench-native --preset native -B "$build/bench-native" -DCMAKE_BUILD_TYPE=Release \
  -DVANTOREL_TESTS=OFF -DVANTOREL_WERROR=ON || fail "native build failed"

exe=$build/windows/Vantorel.exe
{
  echo "size.bytes $(stat -c %s "$exe")"
  x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print "size.import", $3 }'
} >>"$results"

echo "bench: portable core throughput" >&2
"$build/bench-native/bench/core_bench" >>"$results" || fail "core_bench failed"

VANTOREL_BUILD_DIR=$build tools/winerun.sh bash bench/wine_run.sh "$build/windows" "$work" "$results" \
  "$runs" "$idle_seconds" "$accuracy_seconds" "$block_seconds" || fail "the Wine measurements failed"

# ---- the report ----
value() { awk -v key="$1" '$1 == key { print $2; found = 1 } END { if (!found) print "nan" }' "$results"; }
calc() { awk "BEGIN { x = $1; printf \"%.${2:-2}f\", x }"; }
signed() { awk "BEGIN { printf \"%+.0f\", $1 }"; }
verdict() { awk "BEGIN { print (($1) ? \"met\" : \"MISSED\") }"; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 | $6 |"); }

v=$(value startup.vantorel_ms.median)
b=$(value startup.baseline_ms.median)
r=$(value startup.ratio.median)
row "Start-up to the visible captioned window, median of $runs (ms)" \
  "$(calc "$v" 1) ($(calc "$(value startup.vantorel_ms.p25)" 1)–$(calc "$(value startup.vantorel_ms.p75)" 1))" \
  "$(calc "$b" 1) ($(calc "$(value startup.baseline_ms.p25)" 1)–$(calc "$(value startup.baseline_ms.p75)" 1))" \
  "$(calc "$r")× ($(calc "$(value startup.ratio.p25)")–$(calc "$(value startup.ratio.p75)"))" "≤ 1.2×" "$(verdict "$r <= 1.2")"

v=$(value idle.vantorel.linux_cpu_ms)
b=$(value idle.baseline.linux_cpu_ms)
row "CPU time over ${idle_seconds} s of counting (ms; GetProcessTimes in brackets)" \
  "$(calc "$v" 1) [$(value idle.vantorel.cpu_ms)]" "$(calc "$b" 1) [$(value idle.baseline.cpu_ms)]" \
  "$(calc "$v / $b")×" "≤ 1.2×" "$(verdict "$v <= 1.2 * $b")"

v=$(value wakeups.vantorel.per_s)
b=$(value wakeups.baseline.per_s)
row "Wake-ups per second while idle (waits of the thread ending, traced over 10 s)" "$(calc "$v" 3)" \
  "$(calc "$b" 3)" "" "≤ 1 (1% noise allowed)" "$(verdict "$v <= 1.01")"
row "Timer ticks delivered per second (caption changes)" "$(calc "$(value idle.vantorel.ticks_per_s)" 3)" \
  "$(calc "$(value idle.baseline.ticks_per_s)" 3)" "" "" ""
row "System calls per second while idle (traced)" "$(value wakeups.vantorel.syscalls_per_s)" \
  "$(value wakeups.baseline.syscalls_per_s)" "" "" ""
row "Linux voluntary context switches per second" "$(calc "$(value idle.vantorel.switches_per_s)" 1)" \
  "$(calc "$(value idle.baseline.switches_per_s)" 1)" "" "" ""

for kind in idle blocked clock; do
  label="idle thread"
  [[ $kind == blocked ]] && label="thread blocked $(value accuracy.block_s) s by the start section"
  [[ $kind == clock ]] && label="blocked alike, counting by the clock (:計時:時計)"
  row "Tick count behind wall-clock time, $label (s)" \
    "$(calc "$(value accuracy.$kind.behind_s)") over $(calc "$(value accuracy.$kind.wall_s)" 0) s" "" "" "" ""
done

# With the pane open the fair floor is the baseline with the program's manifest, whose edit
# control is themed as the pane's is; the bare baseline's figure shows what the theme costs.
for state in counting pane pane_bare; do
  label="while counting"
  floor=baseline_themed
  target="≤ +1024 KB"
  [[ $state == counting ]] && floor=baseline
  [[ $state == pane ]] && label="with the editor pane open (baseline: an edit control alike, same manifest)"
  [[ $state == pane_bare ]] && label="with the editor pane open (baseline: an edit control alike, no manifest)" &&
    floor=baseline && target=""
  for field in peak_ws_kb private_kb; do
    name="Peak working set"
    [[ $field == private_kb ]] && name="Private bytes"
    v=$(value "memory.${state%_bare}.vantorel.$field")
    b=$(value "memory.${state%_bare}.$floor.$field")
    row "$name $label (KB)" "$(calc "$v" 0)" "$(calc "$b" 0)" "$(signed "$v - $b") KB" "$target" \
      "$([[ -n $target ]] && verdict "$v - $b <= 1024")"
  done
done

size=$(value size.bytes)
row "Stripped Vantorel.exe with resources (bytes)" "$size" "" "" "< 49152 (48 KB)" "$(verdict "$size < 49152")"
imports=$(awk '$1 == "size.import" { printf "%s%s", sep, $2; sep = ", " }' "$results")
system_dlls=" kernel32.dll user32.dll gdi32.dll shell32.dll ole32.dll winmm.dll comdlg32.dll msvcrt.dll advapi32.dll comctl32.dll "
own=$(awk '$1 == "size.import" { print tolower($2) }' "$results" | while read -r dll; do
  [[ "$system_dlls" == *" $dll "* ]] || echo "$dll"
done)
row "DLLs it imports" "$imports" "" "" "only Windows' own" "$( [[ -z "$own" ]] && echo met || echo "MISSED: $own")"

for kind in parser runner logpage checker; do
  rates=$(awk -v kind="$kind" -F'[ .]' '$1 == "core" && $2 == kind && $4 == "lines_per_s" {
    printf "%s%s: %.3gM", sep, $3, $5 / 1e6; sep = ", " }' "$results")
  growth=$(value "core.$kind.growth")
  row "Core $kind, lines per second by script lines" "$rates" "" "time per line, largest / smallest: $(calc "$growth")" \
    "linear" "$(verdict "$growth >= 0.67 && $growth <= 1.5")"
done

machine="$(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), \
$(awk '/^MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory, $(wine --version 2>/dev/null), \
$(. /etc/os-release && echo "$PRETTY_NAME")"

{
  echo "# Benchmark results"
  echo
  echo "Run of \`tools/bench.sh $minutes\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null)."
  echo "Machine: $machine."
  echo
  echo "| Measure | Vantorel | Baseline | Ratio or difference | Target | Result |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} >"$report"

sed -n '1,4p' "$report" | sed '/^#/d'
printf '%s\n' "${rows[@]}" | awk -F' \\| ' '{
  gsub(/^\| | \|$/, "")
  n = split($0, c, / \| /)
  printf "%-78s %-24s %-24s %-30s %-16s %s\n", c[1], c[2], c[3], c[4], c[5], c[6] }'
echo
echo "Written to $report"
missed=$(printf '%s\n' "${rows[@]}" | grep -c 'MISSED')
echo "$missed target(s) missed"
