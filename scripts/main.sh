#!/usr/bin/env bash
# Installs what is missing, builds everything (the i386 build: libraries into build/lib, test stand-ins and
# examples) and runs the main job: the example application that works a fiscal day through the Bematech driver,
# the one that works a day on a receipt printer through the emulation library (a fresh device fiscalised first),
# and the first again through the Epson, the Daruma, the Sweda and the E4 drivers, on the simulated printers,
# printing each call or command, its result and the printer state or paper.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install.sh"
"$top/scripts/build.sh" i386
# The test runner gives the program a fresh folder, the time zone and the library path with the stand-ins.
"$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/bematech_dia"
echo
"$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/rcpt_dia"
echo
"$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/epson_dia"
echo
"$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/daruma_dia"
echo
"$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/sweda_dia"
echo
exec "$top/testing/run-test" "$top/build/i386/pv-test-settings.sh" "$top/build/i386/examples/e4_dia"
