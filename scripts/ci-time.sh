#!/usr/bin/env bash
# Runs the phases of `make test` one after another, as CI runs them on a clean clone, and
# prints the time of each and the twenty slowest tests of each test pass. Run it on a fresh
# clone (with CCACHE_DISABLE=1 to measure without the compiler cache), e.g.
#   CCACHE_DISABLE=1 taskset -c 0,1 bash scripts/ci-time.sh 2
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${1:-$(nproc)}"
LOGS="ci-time-logs"
mkdir -p "$LOGS"
REPORT="$LOGS/phases.txt"
: > "$REPORT"

phase() {
  local name="$1"
  shift
  local start end
  start=$(date +%s.%N)
  if ! "$@" > "$LOGS/$name.log" 2>&1; then
    echo "phase $name failed: see $LOGS/$name.log" >&2
    tail -30 "$LOGS/$name.log" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  awk -v n="$name" -v s="$start" -v e="$end" 'BEGIN { printf "%-16s %8.1f s\n", n, e - s }' | tee -a "$REPORT"
}

# ctest prints "Test #N: Name ....   Passed   1.23 sec"; the slowest first.
slowest() {
  grep -E 'Test +#[0-9]+: ' "$LOGS/$1.log" |
    sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*/\2 \1/' | sort -rn | head -20
}

total_start=$(date +%s.%N)
phase setup make --no-print-directory setup
phase build-test make --no-print-directory build-test JOBS="$JOBS"
phase build-tsan make --no-print-directory build-tsan JOBS="$JOBS"
phase tests-asan make --no-print-directory run-tests-asan JOBS="$JOBS"
phase tests-tsan make --no-print-directory run-tests-tsan JOBS="$JOBS"
total_end=$(date +%s.%N)
awk -v s="$total_start" -v e="$total_end" 'BEGIN { printf "%-16s %8.1f s\n", "total", e - s }' | tee -a "$REPORT"

for pass in tests-asan tests-tsan; do
  echo "-- slowest of $pass (seconds)" | tee -a "$REPORT"
  slowest "$pass" | tee -a "$REPORT"
done
