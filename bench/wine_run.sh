#!/usr/bin/env bash
# The Wine half of tools/bench.sh, run inside tools/winerun.sh so that every program shares one
# Wine session and desktop:
#   bench/wine_run.sh WINDOWS_BUILD WORK_DIR RESULTS RUNS IDLE_S ACCURACY_S BLOCK_S
# Appends the probe's "key value" lines to RESULTS, and the wake-ups counted from a system-call
# trace of the idle programs.
set -uo pipefail

winbuild=$1
work=$2
results=$3
runs=$4
idle=$5
accuracy=$6
block=$7
traced_seconds=10
long_wait=0.05  # a blocking call that lasted longer than this ended an idle sleep

windows_path() { echo "Z:${1//\//\\}"; }
# The probe writes Windows line ends.
probe_run() { wine "$probe" "$@" | sed -u 's/\r$//'; }

probe=$winbuild/bench/probe.exe
args=("$(windows_path "$winbuild/Vantorel.exe")" "$(windows_path "$winbuild/bench/baseline.exe")"
  "$(windows_path "$work")")

echo "bench: start-up, $runs runs each" >&2
probe_run startup "${args[@]}" "$runs" >>"$results" || exit 1
echo "bench: idle cost over ${idle} s and tick accuracy over ${accuracy} s" >&2
probe_run counting "${args[@]}" "$idle" "$accuracy" "$block" >>"$results" || exit 1

echo "bench: memory, and wake-ups traced over ${traced_seconds} s" >&2
memory_out=$work/memory.txt
probe_run memory "${args[@]}" "$(windows_path "$winbuild/bench/baseline_themed.exe")" >"$memory_out" &
probe_pid=$!
for _ in $(seq 300); do
  grep -q '^memory.baseline.linux_pid' "$memory_out" 2>/dev/null && break
  sleep 0.1
done
sleep 2  # past the start-up work
tracers=()
for who in vantorel baseline; do
  pid=$(awk -v key="memory.$who.linux_pid" '$1 == key { print $2 }' "$memory_out")
  rm -f "$work/strace-$who.txt"
  if [[ -n "$pid" && "$pid" != 0 ]] && command -v strace >/dev/null; then
    timeout -s INT "$traced_seconds" strace -f -T -ttt -o "$work/strace-$who.txt" -p "$pid" &
    tracers+=($!)
  fi
done
for tracer in "${tracers[@]}"; do wait "$tracer"; done
wait "$probe_pid" || exit 1
grep -v '\.linux_pid ' "$memory_out" >>"$results"

# A thread that sleeps in the message loop blocks in one system call until the next message;
# each such call that lasted long is one wake-up. The short blocks between are the requests
# the thread makes to the wineserver while it handles that message. The rate is taken between
# the first and the last wake-up seen, so the trace's own start and end do not count.
for who in vantorel baseline; do
  trace=$work/strace-$who.txt
  [[ -s "$trace" ]] || continue
  awk -v long="$long_wait" -v who="$who" -v seconds="$traced_seconds" '
    match($0, /<[0-9.]+>$/) {
      calls++
      duration = substr($0, RSTART + 1, RLENGTH - 2) + 0
      if (duration > long) {
        woke = $2 + ($0 ~ /resumed>/ ? 0 : duration)
        if (wakeups == 0) first = woke
        last = woke
        wakeups++
      }
    }
    END {
      span = last - first
      rate = (wakeups > 1 && span > 0) ? (wakeups - 1) / span : 0
      printf "wakeups.%s.per_s %.4f\n", who, rate
      printf "wakeups.%s.counted %d\n", who, wakeups
      printf "wakeups.%s.syscalls_per_s %.1f\n", who, calls / seconds
    }' "$trace" >>"$results"
done
