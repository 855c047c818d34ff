"""Periodic schedules from Python: howard and critical of event graphs and matrices, against
an enumeration of the elementary circuits on small random graphs, and the railway."""
import math
from fractions import Fraction

import pytest
from hypothesis import given
from hypothesis import strategies as st

import quorvane
from quorvane import EventGraph, Matrix, Schedule, Series, critical, howard


def matrix_of(n, arcs):
    a = Matrix.zeros(n, n)
    for u, v, m, t in arcs:  # arc u -> v is entry (v, u)
        a[v, u] = a[v, u] + Series.monomial(m, t)
    return a


def circuits(n, arcs):
    """Every elementary circuit as a list of arcs, each found once from its smallest node."""
    found = []

    def walk(start, node, path, seen):
        for arc in arcs:
            u, v = arc[0], arc[1]
            if u != node or v < start:
                continue
            if v == start:
                found.append(path + [arc])
            elif v not in seen:
                walk(start, v, path + [arc], seen | {v})

    for s in range(n):
        walk(s, s, [], {s})
    return found


def ratio(c):
    t, m = sum(a[3] for a in c), sum(a[2] for a in c)
    if m == 0:
        return math.inf if t > 0 else Fraction(0)
    return Fraction(t, m)


def reaches(n, arcs):
    r = [[u == v for v in range(n)] for u in range(n)]
    for u, v, _, _ in arcs:
        r[u][v] = True
    for k in range(n):
        for i in range(n):
            for j in range(n):
                r[i][j] = r[i][j] or (r[i][k] and r[k][j])
    return r


arcs_strategy = st.integers(1, 4).flatmap(lambda n: st.tuples(st.just(n), st.lists(
    st.tuples(st.integers(0, n - 1), st.integers(0, n - 1), st.integers(0, 2), st.integers(0, 4))
    .filter(lambda a: a[2] > 0 or a[1] > a[0]),  # token-free arcs forward only: live graphs
    max_size=2 * n + 1)))


@given(arcs_strategy)
def test_chi_bias_and_critical_graph_against_enumeration(case):
    n, arcs = case
    a = matrix_of(n, arcs)
    chi, v = howard(a)
    r = reaches(n, arcs)
    want = [-math.inf] * n
    for c in circuits(n, arcs):
        for j in range(n):
            if r[c[0][0]][j]:
                want[j] = max(want[j], ratio(c))
    assert chi == want
    assert all(isinstance(x, Fraction) for x in v)
    for u, w, m, t in arcs:
        assert chi[w] >= chi[u]
        if chi[w] == chi[u] and chi[u] != -math.inf:
            assert v[w] - v[u] >= t - chi[u] * m
    zero = set()
    for c in circuits(n, arcs):
        x = chi[c[0][0]]
        if x != -math.inf and sum(t - x * m for _, _, m, t in c) == 0:
            zero |= {(u, w) for u, w, _, _ in c}
    assert critical(a) == sorted(zero)


def railway():
    g = EventGraph()
    g.add_transition("s1")
    g.add_transition("s2")
    for source, target, time in (("s1", "s1", 2), ("s2", "s1", 5), ("s1", "s2", 3), ("s2", "s2", 3)):
        g.add_place(source, target, tokens=1, time=time)
    return g


def test_the_railway_of_two_stations():
    g = railway()
    assert howard(g) == g.howard() == Schedule([Fraction(4), Fraction(4)], [Fraction(1), Fraction(0)])
    a, _, _ = g.matrices()
    assert howard(a) == ([4, 4], [1, 0])
    assert howard(a).chi == [4, 4]
    assert critical(g) == g.critical() == [("s1", "s2"), ("s2", "s1")]
    assert critical(a) == [(0, 1), (1, 0)]


def test_infinite_cycle_times_and_refusals():
    g = EventGraph()
    for name in ("a", "b", "c"):
        g.add_transition(name)
    g.add_place("a", "b", 0, 1)
    g.add_place("b", "a", 0, 1)  # a circuit without tokens
    assert howard(g) == ([math.inf, math.inf, -math.inf], [0, 0, 0])
    assert critical(g) == []
    assert howard(EventGraph()) == ([], [])
    with pytest.raises(quorvane.GraphError, match="^howard : the matrix is 1 x 2, not square$"):
        howard(Matrix([["g^0d^1", "eps"]]))
    with pytest.raises(quorvane.GraphError, match=r"^critical : entry \(1,1\) is not a polynomial$"):
        critical(Matrix([["(g^0d^0)[g^1d^1]*"]]))
    with pytest.raises(TypeError, match="howard\\(\\) takes an EventGraph or a Matrix, not str"):
        howard("g^1d^1")
