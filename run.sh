#!/usr/bin/env bash
# ./run.sh FILE: captures what the primary display shows into the GIF file
# FILE. Installs what is missing, builds (Release, in build-release/), runs
# gifgrab. Without a display ($DISPLAY unset, e.g. a fresh headless machine)
# it starts a private virtual display showing a sample desktop picture,
# captures that, and stops the display again. Exits with gifgrab's status.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/install-deps.sh" || exit 1
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGIFGRAB_TESTS=OFF >/dev/null || exit 1
cmake --build "$root/build-release" --target gifgrab showpicture >/dev/null || exit 1

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no display: starting a private virtual display with a sample desktop picture" >&2
  workdir=$(mktemp -d)
  xvfb_pid=""
  picture_pid=""
  stop_display() {
    [ -n "$picture_pid" ] && kill "$picture_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$workdir"
    echo "run.sh: private virtual display stopped" >&2
  }
  trap stop_display EXIT
  trap 'exit 130' INT TERM
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$workdir/display" \
    2>"$workdir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$workdir/display" ] && break; sleep 0.1; done
  if [ ! -s "$workdir/display" ]; then
    echo "run.sh: the virtual display did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$workdir/display")"
  "$root/build-release/tools/showpicture" --sample desktop >"$workdir/ready" &
  picture_pid=$!
  for _ in $(seq 200); do grep -q ready "$workdir/ready" 2>/dev/null && break; sleep 0.1; done
fi

"$root/build-release/gifgrab" "$@"
