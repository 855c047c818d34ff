#!/usr/bin/env bash
# An event-graph model file read and solved from Scilab, m = tegmodel(file) then
# cycletime(m), beside the same in C++ (read_model + cycle_time, bench/model_bench.cpp)
# on the same JSON files of 10,000 and 100,000 transitions, and the C++ floors (the
# file's bytes, read_model alone). Best of 3 runs in Scilab (tic/toc, no start-up).
#   bench/scilab_model.sh [BUILD]   BUILD defaults to build-bench (configured with
#                                   -DQUORVANE_BENCH=ON; targets model_bench, quorvane_toolbox)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
export HOME="${HOME:-/tmp}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# C++: mean ms per iteration of each case, as "name/n ms".
"$build/bench/model_bench" "$work" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"/ && $5 == "ms" { gsub(/"/, "", $1); printf "%s %.1f\n", $1, $3 }' >"$work/cpp.txt"

cat >"$work/bench.sce" <<SCE
exec("$build/scilab/loader.sce", -1);
for n = [10000 100000]
    best = [%inf %inf];
    for r = 1:3
        tic(); m = tegmodel(msprintf("$work/model_%d.json", n)); t1 = toc();
        tic(); l = cycletime(m); t2 = toc();
        best = min(best, [t1 t2]);
    end
    mprintf("scilab %d %.1f %.1f\n", n, 1000 * best(1), 1000 * best(2));
end
SCE
scilab-cli -nwni -nb -quit -f "$work/bench.sce" </dev/null >"$work/scilab.txt" 2>&1

cpp() { awk -v k="$1" '$1 == k { print $2 }' "$work/cpp.txt"; }
printf '%-12s %14s %14s %14s %14s %14s %8s\n' transitions "file bytes" "read_model" "C++ total" \
    "tegmodel" "Scilab total" ratio
for n in 10000 100000; do
    read -r _ _ model cycle < <(grep "^scilab $n " "$work/scilab.txt")
    total=$(cpp "read_and_cycle_time/$n")
    awk -v n="$n" -v f="$(cpp "file_bytes/$n")" -v r="$(cpp "read_only/$n")" -v c="$total" \
        -v m="$model" -v s="$cycle" 'BEGIN {
        printf "%-12s %11.1f ms %11.1f ms %11.1f ms %11.1f ms %11.1f ms %7.2fx\n", n, f, r, c, m, m + s, (m + s) / c }'
done
