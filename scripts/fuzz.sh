#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a short while, a few at a time, each from its seed corpus
# (<library>/fuzz/corpus/<target>) and with its dictionary (<library>/fuzz/<target>.dict) when it has them.
# A crash, a leak or undefined behaviour fails the run and leaves its reproducer in build/fuzz/crashes.
# The run has a fixed budget of CPU seconds (PV_FUZZ_BUDGET, default 240) spread evenly over the targets, at
# least PV_FUZZ_MIN_SECONDS (default 2) each, so the run does not grow with every target added.
# For a deeper run by hand, give each target's time (scripts/fuzz.sh 600, or PV_FUZZ_SECONDS=600), and the
# targets to run when not all (scripts/fuzz.sh 600 xml_text tcp_sessao); PV_FUZZ_JOBS sets how many run at
# once (default: one per processor).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/fuzz/crashes"
mkdir -p "$out"

[ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]] && { PV_FUZZ_SECONDS=$1; shift; }
shopt -s nullglob
fuzzers=()
if [ $# -gt 0 ]; then
  for name in "$@"; do fuzzers+=("$top/build/fuzz/fuzzers/fuzz_${name#fuzz_}"); done
else
  fuzzers=("$top"/build/fuzz/fuzzers/fuzz_*)
fi
[ ${#fuzzers[@]} -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 0; }
budget=${PV_FUZZ_BUDGET:-240}
minimum=${PV_FUZZ_MIN_SECONDS:-2}
seconds=${PV_FUZZ_SECONDS:-$(( budget / ${#fuzzers[@]} ))}
[ "$seconds" -ge "$minimum" ] || seconds=$minimum
echo "fuzz: ${#fuzzers[@]} targets, $seconds s each"

# The fuzz folders of the tree, found once: seeds and dictionaries are looked up in them by the target's name.
folders=$(find "$top" -path "$top/build" -prune -o -type d -name fuzz -print)

run_one() {
  local fuzzer=$1 name folder corpus="" dict=() work rc
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  for folder in $folders; do
    [ -d "$folder/corpus/$name" ] && corpus="$folder/corpus/$name"
    [ -f "$folder/$name.dict" ] && dict=(-dict="$folder/$name.dict")
  done
  # Each target runs in a folder of its own, where the files it writes land, beside its new inputs.
  work=$(mktemp -d)
  mkdir "$work/novos"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $name: no such target"
    rc=1
  elif (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -artifact_prefix="$out/fuzz_$name-" \
         "${dict[@]}" "$work/novos" ${corpus:+"$corpus"}) >"$work.log" 2>&1; then
    # The last status line: inputs run, coverage, features and the corpus reached.
    echo "fuzz: $name ok ($(grep -E '^#[0-9]+' "$work.log" | tail -n1 | tr -s ' \t' ' '))"
    rc=0
  else
    echo "fuzz: $name FAILED"; tail -n 30 "$work.log"
    rc=1
  fi
  rm -rf "$work" "$work.log"
  return $rc
}
export -f run_one
export top seconds out folders
# Names defined by two libraries on purpose are no fault unless their sizes differ (see testing/run-test).
export ASAN_OPTIONS="detect_odr_violation=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
printf '%s\n' "${fuzzers[@]}" | xargs -P "${PV_FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ {}
