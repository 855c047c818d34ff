"""Series and matrices as Python values: construction, the notation both ways, fields,
indexing, and the display in text, LaTeX and HTML."""
import math

import pytest
from hypothesis import given

import quorvane
from quorvane import Matrix, Series

from conftest import series

INF = math.inf


@pytest.mark.parametrize("value, p, q, r", [
    (Series(), (), (), (0, 0)),
    (Series.zero(), (), (), (0, 0)),
    (Series.unit(), (), ((0, 0),), (0, 0)),
    (Series.top(), (), ((-INF, INF),), (0, 0)),
    (Series.monomial(1, 3), (), ((1, 3),), (0, 0)),
    (Series(p=[(3, 4), (1, 2)]), ((1, 2),), ((3, 4),), (0, 0)),
    (Series(p=[(1, 2), (3, INF)]), ((1, 2),), ((3, INF),), (0, INF)),
    # Canonical form: transient absorbed, pattern aligned, period divided.
    (Series(p=[(5, 10)], q=[(3, 4)], r=(2, 3)), ((3, 4), (5, 10)), ((9, 13),), (2, 3)),
    (Series(q=[(0, 0), (1, 1)], r=(2, 2)), (), ((0, 0),), (1, 1)),
    (Series([(0, 0)], [(2, 2)], (2, 2)), (), ((0, 0),), (2, 2)),
])
def test_fields_are_canonical(value, p, q, r):
    assert (value.p, value.q, value.r) == (p, q, r)
    assert Series(p=value.p, q=value.q, r=value.r) == value


@pytest.mark.parametrize("text, p, q, r", [
    ("g^0d^21+g^1d^32+(g^2d^43)[g^1d^12]*", [(0, 21), (1, 32)], [(2, 43)], (1, 12)),
    ("eps+(eps)[g^0d^0]*", [], [], (0, 0)),
    ("eps", [], [], (0, 0)),
    ("Top", [], [(-INF, INF)], (0, 0)),
    ("g^1d^2+(g^3d^+oo)[g^0d^+oo]*", [(1, 2)], [(3, INF)], (0, INF)),
    ("g^1d^2 + ( g^3d^+\u00b0\u00b0 ) [g^0d^+\u00b0\u00b0]*", [(1, 2)], [(3, INF)], (0, INF)),
    ("g^+oo d^5", [], [], (0, 0)),                       # (+oo, 5) is eps
    ("g^-2d^-3", [(-2, -3)], [], (0, 0)),
    ("(g^0d^0+g^1d^4)", [(0, 0), (1, 4)], [], (0, 0)),   # a group without a period
    ("(g^0d^1)[g^1d^1]*+(g^0d^0)[g^2d^1]*", [], [(0, 1)], (1, 1)),  # a sum of two stars
])
def test_notation_is_read(text, p, q, r):
    assert Series(text) == Series(p=p, q=q, r=r)


def test_host_bytes_are_read_with_their_degree_signs():
    for raw in (b"g^1d^+\xb0\xb0", "g^1d^+\u00b0\u00b0".encode()):
        assert Series(raw) == Series.monomial(1, INF)


@pytest.mark.parametrize("text, message", [
    ("", "a monomial"),
    ("g^1", "'d\\^'"),
    ("g^1d^", "an exponent"),
    ("g^1d^2+", "a monomial"),
    ("g^1d^2g^3d^4", "'\\+' or the end"),
    ("(g^1d^2", "'\\)'"),
    ("(g^1d^2)[g^1d^1]", "'\\*' after the period"),
    ("g^1.5d^2", "'d\\^'"),
    ("g^oo d^1", "an exponent"),
])
def test_bad_notation_is_a_value_error_saying_where(text, message):
    with pytest.raises(quorvane.ArgumentError, match=message):
        Series(text)


def test_long_texts_and_long_exponents():
    # 40000 terms are gathered and put in canonical form once.
    text = "+".join(f"g^{k}d^{2 * k}" for k in range(40000))
    s = Series(text)
    assert len(s.p) + len(s.q) == 40000 and s == Series(p=[(k, 2 * k) for k in range(40000)])
    assert Series(str(s)) == s
    # An exponent of any length outside the range is the package's own error, saying where.
    for digits in (10, 5000):
        with pytest.raises(quorvane.ArgumentError, match="exponent from -2147483646 to 2147483646.* position 5"):
            Series("g^0d^-" + "9" * digits)


