#!/usr/bin/env bash
# Inputs a second of the fuzz targets, counted in CPU time so that a busy
# machine still shows them: each target runs twice from a copy of its seed
# corpus with a fixed seed, FEW and then MANY inputs, and the difference of
# inputs over the difference of CPU time (user and system) is its rate once
# started (start-up and the seed corpus cost the same in both runs).
# libFuzzer's own exec/s of the longer run (wall time) is printed beside it.
# The names of newly reached functions are not printed (-print_funcs=0): each
# such line starts llvm-symbolizer, whose CPU time would count as the target's.
# Usage: scripts/fuzz_speed.sh BUILD_TREE [TARGET...]
#   FEW (default 500) and MANY (default 3000) set the run lengths; FUZZ_FLAGS
#   adds libFuzzer options (-entropic=0: without the entropic schedule).
# (a tree configured with -DVANTREL_FUZZ=ON, as scripts/test.sh makes;
# -DVANTREL_FUZZ_SANITIZE= builds the targets without sanitizers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:?usage: scripts/fuzz_speed.sh BUILD_TREE [TARGET...]}" && pwd)
shift
few=${FEW:-500}
many=${MANY:-3000}
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$tree"/tests/fuzz_*; do
    name=$(basename "$bin"); targets+=("${name#fuzz_}")
  done
fi

# run NAME RUNS: prints "cpu_seconds wall_exec_per_s"
run() {
  local work log times
  work=$(mktemp -d); log="$work.log"; times="$work.time"
  [ -d "$root/tests/fuzz/corpus/$1" ] && cp -r "$root/tests/fuzz/corpus/$1/." "$work/"
  if ! ( cd "$work" && /usr/bin/time -f "%U %S" -o "$times" "$tree/tests/fuzz_$1" -seed=1 -runs="$2" -print_funcs=0 ${FUZZ_FLAGS:-} \
           -print_final_stats=1 -close_fd_mask=2 "$work" >"$log" 2>&1 ); then
    echo "fuzz_$1 failed; its log: $log" >&2
    return 1
  fi
  awk '{ printf "%.3f ", $1 + $2 }' "$times"
  sed -n 's/^stat::average_exec_per_sec: *//p' "$log"
  rm -rf "$work" "$log" "$times"
}

echo "| target | inputs/s of CPU time | libFuzzer exec/s (wall) |"
echo "|---|---|---|"
for name in "${targets[@]}"; do
  read -r cpu1 _ < <(run "$name" "$few") || continue
  read -r cpu2 wall < <(run "$name" "$many") || continue
  rate=$(awk -v a="$cpu1" -v b="$cpu2" -v n=$((many - few)) \
    'BEGIN { if (b > a) printf "%d", n / (b - a); else print "above " n " in the noise" }')
  echo "| $name | $rate | $wall |"
done
