#!/usr/bin/env bash
# Installs what is missing, builds every library into build/lib and runs the main job: the list of the
# built libraries with their version stamps.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install.sh"
"$top/scripts/build.sh" i386
for lib in "$top"/build/lib/*.so.rh9; do
  stamp=$(nm -D --defined-only "$lib" | sed -n 's/^[0-9a-f]* R \(Morvath: .*\)$/\1/p')
  printf '%-28s %s\n' "$(basename "$lib")" "${stamp:-(no version stamp)}"
done
