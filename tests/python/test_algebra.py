"""The dioid laws over random series and small matrices, and the series operations against
a brute-force dater model that expands each series into its monomials."""
import math

import pytest
from hypothesis import given
from hypothesis import strategies as st

import quorvane
from quorvane import Matrix, Series, counter, dater, ldiv, lfrac, prcaus, rdiv, star

from conftest import causal_series, matrices, series, shape

WINDOW = 40


def expand(s, window=WINDOW):
    """Every monomial of s with g <= window, the pattern repeated through the period."""
    out = list(s.p)
    nu, tau = s.r
    for g, d in s.q:
        if nu == 0:
            out.append((g, d))
            continue
        j = 0
        while g + j * nu <= window:
            out.append((g + j * nu, d + j * tau))
            j += 1
    return out


def model_dater(s, k):
    return max((d for g, d in expand(s) if g <= k), default=-math.inf)


def date_product(x, y):
    if x == -math.inf or y == -math.inf:
        return -math.inf
    return x + y


@given(causal_series, causal_series)
def test_sum_product_and_bound_follow_the_daters(a, b):
    da = [model_dater(a, k) for k in range(WINDOW)]
    db = [model_dater(b, k) for k in range(WINDOW)]
    total, product, bound = a + b, a * b, a & b
    for k in range(WINDOW):
        assert dater(total, k) == max(da[k], db[k])
        assert dater(bound, k) == min(da[k], db[k])
        assert dater(product, k) == max(date_product(da[j], db[k - j]) for j in range(k + 1))


@given(causal_series)
def test_dater_and_counter_follow_the_monomials(s):
    monomials = expand(s)
    for k in range(WINDOW):
        assert dater(s, k) == model_dater(s, k)
    for t in range(WINDOW):
        # Beyond the window, a pattern monomial always reaches date t at some g <= window.
        want = min((g for g, d in monomials if d >= t), default=math.inf)
        got = counter(s, t)
        assert got == want or (want == math.inf and got > WINDOW)


@given(series, series, series)
def test_sum_and_product_commute_associate_and_distribute(a, b, c):
    assert a + b == b + a
    assert a * b == b * a
    assert (a + b) + c == a + (b + c)
    assert (a * b) * c == a * (b * c)
    assert a * (b + c) == a * b + a * c
    assert a + Series.zero() == a and a * Series.unit() == a


@given(causal_series)
def test_star_is_e_plus_s_times_its_star(s):
    assert star(s) == Series.unit() + s * star(s)
    assert s.star() == star(s) and star(star(s)) == star(s)


@given(series, series)
def test_residuation_inequalities(a, b):
    assert a * lfrac(a, b) <= b
    assert (b / a) * a <= b
    assert b <= lfrac(a, a * b)
    assert lfrac(a, b) == a.ldiv(b) == b / a  # the series dioid is commutative
    assert ldiv(a, b) == lfrac(a, b) and rdiv(b, a) == b / a


@given(series, series)
def test_order_is_the_dioid_order(a, b):
    assert (a <= b) == (a + b == b) == (b >= a)
    assert (a < b) == (a <= b and a != b) == (b > a)
    assert a & b <= a <= a + b
    assert prcaus(a) <= a


@given(series, series)
def test_hash_follows_equality(a, b):
    if a == b:
        assert hash(a) == hash(b)
    assert hash(a) == hash(Series(p=a.p, q=a.q, r=a.r))


@given(series, st.integers(0, 5))
def test_power_is_repeated_product(s, n):
    want = Series.unit()
    for _ in range(n):
        want = want * s
    assert s ** n == want


def test_large_powers_are_refused_before_the_work_or_exact():
    s = Series("g^0d^3+g^2d^7+(g^4d^9)[g^1d^2]*")
    with pytest.raises(quorvane.ExponentRangeError):
        s ** 2**62
    with pytest.raises(quorvane.LimitError):
        s ** 639999
    a = Matrix([[s, "g^0d^0"], ["g^0d^0", s]])
    with pytest.raises(quorvane.ExponentRangeError):
        a ** 2**62
    want = Series.unit()
    for _ in range(300):
        want = want * s
    assert s ** 300 == want
    assert (Matrix([[s]]) ** 300).equals(Matrix([[want]]))
    t = Series("g^0d^0+(g^3d^3)[g^5d^5]*")
    assert t ** 2**62 == t.star()


