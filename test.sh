#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a normal
# build and under AddressSanitizer + UndefinedBehaviorSanitizer. The screen
# tests run against a private virtual X display started here and stopped on
# every way out. Then the reader's fuzz target (built with clang++ in
# build-fuzz) runs for a minute from the corpus; an input it crashes on is
# kept in tests/fuzz/regressions/ and fails the run. Exits non-zero when any
# of this fails.
set -uo pipefail
cd "$(dirname "$0")"

./install-deps.sh || exit 1

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build <dir> <cmake options...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
build build-asan -DCMAKE_BUILD_TYPE=Debug -DGIFGRAB_SANITIZE=ON || exit 1
build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DGIFGRAB_FUZZ=ON || exit 1

# A private display: screen 0 true colour, screen 1 a palette (8-bit) display.
workdir=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1920x1080x24 -screen 1 1024x768x8 -nolisten tcp -noreset \
  3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$workdir/display" ] && break
  sleep 0.1
done
if [ ! -s "$workdir/display" ]; then
  echo "test.sh: Xvfb did not start" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export GIFGRAB_TEST_DISPLAY=":$(head -n1 "$workdir/display")"
export DISPLAY="$GIFGRAB_TEST_DISPLAY.0"

status=0
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1

# The fuzz run: new inputs go to a scratch folder, the corpus and the kept
# regressions are its seeds. It needs no display.
mkdir -p "$workdir/fuzz-inputs" "$workdir/fuzz-artifacts"
if ! env -u DISPLAY LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  build-fuzz/tests/fuzz/gif_load_fuzzer -max_total_time=60 -timeout=120 -rss_limit_mb=2048 \
  -dict=tests/fuzz/gif.dict -print_final_stats=1 -artifact_prefix="$workdir/fuzz-artifacts/" \
  "$workdir/fuzz-inputs" tests/corpus tests/fuzz/regressions >"$workdir/fuzz.log" 2>&1; then
  status=1
  tail -n 60 "$workdir/fuzz.log" >&2
  for found in "$workdir"/fuzz-artifacts/{crash,leak,oom,timeout}-*; do
    [ -f "$found" ] || continue
    cp "$found" tests/fuzz/regressions/
    echo "test.sh: the fuzz target failed on an input, kept as tests/fuzz/regressions/$(basename "$found")" >&2
  done
else
  grep -E '^(stat::number_of_executed_units|Done)' "$workdir/fuzz.log"
  echo "fuzz: 1 passed, 0 failed"
fi
exit $status
