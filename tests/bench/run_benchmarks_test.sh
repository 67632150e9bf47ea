#!/bin/sh
# The benchmark runner (bench/run-benchmarks) over three stand-in programs:
# one that dies of a signal and one that exits 7 do not stop the one after
# them; the failures are named at the end and the runner exits non-zero;
# the load is printed around each program; without failures it exits 0.
# usage: run_benchmarks_test.sh SOURCE_DIR
set -u
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kartovel-runner-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bench"
printf '#!/bin/sh\necho "first ran with $*"\n' > "$work/bench/Primero"
printf '#!/bin/sh\nkill -SEGV $$\n' > "$work/bench/Senyal"
printf '#!/bin/sh\nexit 7\n' > "$work/bench/Sale7"
printf '#!/bin/sh\necho "last ran, store $KARTOVEL_REGISTRY"\n' > "$work/bench/Ultimo"
chmod +x "$work/bench/"*

fail() { echo "FAIL: $1"; echo "--- output:"; cat "$work/out"; exit 1; }

"$source/bench/run-benchmarks" "$work" "$source" Primero Senyal Sale7 Ultimo > "$work/out" 2>&1
status=$?
[ $status -ne 0 ] || fail "a failed program gives a non-zero exit"
grep -q "^first ran with --benchmark_counters_tabular=true" "$work/out" || fail "the first program ran with the default arguments"
grep -q "^last ran, store $work/bench/registry" "$work/out" || fail "the program after the failures ran, with the bench store"
grep -q "^Senyal FAILED" "$work/out" || fail "the program killed by a signal is reported"
grep -q "^Sale7 FAILED (exit status 7)" "$work/out" || fail "the program exiting 7 is reported"
grep -q "^benchmarks: 4 run, failed: Senyal Sale7$" "$work/out" || fail "the summary names both failures"
[ "$(grep -c '^load before' "$work/out")" -eq 4 ] || fail "the load is printed before each program"
[ "$(grep -c '^load after' "$work/out")" -eq 4 ] || fail "the load is printed after each program"
grep -q "^benchmarks of commit " "$work/out" || fail "the commit is printed"

"$source/bench/run-benchmarks" "$work" "$source" Primero Ultimo > "$work/out" 2>&1 || fail "no failure gives exit 0"
grep -q "^benchmarks: 2 run, none failed$" "$work/out" || fail "the summary without failures"
echo "run-benchmarks: ok"