def test_power_refuses_negative_and_non_integer_exponents():
    s = Series.monomial(1, 2)
    with pytest.raises(ValueError, match="negative"):
        s ** -1
    with pytest.raises(TypeError):
        s ** 1.5
    with pytest.raises(ValueError, match="not square"):
        Matrix.zeros(2, 3) ** 2


@given(shape, shape, shape, st.data())
def test_matrix_laws(m, n, k, data):
    a, b = data.draw(matrices(m, n)), data.draw(matrices(m, n))
    c = data.draw(matrices(n, k))
    d = data.draw(matrices(k, 2))
    assert (a + b).equals(b + a)
    assert ((a * c) * d).equals(a * (c * d))
    assert ((a + b) * c).equals(a * c + b * c)
    assert (a * lfrac(a, a * c) == a * c).all()
    assert (c <= lfrac(a, a * c)).all()
    assert ((a * c) / c * c <= a * c).all()


@given(shape, st.data())
def test_matrix_star_and_power(n, data):
    a = data.draw(matrices(n, n, causal_series))
    s = star(a)
    assert s.equals(Matrix.eye(n) + a * s)
    assert (a ** 2).equals(a * a) and (a ** 0).equals(Matrix.eye(n))


@given(series, shape, shape, st.data())
def test_series_times_matrix_scales_each_element(s, m, n, data):
    a = data.draw(matrices(m, n))
    for scaled in (s * a, a * s):
        assert scaled.shape == a.shape
        assert all(scaled[i, j] == s * a[i, j] for i in range(m) for j in range(n))


def test_two_machine_line():
    gd3, gd2 = Series.monomial(1, 3), Series.monomial(1, 2)
    d2, d3, e, z = Series.monomial(0, 2), Series.monomial(0, 3), Series.unit(), Series.zero()
    A = Matrix([[gd3, z], [d2, gd2]])
    H = Matrix([[z, e]]) * star(A) * Matrix([[d3], [z]])
    assert str(H) == "[1,1] (d^5)(g^1d^3)*"
    u = lfrac(H, Matrix([[Series(p=[(0, 20), (4, math.inf)])]]))
    assert str(u[0, 0]) == "d^6+g^1d^9+g^2d^12+g^3d^15+g^4d^+oo"


@pytest.mark.parametrize("compute, error, code", [
    (lambda: Matrix.zeros(2, 2) + Matrix.zeros(3, 3), quorvane.ArgumentError, 1),
    (lambda: Matrix.zeros(2, 3) * Matrix.zeros(2, 3), quorvane.ArgumentError, 1),
    (lambda: star(Matrix.zeros(2, 3)), quorvane.ArgumentError, 1),
    (lambda: Matrix.zeros(2, 3).ldiv(Matrix.zeros(3, 3)), quorvane.ArgumentError, 1),
    (lambda: Series(q=[(0, 0)], r=(-1, 2)), quorvane.ArgumentError, 0),
    (lambda: Series.monomial(2000000000, 0) * Series.monomial(2000000000, 0),
     quorvane.ExponentRangeError, 2),
])
def test_engine_errors_become_python_exceptions(compute, error, code):
    with pytest.raises(error) as caught:
        compute()
    assert isinstance(caught.value, quorvane.Error)
    assert caught.value.code == code
    assert str(caught.value)  # the engine's message


BIG = Series.monomial(2000000000, 0)


