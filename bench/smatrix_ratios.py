#!/usr/bin/env python3
"""Table of ratios of the matrix benchmarks, from one run of each program given.

    bench/smatrix_ratios.py AFTER [BEFORE]

AFTER (and BEFORE, a build of the engine to compare with, run first so both share the
machine's load) are smatrix_bench programs. For each operation and n it prints the times
on one thread, two and every core, the speed-ups of two and every core over one, the
floor's share, and with BEFORE the one-thread time before and the speed-ups over it.
"""
import json
import os
import subprocess
import sys


def run(program, pattern):
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.05",
                          "--benchmark_filter=" + pattern],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            times[b["run_name"]] = None
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        times[b["run_name"]] = b["real_time"] * scale
    return times


def key(op, n, threads):
    return f"{op}/{n}/{threads}/real_time"


def ratio(a, b):
    return f"{a / b:7.1f}x" if a and b else "      -"


def ms(t):
    return f"{t:9.2f}" if t else "    error"


def main():
    after = sys.argv[1]
    before = run(sys.argv[2], "teg_.*/1/") if len(sys.argv) > 2 else {}
    now = run(after, ".")
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    print(f"{os.cpu_count()} cores; load average after the runs {load} (other processes' work skews the thread ratios)")
    floors = {"teg_product": "floor_cubic_reads", "teg_star": "floor_cubic_reads",
              "teg_transfer": "floor_cubic_reads"}
    print(f"{'operation':14} {'n':>4} {'1 thr ms':>9} {'2 thr ms':>9} {'all ms':>9} "
          f"{'2/1':>8} {'all/1':>8} {'floor ms':>9}" + (f" {'before ms':>9} {'1 thr':>8} {'all':>8}" if before else ""))
    for op in ("teg_product", "teg_star", "teg_transfer"):
        for n in (8, 16, 32, 64, 128, 256):
            t1, t2, t0 = (now.get(key(op, n, t)) for t in (1, 2, 0))
            fl = now.get(f"{floors[op]}/{n}")
            line = (f"{op:14} {n:4} {ms(t1)} {ms(t2)} {ms(t0)} {ratio(t1, t2)} {ratio(t1, t0)} "
                    f"{ms(fl)}")
            if before:
                b = before.get(key(op, n, 1))
                line += f" {ms(b)} {ratio(b, t1)} {ratio(b, t0)}"
            print(line)


if __name__ == "__main__":
    main()
