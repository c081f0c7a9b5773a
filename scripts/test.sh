#!/usr/bin/env bash
# Installs what is missing, builds the three builds with warnings as errors, runs the fuzz targets briefly,
# then every test: the i386 build under qemu-i386 and the x86_64 build with sanitizers. Ends on CTest's summary.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$top/scripts/install.sh" || exit 1
PV_WERROR=ON "$top/scripts/build.sh" i386 x86_64 fuzz || exit 1

status=0
"$top/scripts/fuzz.sh" || status=1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== i386 tests (qemu-i386)"
ctest --test-dir "$top/build/i386" -j "$jobs" --output-on-failure --no-tests=error || status=1
echo "== x86_64 tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --test-dir "$top/build/x86_64" -j "$jobs" --output-on-failure --no-tests=error || status=1
exit $status
