#!/usr/bin/env bash
# Reports what the last test run (scripts/test.sh) cost: each stage's wall and CPU time, the test programs by
# CPU time and the slowest test cases of each build. Usage: scripts/cost.sh [how many cases, default 15]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
most=${1:-15}

if [ -f "$top/build/stages.tsv" ]; then
  echo "== stages (wall and CPU seconds)"
  awk -F'\t' 'NR > 1 { printf "%-14s %8.1f %8.1f%s\n", $1, $2 / 1000, $3 / 1000, $4 == 0 ? "" : "  (failed)";
                       w += $2; c += $3 }
              END { printf "%-14s %8.1f %8.1f\n", "total", w / 1000, c / 1000 }' "$top/build/stages.tsv"
fi
for build in i386 x86_64; do
  times="$top/build/$build/test-times.tsv"
  [ -f "$times" ] || continue
  echo "== $build: test programs by CPU seconds (cases, wall, CPU)"
  awk -F'\t' '{ n[$1]++; w[$1] += $3; c[$1] += $4; tn++; tw += $3; tc += $4 }
              END { for (p in n) printf "%-34s %5d %8.1f %8.1f\n", p, n[p], w[p] / 1000, c[p] / 1000;
                    printf "%-34s %5d %8.1f %8.1f\n", "(all)", tn, tw / 1000, tc / 1000 }' "$times" | sort -k4 -rn
  echo "== $build: the $most slowest cases (wall ms, CPU ms)"
  sort -t$'\t' -k3 -rn "$times" | head -n "$most" | awk -F'\t' '{ printf "%7d %7d  %s %s\n", $3, $4, $1, $2 }'
done
