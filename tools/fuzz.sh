#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a few seconds from its seeds in fuzz/corpus/<target without _fuzz>. A crash, a sanitizer
# report, a broken expectation or an input that runs longer than the timeout is a finding:
# the input is kept in $build/fuzz-findings and the run fails. Prints one line per target and
# a summary in GoogleTest's form.
#   FUZZ_SECONDS=N tools/fuzz.sh     (default 8 seconds per target)
#   FUZZ_FORKS=N                     (each target in N worker processes; default one process)
#   FUZZ_TARGETS="paths_fuzz text_fuzz"  (only these targets; default all)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${VANTOREL_BUILD_DIR:-$root/build}
seconds=${FUZZ_SECONDS:-8}
forks=${FUZZ_FORKS:-0}
only=${FUZZ_TARGETS:-}
timeout_seconds=10  # far beyond any input's run; the runner's waits pass on a virtual clock
out=$build/fuzz
findings=$build/fuzz-findings
mkdir -p "$build"

if ! { CC=clang CXX=clang++ cmake -S . -B "$out" -DVANTOREL_FUZZ=ON -DVANTOREL_TESTS=OFF -DVANTOREL_WERROR=ON &&
       cmake --build "$out" --target fuzz_all -j "$(nproc)"; } >"$build/build-fuzz.log" 2>&1; then
  echo "Build of the fuzz targets failed:" >&2
  tail -n 40 "$build/build-fuzz.log" >&2
  echo "[  FAILED  ] 1 test: the fuzz targets did not build"
  exit 1
fi

targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  [[ -n "$only" && " $only " != *" $name "* ]] && continue
  [[ -x "$out/fuzz/$name" ]] && targets+=("$name")
done

rm -rf "$findings"
mkdir -p "$findings"
# All targets at once; each gets its own working corpus, log and exit code.
fork_option=()
((forks > 0)) && fork_option=(-fork="$forks")
pids=()
for name in "${targets[@]}"; do
  work=$build/fuzz-corpus/$name
  mkdir -p "$work" "$findings/$name"
  seeds=()
  # The seeds of session_keys_fuzz are in fuzz/corpus/session_keys.
  [[ -d fuzz/corpus/${name%_fuzz} ]] && seeds=("fuzz/corpus/${name%_fuzz}")
  "$out/fuzz/$name" -max_total_time="$seconds" -timeout="$timeout_seconds" -max_len=8192 \
    -print_final_stats=1 "${fork_option[@]}" -artifact_prefix="$findings/$name/" "$work" "${seeds[@]}" \
    >"$findings/$name.log" 2>&1 &
  pids+=($!)
done

passed=0
failed=()
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  runs=$(grep -aoE 'stat::number_of_executed_units: *[0-9]+' "$findings/$name.log" | grep -oE '[0-9]+$')
  # With workers, the parent's last progress line holds the total over all of them.
  ((forks > 0)) && runs=$(grep -aoE '^#[0-9]+:' "$findings/$name.log" | tail -n 1 | tr -d '#:')
  finding=$(ls "$findings/$name" 2>/dev/null | head -n 1)
  if [[ $rc -eq 0 && -z "$finding" ]]; then
    printf '%-22s ok      %8s runs in %ss\n' "$name" "${runs:-?}" "$seconds"
    passed=$((passed + 1))
  else
    printf '%-22s FINDING %s (exit code %d, log %s)\n' "$name" "${finding:+$findings/$name/$finding}" "$rc" \
      "$findings/$name.log"
    grep -aE 'ERROR|expected|SUMMARY' "$findings/$name.log" | head -n 5 | sed 's/^/    /'
    failed+=("$name")
  fi
done

echo "[  PASSED  ] $passed tests: fuzz targets without findings."
if ((${#failed[@]})); then
  printf '[  FAILED  ] %s\n' "${failed[@]}"
  echo "[  FAILED  ] ${#failed[@]} tests: fuzz targets with findings."
  exit 1
fi
