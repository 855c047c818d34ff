"""Plots of series as daters and counters, with matplotlib (imported only here, on demand).

The dater of s is D(k) = max{d : γ^g δ^d in s, g ≤ k}, the date of event k; the counter
is C(t) = min{g : γ^g δ^d in s, d ≥ t}, the number of the first event at or after date t.
Both come from the engine.
"""

import math

from ._core import counter as _counter, dater as _dater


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
        ax.step(xs, [_finite(v) for v in evaluate(s, xs)], where="post", label=label)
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
    return _steps(series_or_list, events, _dater, ax, labels, "event k", "date D(k)")


def plot_counter(series_or_list, dates, ax=None, labels=None):
    """Step plot of the counters of one series or of several: date t against C(t).

    dates is a count (t = 0 … dates − 1) or an iterable of dates. Draws one step line per
    series on ax (a new figure's axes when None) and returns the Axes.
    """
    return _steps(series_or_list, dates, _counter, ax, labels, "date t", "event C(t)")