@pytest.mark.parametrize("compute, error, function, kind", [
    (lambda: Matrix.zeros(2, 2) + Matrix.zeros(3, 3), quorvane.ArgumentError, "add", "shape"),
    (lambda: Matrix.zeros(2, 3) * Matrix.zeros(2, 3), quorvane.ArgumentError, "mul", "shape"),
    (lambda: Matrix.zeros(2, 2) & Matrix.zeros(2, 3), quorvane.ArgumentError, "inf", "shape"),
    (lambda: Matrix.zeros(2, 3).ldiv(Matrix.zeros(3, 3)), quorvane.ArgumentError, "ldiv", "shape"),
    (lambda: Matrix.zeros(2, 3) / Matrix.zeros(2, 2), quorvane.ArgumentError, "rdiv", "shape"),
    (lambda: star(Matrix.zeros(2, 3)), quorvane.ArgumentError, "star", "shape"),
    (lambda: Matrix.zeros(2, 3) ** 2, quorvane.ArgumentError, "power", "shape"),
    (lambda: Matrix.zeros(1, 2) <= Matrix.zeros(2, 1), quorvane.ArgumentError, "compare", "shape"),
    (lambda: Series.monomial(1, 2) ** -1, quorvane.ArgumentError, "power", "value"),
    (lambda: Matrix.eye(-1), quorvane.ArgumentError, "eyegd", "value"),
    (lambda: Matrix.zeros(100000, 100000), quorvane.LimitError, "smatrix", "limit"),
    (lambda: Series(q=[(0, 0)], r=(-1, 2)), quorvane.ArgumentError, "series", "value"),
    (lambda: BIG * BIG, quorvane.ExponentRangeError, "mul", "range"),
    (lambda: Matrix([[BIG]]) * Matrix([[BIG]]), quorvane.ExponentRangeError, "mul", "range"),
    (lambda: BIG * Matrix([[BIG]]), quorvane.ExponentRangeError, "mul", "range"),
    (lambda: BIG ** 2, quorvane.ExponentRangeError, "power", "range"),
    (lambda: Series("g^0d^3+g^2d^7+(g^4d^9)[g^1d^2]*") ** 639999, quorvane.LimitError, "power", "limit"),
    (lambda: star(Series("g^-1d^-1")), quorvane.NotPeriodicError, "star", "value"),
    (lambda: star(Matrix([["g^-1d^-1"]])), quorvane.NotPeriodicError, "star", "value"),
    # Faults that no library function saw: the notation, a graph, Python's own arguments.
    (lambda: Series("g^1"), quorvane.ArgumentError, None, None),
    (lambda: quorvane.EventGraph.from_dict({"transitions": ["a", "a"]}), quorvane.GraphError, None, None),
    (lambda: Series.monomial(2 ** 31, 0), quorvane.ExponentRangeError, None, None),
])
def test_errors_name_the_function_and_the_kind(compute, error, function, kind):
    with pytest.raises(error) as caught:
        compute()
    assert type(caught.value) is error
    assert (caught.value.function, caught.value.kind) == (function, kind)


def test_error_messages_and_defaults():
    # The text every host shows, then what it leaves out.
    with pytest.raises(quorvane.ArgumentError) as caught:
        Matrix.zeros(2, 2) + Matrix.zeros(2, 3)
    assert str(caught.value) == "inconsistent addition (2 x 2 + 2 x 3)"
    with pytest.raises(quorvane.ExponentRangeError) as caught:
        BIG * BIG
    assert str(caught.value).startswith("multiplication : ") and caught.value.code == 2
    # An error raised by hand has the attributes too.
    mine = quorvane.LimitError("mine")
    assert (mine.function, mine.kind, mine.code) == (None, None, None)


def test_error_family():
    assert issubclass(quorvane.ArgumentError, ValueError)
    assert issubclass(quorvane.ExponentRangeError, OverflowError)
    assert issubclass(quorvane.LimitError, MemoryError)
    assert issubclass(quorvane.NotPeriodicError, ArithmeticError)
    for e in (quorvane.ArgumentError, quorvane.ExponentRangeError, quorvane.LimitError,
              quorvane.NotPeriodicError):
        assert issubclass(e, quorvane.Error)
