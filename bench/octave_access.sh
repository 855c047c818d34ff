#!/usr/bin/env bash
# Per-call cost of the Octave toolbox beside its floors, in one octave-cli session:
#   bench/octave_access.sh [TOOLBOX_DIR [REPS]]
# TOOLBOX_DIR defaults to build/octave (the oct-file build; build/octave-mex is the MEX
# build). The floors' methods live in a temporary directory: an empty method added to the
# qvne class, and a class of the same layout with an empty + and an empty subsref.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolbox=$(cd "${1:-$root/build/octave}" && pwd)
reps=${2:-20000}
floors=$(mktemp -d)
trap 'rm -rf "$floors"' EXIT
mkdir -p "$floors/@qvne" "$floors/@qvne_bench_empty_"
printf 'function c = qvne_bench_noop_ (a, b)\n  c = a;\nend\n' >"$floors/@qvne/qvne_bench_noop_.m"
cat >"$floors/@qvne_bench_empty_/qvne_bench_empty_.m" <<'M'
function e = qvne_bench_empty_ ()
  e = class (struct ('block', uint8 (zeros (68, 1))), 'qvne_bench_empty_');
end
M
printf 'function c = plus (a, b)\n  c = a;\nend\n' >"$floors/@qvne_bench_empty_/plus.m"
printf 'function c = subsref (a, s)\n  c = a;\nend\n' >"$floors/@qvne_bench_empty_/subsref.m"
exec octave-cli --no-gui --no-history --norc -q \
    --eval "addpath('$toolbox'); addpath('$floors'); addpath('$root/bench'); octave_access($reps);" </dev/null
