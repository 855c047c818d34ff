#!/usr/bin/env python3
"""Python's time over the engine's, in one run, for the same operations on the same values.

    bench/python_bench.py [build-dir]     (default build-bench; a Release build with the
                                           benchmarks and the Python package)

Writes the inputs as data blocks, runs <build>/bench/python_floor_bench on them, times the
same calls from Python (best of several rounds) and prints both with the ratio.
"""
import json
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import timeit

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench").resolve()
sys.path.insert(0, str(build / "hosts" / "python"))
from quorvane import Matrix, Series  # noqa: E402


def pattern(n, nu, tau, seed):
    """A periodic series whose pattern holds n monomials in one period (nu, tau)."""
    rnd = random.Random(seed)
    gs = sorted(rnd.sample(range(nu), n))
    ds = sorted(rnd.sample(range(tau), n))
    return Series(q=list(zip(gs, ds)), r=(nu, tau))


def small(rnd):
    q = [(rnd.randrange(4), rnd.randrange(12)) for _ in range(2)]
    return Series(p=[(0, rnd.randrange(5))], q=q, r=(rnd.randrange(1, 4), rnd.randrange(4, 13)))


def event_graph(n, seed):
    rnd = random.Random(seed)
    a = Matrix.zeros(n, n)
    for i in range(n):
        for _ in range(2 + rnd.randrange(2)):
            j = rnd.randrange(n)
            token = 1 if j >= i else rnd.randrange(2)
            a[i, j] = a[i, j] + Series.monomial(token, 1 + rnd.randrange(9))
    return a


a, b = pattern(100, 1000, 3001, 1), pattern(100, 1000, 2999, 2)
assert len(a.q) == len(b.q) == 100
rnd = random.Random(3)
big = Matrix([[small(rnd) for _ in range(128)] for _ in range(128)])
graph = event_graph(32, 32)
big_block = big.to_block()
e = Series.unit()

python = {
    "product": lambda: a * b,
    "from_block": lambda: Matrix.from_block(big_block),
    "star": lambda: graph.star(),
    "unit": lambda: e * e,
}


def best(f):
    timer = timeit.Timer(f)
    n, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=n)) / n


with tempfile.TemporaryDirectory() as inputs:
    for name, value in (("product_a", Matrix(a)), ("product_b", Matrix(b)),
                        ("from_block", big), ("star", graph)):
        pathlib.Path(inputs, name + ".blk").write_bytes(value.to_block())
    run = subprocess.run([str(build / "bench" / "python_floor_bench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         env={**os.environ, "QUORVANE_BENCH_INPUTS": inputs},
                         capture_output=True, text=True, check=True)
    cpp = {}
    for row in json.loads(run.stdout)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
            cpp[row["run_name"]] = row["real_time"] * scale
    timings = {name: best(f) for name, f in python.items()}

print(f"{'operation':<12} {'Python':>12} {'C++':>12} {'ratio':>7}  {'Python - C++':>12}")
for name, t in timings.items():
    c = cpp[name]
    print(f"{name:<12} {t * 1e6:>10.2f}us {c * 1e6:>10.2f}us {t / c:>7.2f}  {(t - c) * 1e6:>10.2f}us")
