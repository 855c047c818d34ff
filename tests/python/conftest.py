"""Shared strategies: random series and small matrices of them.

Exponents stay small, so that no product or residuation reaches the 32-bit limits, and
the random series are causal (exponents >= 0), so that their star is always periodic.
"""
import math
import os

from hypothesis import settings
from hypothesis import strategies as st

from quorvane import Matrix, Series

# No example database: nothing is written into the source tree. The examples are derived
# from each test alone, so that a run is repeatable; QUORVANE_RANDOM_EXAMPLES=1 draws them
# afresh each run, to look for new cases.
settings.register_profile("quorvane", deadline=None, max_examples=80, database=None,
                          derandomize=not os.environ.get("QUORVANE_RANDOM_EXAMPLES"))
settings.load_profile("quorvane")

exponent = st.integers(min_value=0, max_value=12)
monomial = st.tuples(exponent, exponent)
saturated = st.tuples(exponent, st.just(math.inf))

special = st.sampled_from([Series.zero(), Series.unit(), Series.top(), Series.monomial(0, math.inf)])


@st.composite
def periodic(draw):
    p = draw(st.lists(monomial, max_size=3))
    q = draw(st.lists(monomial, min_size=1, max_size=3))
    r = (draw(st.integers(1, 4)), draw(st.integers(1, 6)))
    return Series(p=p, q=q, r=r)


polynomial = st.builds(lambda p: Series(p=p), st.lists(st.one_of(monomial, saturated), max_size=4))
causal_series = st.one_of(periodic(), polynomial)
# With the top and the saturated values, whose products and residuations follow the
# infinity rules.
series = st.one_of(periodic(), polynomial, special)


def matrices(rows, cols, elements=series):
    return st.lists(st.lists(elements, min_size=cols, max_size=cols), min_size=rows,
                    max_size=rows).map(Matrix)


shape = st.integers(min_value=1, max_value=3)
