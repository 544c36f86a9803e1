#!/usr/bin/env bash
# Twenty runs of the built program under Xvfb, each on a new program folder: it starts with a
# short demo song on the command line, which starts by itself and plays to its end, and is then
# left by the exit command (Alt+F4, "Confirm to quit?" answered Yes). Fails at the first run
# that does not end with status 0, and keeps that run's output.
#
#   bench/quit_twenty.sh [PROGRAM] [RUNS]
#
# PROGRAM defaults to build/lyravox (make build), RUNS to 20. Needs xvfb-run and xdotool
# (scripts/setup.sh installs both).
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
song="$here/resources/demosongs/Row Row Row Your Boat.kar"
song_seconds=23  # the song's length, and a little more

# Waits up to $2 seconds for a shown window named by the pattern $1. A search may meet a window
# that goes as it looks (the start-up window), which fails that search only.
wait_for_window() {
  local tries=$(($2 * 4))
  for _ in $(seq 1 "$tries"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

# One run inside its own X server; prints the program's exit status.
one_run() {
  local folder="$1" log="$2"
  export XDG_RUNTIME_DIR="$folder/runtime"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  "$program" --home "$folder/home" "$song" >"$log" 2>&1 &
  local pid=$!
  # The main window shows once the start is done.
  if ! wait_for_window '^Lyravox Vido' 60; then
    echo "no main window" >>"$log"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    return
  fi
  sleep "$song_seconds"
  # Without a window manager the keys go to the window under the pointer.
  xdotool mousemove 300 300
  xdotool key --clearmodifiers alt+F4
  if wait_for_window '^Info$' 20; then
    xdotool key Return
  else
    echo "no exit question" >>"$log"
  fi
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 30 ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running 30 s after the exit" >>"$log"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  echo $?
}

# Inside the X server: the script calls itself, since xvfb-run's shell does not hand functions on.
if [ "${1:-}" = "--one-run" ]; then
  program="$2"
  one_run "$3" "$4"
  exit 0
fi

program="$(realpath "${1:-$here/build/lyravox}")"
runs="${2:-20}"
if [ ! -x "$program" ]; then
  echo "no program at $program (make build, or name one)" >&2
  exit 2
fi

work="$(mktemp -d /tmp/lyravox-quit.XXXXXX)"
trap 'rm -rf "$work"' EXIT

failed=0
for i in $(seq 1 "$runs"); do
  folder="$work/run$i"
  mkdir -p "$folder"
  log="$folder/output.txt"
  start=$(date +%s)
  status="$(xvfb-run -a -s "-screen 0 1280x800x24" "$here/bench/quit_twenty.sh" --one-run "$program" "$folder" "$log" | tail -n 1)"
  echo "run $i: status ${status:-none} after $(($(date +%s) - start)) s"
  if [ "$status" != "0" ]; then
    kept="/tmp/lyravox-quit-failed-run$i.txt"
    cp "$log" "$kept"
    echo "run $i failed; its output is in $kept" >&2
    tail -n 20 "$log" >&2
    failed=1
    break
  fi
done
if [ "$failed" = 0 ]; then
  echo "all $runs runs ended with status 0"
fi
exit "$failed"
