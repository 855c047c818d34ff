#!/usr/bin/env python3
"""Table of the slow cases and their floors, before and after, from one run of each build.

    bench/cases.py NEW_BUILD_DIR [OLD_BUILD_DIR]

Each build directory holds bench/<program> (a Release build with -DQUORVANE_BENCH=ON). The
old build, when given, runs each program first so both share the machine's load. For each
case it prints the times, the speed-up, and whether it meets its aim: a case that took more
than 1 s before takes at most 1/20 of that or 0.5 s, whichever is larger; a case with a
floor stays within the given multiple of the floor measured in the same run. The matrix
benchmarks have their own table: bench/smatrix_ratios.py.
"""
import json
import os
import subprocess
import sys

# program, benchmark, floor benchmark (or None), allowed multiple of the floor
CASES = [
    ("poly_bench", "lower_bound/10000", None, None),
    ("linear_bounds_bench", "poly/inf/10000", "floor/staircase_min/10000", 3.0),
    ("poly_bench", "sum/10000", "merge_floor/10000", 2.0),
    ("bounds_bench", "product/10000", "product/floor/10000", None),
    ("linear_bounds_bench", "poly/frac/1000/1000", None, None),
    ("linear_bounds_bench", "poly/frac/3000/3000", None, None),
    ("linear_bounds_bench", "poly/frac/5000/100", None, None),
    ("linear_bounds_bench", "series/inf_equal_rates/200", None, None),
    ("linear_bounds_bench", "series/frac_periodic/200", None, None),
    ("linear_bounds_bench", "series/frac_periodic/400", None, None),
    ("linear_bounds_bench", "series/frac_periodic/5000", "floor/patterns/5000", None),
    ("linear_bounds_bench", "series/frac_by_poly/5000", None, None),
    ("frac_bench", "lfrac/matrix/64/1/real_time", None, None),
    ("frac_bench", "rfrac/matrix/64/1/real_time", None, None),
    ("canon_bench", "canon/raw_pattern/600000", None, None),
    ("canon_bench", "host/sum_of_stars/30000/iterations:1", None, None),
    ("canon_bench", "host/sum_of_stars/131080/iterations:1", None, None),
    ("canon_bench", "host/sum_of_stars/300000/iterations:1", None, None),
    ("canon_bench", "host/frac_large/iterations:1", None, None),
    ("canon_bench", "host/frac_over_limit/iterations:1", None, None),
    ("canon_bench", "host/star_2x2/iterations:1", None, None),
    ("bounds_bench", "star/pivot", None, None),
    ("bounds_bench", "star/near_steep/1", None, None),
    ("storage_bench", "series_zero", None, None),
    ("storage_bench", "series_monomial_otimes", None, None),
]


def run(build, program, names):
    """Times in seconds of the named benchmarks of one program (None: error or absent)."""
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        return {}
    pattern = "^(" + "|".join(n.replace("/", "/").split("/iterations")[0] for n in names) + ")"
    out = subprocess.run([path, "--benchmark_format=json", "--benchmark_min_time=0.05",
                          "--benchmark_filter=" + pattern],
                         capture_output=True, text=True).stdout
    try:
        runs = json.loads(out)["benchmarks"]
    except (ValueError, KeyError):
        return {}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = {}
    for b in runs:
        if b.get("run_type") == "aggregate":
            continue
        t = None if b.get("error_occurred") else b["real_time"] * scale[b["time_unit"]]
        times[b["name"]] = t
    return times


def show(t):
    if t is None:
        return "error/absent"
    for unit, f in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= f:
            return f"{t / f:8.2f} {unit}"
    return f"{t / 1e-9:8.1f} ns"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    new_build = sys.argv[1]
    old_build = sys.argv[2] if len(sys.argv) == 3 else None
    programs = sorted({c[0] for c in CASES})
    new, old = {}, {}
    for p in programs:
        names = [c[1] for c in CASES if c[0] == p] + [c[2] for c in CASES if c[0] == p and c[2]]
        if old_build:
            old.update({(p, k): v for k, v in run(old_build, p, names).items()})
        new.update({(p, k): v for k, v in run(new_build, p, names).items()})
    print(f"cores: {os.cpu_count()}, load average: {os.getloadavg()[0]:.1f}")
    print(f"{'case':44} {'before':>14} {'after':>14} {'speed-up':>9}  aim")
    for program, name, floor, multiple in CASES:
        a = new.get((program, name))
        b = old.get((program, name)) if old_build else None
        up = f"{b / a:8.1f}x" if a and b else "        -"
        aims = []
        if b and a and b > 1.0:
            aims.append("met" if a <= max(b / 20, 0.5) else "MISSED")
        if floor:
            f = new.get((program, floor))
            if f and a:
                text = f"{a / f:.2f}x floor"
                if multiple:
                    text += " (aim <= %gx: %s)" % (multiple, "met" if a <= multiple * f else "MISSED")
                aims.append(text)
        print(f"{name.split('/iterations')[0]:44} {show(b) if old_build else '':>14} {show(a):>14} {up}  "
              + ", ".join(aims))


if __name__ == "__main__":
    main()
