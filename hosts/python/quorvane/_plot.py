"""Plots of series as daters and counters, with matplotlib (imported only here, on demand).

The dater of s is D(k) = max{d : γ^g δ^d in s, g ≤ k}, the date of event k; the counter
is C(t) = min{g : γ^g δ^d in s, d ≥ t}, the number of the first event at or after date t.
Both are read from the canonical parts p, q, r: a pattern monomial (g, d) stands for
(g + jν, d + jτ) for every j ≥ 0.
"""

import math


def _monomial_date(m, k, period):
    """The latest date of the monomials m ⊗ r^j (j ≥ 0, or j = 0 alone) with g ≤ k."""
    g, d = m
    if g > k:
        return -math.inf
    nu, tau = period
    if period == (0, 0) or d == math.inf:
        return d
    if tau == math.inf:  # saturated: the pattern monomial itself has d = +oo
        return math.inf
    return d + ((k - g) // nu) * tau


def _monomial_event(m, t, period):
    """The least event number of the monomials m ⊗ r^j with d ≥ t."""
    g, d = m
    if d >= t:
        return g
    nu, tau = period
    if period == (0, 0) or tau == math.inf:
        return math.inf if period == (0, 0) else g
    j = -((d - t) // tau)  # ceil((t - d) / τ)
    return g + j * nu


def dater(s, k):
    """D(k) of the series s (k an int)."""
    dates = [_monomial_date(m, k, (0, 0)) for m in s.p]
    dates += [_monomial_date(m, k, s.r) for m in s.q]
    return max(dates, default=-math.inf)


def counter(s, t):
    """C(t) of the series s (t an int)."""
    events = [_monomial_event(m, t, (0, 0)) for m in s.p]
    events += [_monomial_event(m, t, s.r) for m in s.q]
    return min(events, default=math.inf)


def _pyplot():
    try:
        import matplotlib.pyplot as plt
    except ImportError as e:
        raise ImportError("quorvane's plots need matplotlib (Debian: apt-get install "
                          "python3-matplotlib; or pip install matplotlib)") from e
    return plt


def _series_list(series_or_list):
    from ._core import Matrix, Series

    if isinstance(series_or_list, Series):
        return [series_or_list]
    if isinstance(series_or_list, Matrix):
        rows, cols = series_or_list.shape
        return [series_or_list[i, j] for i in range(rows) for j in range(cols)]
    return [s if isinstance(s, Series) else Series(s) for s in series_or_list]


def _finite(v):
    return v if math.isfinite(v) else math.nan


def _steps(series_or_list, xs, evaluate, ax, labels, xlabel, ylabel):
    plt = _pyplot()
    if ax is None:
        ax = plt.figure().add_subplot()
    values = _series_list(series_or_list)
    xs = list(range(xs)) if isinstance(xs, int) else list(xs)
    if labels is None:
        labels = [str(s) for s in values]
    for s, label in zip(values, labels):
        # Infinite values (no event yet, or every event at once) are left out of the line.
        ax.step(xs, [_finite(evaluate(s, x)) for x in xs], where="post", label=label)
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    if len(values) > 1:
        ax.legend()
    return ax


def plot_dater(series_or_list, events, ax=None, labels=None):
    """Step plot of the daters of one series or of several: event k against its date D(k).

    events is a count (k = 0 … events − 1) or an iterable of event numbers. Draws one step
    line per series on ax (a new figure's axes when None) and returns the Axes.
    """
    return _steps(series_or_list, events, dater, ax, labels, "event k", "date D(k)")


def plot_counter(series_or_list, dates, ax=None, labels=None):
    """Step plot of the counters of one series or of several: date t against C(t).

    dates is a count (t = 0 … dates − 1) or an iterable of dates. Draws one step line per
    series on ax (a new figure's axes when None) and returns the Axes.
    """
    return _steps(series_or_list, dates, counter, ax, labels, "date t", "event C(t)")