def test_negative_period_in_notation_is_the_engines_error():
    with pytest.raises(ValueError, match="negative") as caught:
        Series("(g^0d^0)[g^-1d^1]*")
    assert caught.value.code == 0


@given(series)
def test_text_round_trip(s):
    assert Series(str(s)) == s
    assert eval(repr(s), {"Series": Series}) == s


@pytest.mark.parametrize("make, error", [
    (lambda: Series(p=[(1, 2.5)]), TypeError),
    (lambda: Series(p=[(1, True)]), TypeError),
    (lambda: Series(p=[(1,)]), TypeError),
    (lambda: Series(p=["g^1d^2"]), TypeError),
    (lambda: Series(p=[(1, math.nan)]), ValueError),
    (lambda: Series(p=[(2 ** 31 - 1, 0)]), OverflowError),
    (lambda: Series(p=[(0, -2 ** 31 + 1)]), OverflowError),
    (lambda: Series.monomial(10 ** 20, 0), OverflowError),
    (lambda: Series("g^1d^2", q=[(0, 0)]), TypeError),
])
def test_bad_exponents_and_arguments(make, error):
    with pytest.raises(error):
        make()


def test_largest_finite_exponents_are_accepted():
    big = 2 ** 31 - 2
    s = Series.monomial(big, -big)
    assert s.q == ((big, -big),)


def test_numpy_integers_are_exponents():
    numpy = pytest.importorskip("numpy")
    assert Series.monomial(numpy.int64(2), numpy.int32(5)) == Series.monomial(2, 5)


@pytest.fixture
def grid():
    """3 x 4, element (i, j) = γ^i δ^j."""
    return Matrix([[Series.monomial(i, j) for j in range(4)] for i in range(3)])


def test_matrix_construction():
    m = Matrix([["g^1d^3", Series.zero()], [Series.unit(), "Top"]])
    assert m.shape == (2, 2) and len(m) == 2
    assert m[1, 1] == Series.top() and m[0, 0] == Series.monomial(1, 3)
    assert Matrix(m).equals(m) and Matrix("g^0d^1").shape == (1, 1)
    assert Matrix([]).shape == (0, 0) and Matrix.zeros(0, 5).shape == (0, 0)
    assert Matrix.zeros(2, 3).equals(Matrix([[Series.zero()] * 3] * 2))
    assert all(Matrix.eye(3)[i, j] == (Series.unit() if i == j else Series.zero())
               for i in range(3) for j in range(3))


@pytest.mark.parametrize("rows, error", [
    ([["g^1d^1"], ["g^1d^1", "eps"]], ValueError),
    (["g^1d^1"], TypeError),
    ([[1]], TypeError),
])
def test_matrix_construction_errors(rows, error):
    with pytest.raises(error):
        Matrix(rows)


def test_matrix_limits():
    with pytest.raises(quorvane.LimitError, match="does not fit a data block"):
        Matrix.zeros(100000, 100000)
    with pytest.raises(ValueError, match="negative"):
        Matrix.eye(-1)


def test_indexing_like_numpy(grid):
    assert grid[2, 3] == Series.monomial(2, 3)
    assert grid[-1, -4] == Series.monomial(2, 0)
    assert grid[1].equals(Matrix([[Series.monomial(1, j) for j in range(4)]]))
    assert grid[:, 1].equals(Matrix([[Series.monomial(i, 1)] for i in range(3)]))
    assert grid[::2, 1:3].equals(Matrix([[Series.monomial(i, j) for j in (1, 2)] for i in (0, 2)]))
    assert grid[::-1, 0][0, 0] == Series.monomial(2, 0)
    assert grid[5:, :].shape == (0, 0)
    assert grid.T.shape == (4, 3) and grid.T[3, 2] == grid[2, 3]
    assert [row.shape for row in grid] == [(1, 4)] * 3
    assert list(grid)[1][0, 2] == grid[1, 2]


@pytest.mark.parametrize("key, error", [
    ((3, 0), IndexError), ((0, -5), IndexError), ((0, 0, 0), IndexError),
    (("a", 0), TypeError), ((True, 0), TypeError), (7, IndexError),
])
def test_bad_indices(grid, key, error):
    with pytest.raises(error):
        grid[key]
    with pytest.raises(error):
        grid[key] = Series.zero()


