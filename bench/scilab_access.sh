#!/usr/bin/env bash
# Element access, insertion, a small sum and the memory of a large transpose from
# Scilab, for one or two toolbox loaders side by side, each figure beside its floors:
#   bench/scilab_access.sh [NEW_LOADER [OLD_LOADER]]
# NEW_LOADER defaults to build/scilab/loader.sce. The engine's own time of the sums comes
# from build-bench/bench/scilab_sum_bench (or build/bench/...) when it is built. Memory:
# peak RSS of a scilab-cli run with `b = smatrix(2000, 2000)'` less that of the same run
# without it, over the block's size (56 * 2000 * 2000 + 12 bytes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
new=${1:-$root/build/scilab/loader.sce}
old=${2:-}
export HOME="${HOME:-/tmp}"
loaders=("$new")
[ -n "$old" ] && loaders+=("$old")

run() {  # run LOADER STATEMENTS: a scilab-cli session with the toolbox loaded
    scilab-cli -nwni -nb -quit -e "qv_loader = '$1'; $2" </dev/null 2>&1
}

times=()
for l in "${loaders[@]}"; do
    times+=("$(run "$l" "exec('$root/bench/scilab_access.sce', -1);")")
done

peak_kb() {  # peak RSS in KB of a session with the toolbox loaded running STATEMENTS
    /usr/bin/time -v scilab-cli -nwni -nb -quit \
        -e "exec('$1', -1); $2" </dev/null 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
block=$((56 * 2000 * 2000 + 12))
mem=()
for l in "${loaders[@]}"; do
    base=$(peak_kb "$l" "a = smatrix(1, 1);")
    with=$(peak_kb "$l" "b = smatrix(2000, 2000)';")
    mem+=("$(awk -v b="$base" -v w="$with" -v s="$block" \
        'BEGIN { printf "%.0f MB above a %.0f MB session: %.2f x the block", (w - b) / 1024, b / 1024, (w - b) * 1024 / s }')")
done

printf '%-34s %12s' "microseconds per call" "new"
[ -n "$old" ] && printf ' %12s' "old"
printf '\n'
paste -d'|' <(printf '%s\n' "${times[0]}") <(printf '%s\n' "${times[1]:-}") |
    while IFS='|' read -r a b; do
        name=${a:0:34}
        printf '%-34s %12s' "$name" "$(awk '{print $NF}' <<<"$a")"
        [ -n "$old" ] && printf ' %12s' "$(awk '{print $NF}' <<<"$b")"
        printf '\n'
    done
engine=""
for d in "$root/build-bench" "$root/build"; do
    if [ -x "$d/bench/scilab_sum_bench" ]; then engine="$d/bench/scilab_sum_bench"; break; fi
done
if [ -n "$engine" ]; then
    echo "engine's time of the same sums, and one copy of a 128 x 128 value (C++, one process):"
    "$engine" --benchmark_min_time=0.2 2>/dev/null | awk '/^(sum|copy)\// { printf "  %-32s %12s us\n", $1, $2 }'
fi
echo "memory of smatrix(2000, 2000)':"
echo "  new: ${mem[0]}"
[ -n "$old" ] && echo "  old: ${mem[1]}"
exit 0
