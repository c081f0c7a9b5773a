#!/usr/bin/env bash
# Installs what is missing, builds the three builds with warnings as errors, runs the fuzz targets briefly,
# then every test: the i386 build under qemu-i386 and the x86_64 build with sanitizers. Ends on CTest's summary.
# Each stage's wall and CPU time goes to build/stages.tsv (scripts/cost.sh reports it with the slowest tests).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
stages="$top/build/stages.tsv"

# CPU seconds used so far by this shell's finished children (their own children included).
cpu_of_children() {
  local stat
  read -r stat < /proc/$$/stat
  set -- ${stat##*) }
  echo $(( (${14} + ${15}) * 1000 / $(getconf CLK_TCK) ))
}

# stage NAME COMMAND...: runs it and records NAME, its wall and CPU milliseconds and its status.
stage() {
  local name=$1 start cpu rc
  shift
  start=$(date +%s%3N)
  cpu=$(cpu_of_children)
  "$@"
  rc=$?
  printf '%s\t%d\t%d\t%d\n' "$name" $(( $(date +%s%3N) - start )) $(( $(cpu_of_children) - cpu )) $rc >> "$stages"
  return $rc
}

mkdir -p "$top/build"
printf 'stage\twall_ms\tcpu_ms\tstatus\n' > "$stages"
stage install "$top/scripts/install.sh" || exit 1
export PV_WERROR=ON
stage build_i386 "$top/scripts/build.sh" i386 || exit 1
stage build_x86_64 "$top/scripts/build.sh" x86_64 || exit 1
stage build_fuzz "$top/scripts/build.sh" fuzz || exit 1

status=0
stage fuzz "$top/scripts/fuzz.sh" || status=1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rm -f "$top"/build/{i386,x86_64}/test-times.tsv
echo "== i386 tests (qemu-i386)"
stage tests_i386 ctest --test-dir "$top/build/i386" -j "$jobs" --output-on-failure --no-tests=error || status=1
echo "== x86_64 tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
stage tests_x86_64 ctest --test-dir "$top/build/x86_64" -j "$jobs" --output-on-failure --no-tests=error || status=1
exit $status
