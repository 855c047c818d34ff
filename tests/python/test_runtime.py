"""The GIL is released while the engine computes, and Ctrl-C during a long computation
leaves the interpreter usable: the KeyboardInterrupt arrives when the call returns."""
import contextlib
import os
import random
import signal
import subprocess
import sys
import textwrap
import threading

from quorvane import Matrix, Series

EVENT_GRAPH = textwrap.dedent("""
    import random
    from quorvane import Matrix, Series

    def event_graph(n, seed):
        # x_i depends on two or three x_j; every arc j -> i with j >= i holds a token.
        rnd = random.Random(seed)
        a = Matrix.zeros(n, n)
        for i in range(n):
            for _ in range(2 + rnd.randrange(2)):
                j = rnd.randrange(n)
                token = 1 if j >= i else rnd.randrange(2)
                a[i, j] = a[i, j] + Series.monomial(token, 1 + rnd.randrange(9))
        return a
""")
exec(EVENT_GRAPH)


@contextlib.contextmanager
def no_forced_switches():
    """A thread that holds the GIL keeps it until it blocks or a call releases it."""
    old = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        yield
    finally:
        sys.setswitchinterval(old)


def test_other_threads_run_while_the_engine_computes():
    a = event_graph(64, 64)  # noqa: F821 (defined by the exec above)
    results = []
    with no_forced_switches():
        worker = threading.Thread(target=lambda: results.append(a.star()))
        # start() returns once this thread has the GIL again: the worker, which took it to
        # run, gives it back only inside the engine call, or when it ends.
        worker.start()
        during = len(results)
        worker.join()
    assert during == 0
    assert results[0].equals(a.star())


def test_a_matrix_assigned_to_during_a_computation_keeps_its_value_for_it():
    a = event_graph(64, 64)  # noqa: F821
    before = Matrix(a)
    results = []
    with no_forced_switches():
        worker = threading.Thread(target=lambda: results.append(a * a))
        worker.start()
        # The worker is inside the product, reading a, while this thread writes into a.
        a[:, :] = Series.top()
        worker.join()
    assert results[0].equals(before * before)
    assert a.equals(Matrix([[Series.top()] * 64] * 64))


def test_threads_compute_the_same_values():
    rnd = random.Random(7)
    values = [Series(q=[(rnd.randrange(5), rnd.randrange(20)) for _ in range(3)],
                     r=(rnd.randrange(1, 5), rnd.randrange(1, 9))) for _ in range(40)]
    want = [v.star() * v for v in values]
    got = [None] * len(values)

    def work(k):
        got[k] = values[k].star() * values[k]

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(values))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == want


def _default_sigint():
    # An ignored signal stays ignored across exec, and a job started in the background
    # ignores SIGINT: the child starts with the default, so Python turns it into
    # KeyboardInterrupt whatever the runner's own disposition.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def test_ctrl_c_during_a_long_call_leaves_the_interpreter_usable():
    script = EVENT_GRAPH + textwrap.dedent("""
        import os, signal, threading
        a = event_graph(128, 128)
        threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT)).start()
        try:
            for _ in range(50):
                a.star()
            print("no interrupt")
        except KeyboardInterrupt:
            print("interrupted")
        print(Series.monomial(1, 2) * Series("g^0d^3"))
        print(a.star().equals(a.star()))
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=300, env=os.environ, preexec_fn=_default_sigint)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split("\n")[:3] == ["interrupted", "g^1d^5", "True"]


def test_ctrl_c_stops_a_long_power_early():
    # Python's own handler, whatever the runner left: the test must see its SIGINT.
    script = textwrap.dedent("""
        import os, signal, threading, time
        signal.signal(signal.SIGINT, signal.default_int_handler)
        from quorvane import Matrix, Series
        s = Series("g^0d^0+g^1d^1+g^2d^3")
        t = Series("g^0d^0+g^1d^1+g^1000d^2000")   # t ** 1000 fits, and takes minutes
        for compute in (lambda: t ** 1000, lambda: Matrix([[s, "g^1d^1"], ["g^1d^2", s]]) ** 600000):
            threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT)).start()
            try:
                compute()
                print("no interrupt")
            except KeyboardInterrupt:
                print("interrupted")
        print(s ** 2 == s * s)
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=120, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split("\n")[:3] == ["interrupted", "interrupted", "True"]
