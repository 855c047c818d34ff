"""Matrices and event graphs as numpy and Python users reach for them: daters of matrices
at numpy points, the compact text, the array and container protocols, masks, sum, the
copy rule, pickles and dicts of event graphs, and the errors of Python arguments."""
import copy
import json
import math
import pickle

import numpy as np
import pytest
from hypothesis import given
from hypothesis import strategies as st

import quorvane
from quorvane import EventGraph, Matrix, Series, counter, dater

from conftest import causal_series, matrices, series
from test_algebra import WINDOW, model_dater

POINTS = [-2, 0, 1, 5, 17, WINDOW - 1]


@given(matrices(2, 3, causal_series))
def test_a_matrix_at_points_is_a_row_per_element_in_column_major_order(m):
    # Against the dater model of each element; a numpy array, a range and a list alike.
    want = [[model_dater(m[i, j], k) for k in POINTS] for j in range(3) for i in range(2)]
    for points in (np.array(POINTS), POINTS, tuple(POINTS)):
        assert dater(m, points) == want
    assert dater(m, 5) == [[model_dater(m[i, j], 5) for j in range(3)] for i in range(2)]
    grid = [[0, 1, 2], [3, 4, 5]]
    assert dater(m, np.array(grid)) == [[model_dater(m[i, j], grid[i][j]) for j in range(3)] for i in range(2)]
    assert counter(m, np.arange(3)) == [counter(x, [0, 1, 2]) for x in m.elements()]


def test_points_of_every_python_and_numpy_kind():
    s = Series("d^2+(g^1d^5)(g^1d^3)*")
    assert dater(s, np.arange(3)) == [2, 5, 8]
    assert dater(s, np.int64(2)) == dater(s, np.array(2)) == dater(s, 2) == 8
    assert dater(s, np.array([-np.inf, np.inf])) == [-math.inf, math.inf]
    assert dater(s, [[0, 1], [2, 3]]) == [[2, 5], [8, 11]]  # rows of points give rows
    assert dater(s, []) == [] and dater(Matrix([[s, s]]), []) == [[], []]
    m = Matrix([[s, "eps"]])
    with pytest.raises(quorvane.ArgumentError, match="the matrix 1 x 2, the points 2 x 2") as e:
        dater(m, [[0, 1], [2, 3]])
    assert (e.value.function, e.value.kind) == ("dater", "shape")
    for bad in ("3", [0.5], [[0, 1], [2]], object()):
        with pytest.raises((quorvane.ArgumentTypeError, quorvane.ArgumentError)):
            dater(s, bad)


@given(series)
def test_compact_and_full_text_read_back(s):
    assert Series(str(s)) == Series(s.to_string(full=True)) == Series(format(s, "full")) == s
    assert eval(repr(s), {"Series": Series}) == s


def test_matrix_protocols():
    a, b, c = Series("d^3"), Series("g^1d^2"), Series("(d^1)(g^1d^4)*")
    m = Matrix([[a, b, c], [c, "eps", a]])
    arr = np.asarray(m)
    assert arr.shape == (2, 3) and arr.dtype == object and arr[0, 2] == c and arr[1, 1] == Series.zero()
    assert np.array(m, dtype=object).tolist() == m.tolist() == [[a, b, c], [c, Series.zero(), a]]
    with pytest.raises(quorvane.ArgumentTypeError):
        np.asarray(m, dtype=float)
    assert list(m.elements()) == [a, c, b, Series.zero(), c, a]  # column by column
    assert [r.shape for r in m] == [(1, 3), (1, 3)]
    assert (b in m, Series("d^4") in m, "d^3" in m, 3 in m) == (True, False, True, False)
    n = Matrix([[a], [b], [c]])
    assert (m @ n).equals(m * n)
    assert Matrix.eye(2, 3).tolist() == [[Series.unit(), Series.zero(), Series.zero()],
                                         [Series.zero(), Series.unit(), Series.zero()]]
    assert Matrix.eye(2).equals(Matrix.eye(2, 2)) and Matrix.eye(0, 3).shape == (0, 0)
    assert m._repr_html_().count("<code>d^3</code>") == 2


def test_masks_select_as_numpy_does_and_assign():
    a, b = Series("d^3"), Series("g^1d^2")
    m = Matrix([[a, b], [b, a], ["e", "Top"]])
    bound = Matrix([[a, a], [a, a], [a, a]])
    mask = m <= bound
    picked = m[mask]
    assert picked.shape == (int(mask.sum()), 1)
    assert list(picked.elements()) == list(np.asarray(m)[mask])  # row by row
    assert m[mask.tolist()].equals(picked)
    assert m[np.zeros((3, 2), dtype=bool)].shape == (0, 0)
    with pytest.raises(quorvane.MatrixIndexError, match="3 x 2"):
        m[np.ones((2, 2), dtype=bool)]
    m[~mask] = Series.zero()
    assert Series.top() not in m and b in m
    m[mask] = Matrix([[Series.monomial(0, k) for k in range(int(mask.sum()))]])
    assert list(np.asarray(m)[mask]) == [Series.monomial(0, k) for k in range(int(mask.sum()))]
    with pytest.raises(quorvane.ArgumentError):
        m[mask] = Matrix([[a, a]])