def test_assignment(grid):
    grid[0, 0] = "g^5d^5"
    assert grid[0, 0] == Series.monomial(5, 5)
    grid[1:, 2:] = Matrix([["eps", "Top"], ["Top", "eps"]])
    assert grid[1, 2] == grid[2, 3] == Series.zero() and grid[1, 3] == grid[2, 2] == Series.top()
    grid[:, 0] = Series.unit()  # one series fills the place
    assert all(grid[i, 0] == Series.unit() for i in range(3))
    grid[:, :] = grid.T.T  # from a copy of itself
    with pytest.raises(ValueError, match="2 x 2 matrix into a 3 x 1 place"):
        grid[:, 1] = Matrix.zeros(2, 2)


def test_comparisons_are_elementwise_arrays():
    numpy = pytest.importorskip("numpy")
    a = Matrix([["g^1d^1", "g^0d^5"]])
    b = Matrix([["g^0d^1", "g^0d^5"]])
    assert numpy.array_equal(a <= b, [[True, True]])
    assert numpy.array_equal(a < b, [[True, False]])
    assert numpy.array_equal(a == b, [[False, True]])
    assert numpy.array_equal(a != b, [[True, False]])
    assert numpy.array_equal(a >= b, [[False, True]])
    assert numpy.array_equal(a > b, [[False, False]])
    assert not a.equals(b) and not a.equals(Matrix.zeros(2, 1))
    with pytest.raises(ValueError, match="shapes"):
        a == Matrix.zeros(2, 2)
    with pytest.raises(TypeError):
        hash(a)


def test_text_display():
    s = Series("g^0d^21+(g^2d^43)[g^1d^12]*")
    # Compact by default; the toolbox's full display on request; both read back.
    assert str(s) == f"{s}" == s.to_string() == "d^21+(g^2d^43)(g^1d^12)*"
    assert repr(s) == "Series('d^21+(g^2d^43)(g^1d^12)*')"
    assert s.to_string(full=True) == format(s, "full") == "g^0d^21+(g^2d^43)[g^1d^12]*"
    assert Series(s.to_string(full=True)) == Series(str(s)) == s
    m = Matrix([[s, "eps"]])
    assert str(m) == "[1,1] d^21+(g^2d^43)(g^1d^12)*\n[1,2] eps"
    assert m.to_string(full=True) == f"{m:full}" == "[1,1] g^0d^21+(g^2d^43)[g^1d^12]*\n[1,2] eps+(eps)[g^0d^0]*"
    assert repr(m) == "Matrix([['d^21+(g^2d^43)(g^1d^12)*', 'eps']])"
    assert eval(repr(m), {"Matrix": Matrix}).equals(m)
    assert str(Matrix([])) == "[]"
    with pytest.raises(quorvane.ArgumentError, match="compact"):
        format(s, "long")


@pytest.mark.parametrize("value, latex", [
    ("g^0d^21+(g^2d^43)[g^1d^12]*",
     r"$\gamma^{0}\delta^{21} \oplus \gamma^{2}\delta^{43}(\gamma^{1}\delta^{12})^{*}$"),
    ("(g^0d^0+g^1d^4)[g^2d^5]*",
     r"$(e \oplus \gamma^{1}\delta^{4})(\gamma^{2}\delta^{5})^{*}$"),
    ("g^1d^2+g^3d^+oo", r"$\gamma^{1}\delta^{2} \oplus \gamma^{3}\delta^{+\infty}$"),
    ("eps", r"$\varepsilon$"),
    ("Top", r"$\top$"),
])
def test_latex(value, latex):
    assert Series(value)._repr_latex_() == latex


def test_matrix_latex_and_html():
    m = Matrix([["g^1d^3", "eps"], ["g^0d^0", "Top"]])
    assert m._repr_latex_() == (r"$\begin{pmatrix} \gamma^{1}\delta^{3} & \varepsilon \\ "
                                r"e & \top \end{pmatrix}$")
    html = m._repr_html_()
    assert html.count("<tr>") == 2 and html.count("<td>") == 4
    assert [c.split("</code>")[0] for c in html.split("<code>")[1:]] == ["g^1d^3", "eps", "e", "Top"]
