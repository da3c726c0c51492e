#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), runs every benchmark
# program found in build-bench/bench/, and ends with the summary lines the
# programs printed ("SUMMARY: <text>" lines; each program prints its own).
# Extra arguments go to every program (for example --benchmark_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."

./install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGIFGRAB_BENCH=ON -DGIFGRAB_TESTS=OFF >/dev/null
cmake --build build-bench -j 2

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for program in build-bench/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@" | tee -a "$log" || status=1
done

echo
echo "== summary"
# Colour escapes of the console reporters may precede a line: drop them.
sed -e 's/\x1b\[[0-9;]*m//g' "$log" | sed -n 's/^SUMMARY: //p'
exit $status