def test_selections_are_copies():
    m = Matrix([["d^1", "d^2"], ["d^3", "d^4"]])
    row, block, picked = m[0], m[:, 1:], m[m <= m]
    row[0, 0] = block[0, 0] = picked[0, 0] = "Top"
    assert Series.top() not in m


def test_sum_bool_and_the_int_zero():
    xs = [Series.monomial(0, 3), Series.monomial(1, 7), Series.monomial(4, 2)]
    assert sum(xs) == xs[0] + xs[1] + xs[2] and sum([], Series.zero()) == Series.zero()
    assert sum([Matrix([[x]]) for x in xs]).equals(Matrix([[sum(xs)]]))
    assert (bool(Series.zero()), bool(Series.unit()), bool(Series("g^1d^+oo"))) == (False, True, True)
    # 0 is ε only as sum's start, on the left: nowhere else is a number a series.
    for bad in (lambda: xs[0] + 0, lambda: 1 + xs[0], lambda: 0.0 + xs[0], lambda: False + xs[0]):
        with pytest.raises(TypeError):
            bad()


def railway():
    g = EventGraph()
    for name, kind in (("u", "input"), ("x1", "internal"), ("y", "output"), ("x2", "internal")):
        g.add_transition(name, kind)
    g.add_place("u", "x1", time=1)
    g.add_place("x1", "x1", 1, 2, name="station 1")
    g.add_place("x2", "x1", 1, 5)
    g.add_place(1, 3, 1, 3)
    g.add_place("x2", "x2", 1, 3, name="station 2")
    g.add_place("x2", "y")
    return g


def test_event_graph_repr_dict_json_and_pickle():
    g = railway()
    assert repr(g) == "EventGraph(internals=['x1', 'x2'], inputs=['u'], outputs=['y'], places=6)"
    d = g.to_dict()
    assert d["transitions"] == ["x1", "x2"] and d["places"][1] == {
        "name": "station 1", "from": "x1", "to": "x1", "tokens": 1, "time": 2}
    assert "name" not in d["places"][0]
    for h in (EventGraph.from_dict(d), EventGraph.from_json_text(g.to_json(indent=2)),
              EventGraph.from_dict(json.loads(g.to_json()))):
        assert h.places == g.places and h.transfer().equals(g.transfer())
    for h in (pickle.loads(pickle.dumps(g)), copy.deepcopy(g)):
        # The same transitions in the order they were added, the same places.
        assert h.transitions == g.transitions and h.places == g.places
        assert h.transfer().equals(g.transfer()) and h is not g
    with pytest.raises(TypeError):
        g.__setstate__(([], []))
    big = EventGraph()
    for k in range(11):
        big.add_transition(f"x{k}")
    assert repr(big) == "EventGraph(internals=<11 names>, inputs=[], outputs=[], places=0)"


@pytest.mark.parametrize("call, error, expected", [
    (lambda: railway().add_place("x1", 0), quorvane.ArgumentTypeError, "both transition names .* not str and int"),
    (lambda: railway().add_place("x1", "x2", 1.5), quorvane.ArgumentTypeError, "tokens is an int, not float"),
    (lambda: railway().add_place("x1", "x2", 0, "2"), quorvane.ArgumentTypeError, "time is an int, not str"),
    (lambda: railway().add_place(0, 2 ** 40), quorvane.GraphError, "transition number 1099511627776 does not"),
    (lambda: railway().add_place(1, 3, 2 ** 70), quorvane.GraphError, "tokens 1180591620717411303424 outside"),
    (lambda: Matrix([["e"]]).__setitem__((0, 0), 5), quorvane.ArgumentTypeError, "takes a Series .*not int"),
    (lambda: dater("g^1d^3", 2), quorvane.ArgumentTypeError, "a Series or a Matrix, not str .*Series\\(text\\)"),
    (lambda: counter(3, 2), quorvane.ArgumentTypeError, "a Series or a Matrix, not int"),
    (lambda: Series(5), quorvane.ArgumentTypeError, "its notation .* not int"),
    (lambda: Matrix([[1]]), quorvane.ArgumentTypeError, "not int"),
    (lambda: Matrix([["e"]])[0, 3], quorvane.MatrixIndexError, "column index 3 outside 0 .. 0"),
    (lambda: Matrix([["e"]])["a"], quorvane.ArgumentTypeError, "an int or a slice"),
    (lambda: quorvane.slope("d^1"), quorvane.ArgumentTypeError, "a Series, not str"),
    (lambda: quorvane.cycle_time("m.json"), quorvane.ArgumentTypeError, "an EventGraph or a Matrix, not str"),
    (lambda: quorvane.simulate(railway(), 5, 0, 1), quorvane.ArgumentTypeError, "one list of dates per input"),
    (lambda: quorvane.dates_to_series(3), quorvane.ArgumentTypeError, "an iterable of ints"),
    (lambda: quorvane.howard([]), quorvane.ArgumentTypeError, "an EventGraph or a Matrix, not list"),
])
def test_errors_of_python_arguments_say_what_was_expected(call, error, expected):
    with pytest.raises(error, match=expected) as e:
        call()
    assert isinstance(e.value, quorvane.Error)
    assert isinstance(e.value, (TypeError, ValueError, IndexError))
    assert "quorvane._core" not in str(e.value)
