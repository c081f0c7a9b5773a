#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a short while, a few at a time, each from its seed corpus when
# it has one. A crash fails the run and leaves its reproducer in build/fuzz/crashes.
# The run has a fixed budget of CPU seconds (PV_FUZZ_BUDGET, default 240) spread evenly over the targets, at
# least PV_FUZZ_MIN_SECONDS (default 2) each, so the run does not grow with every target added;
# PV_FUZZ_SECONDS sets each target's time instead.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/fuzz/crashes"
mkdir -p "$out"

shopt -s nullglob
fuzzers=("$top"/build/fuzz/fuzzers/fuzz_*)
[ ${#fuzzers[@]} -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 0; }
budget=${PV_FUZZ_BUDGET:-240}
minimum=${PV_FUZZ_MIN_SECONDS:-2}
seconds=${PV_FUZZ_SECONDS:-$(( budget / ${#fuzzers[@]} ))}
[ "$seconds" -ge "$minimum" ] || seconds=$minimum
echo "fuzz: ${#fuzzers[@]} targets, $seconds s each"

run_one() {
  local fuzzer=$1 name corpus work
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  corpus=$(find "$top" -path "$top/build" -prune -o -type d -path "*/fuzz/corpus/${name#fuzz_}" -print -quit)
  if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -artifact_prefix="$out/$name-" \
       "$work" ${corpus:+"$corpus"} >"$work.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -Eo 'Done [0-9]+ runs' "$work.log" | head -n1))"
    rc=0
  else
    echo "fuzz: $name FAILED"; tail -n 30 "$work.log"
    rc=1
  fi
  rm -rf "$work" "$work.log"
  return $rc
}
export -f run_one
export top seconds out
# Names defined by two libraries on purpose are no fault unless their sizes differ (see testing/run-test).
export ASAN_OPTIONS="detect_odr_violation=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
printf '%s\n' "${fuzzers[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {}
