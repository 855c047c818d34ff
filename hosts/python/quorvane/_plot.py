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


def _everywhere(ys):
    """What a label adds for a series that is infinite at every point: it draws nothing."""
    if all(v == math.inf for v in ys):
        return " (+inf everywhere)"
    if all(v == -math.inf for v in ys):
        return " (-inf everywhere)"
    if not any(math.isfinite(v) for v in ys):
        return " (infinite everywhere)"
    return ""


def _steps(function, series_or_list, xs, evaluate, ax, labels, xlabel, ylabel):
    from ._core import ArgumentError

    plt = _pyplot()
    from matplotlib.ticker import MaxNLocator

    values = _series_list(series_or_list)
    # Each point is evaluated on its own: in increasing order, once each, they draw a staircase.
    xs = list(range(xs)) if isinstance(xs, int) else sorted(set(xs))
    if not xs:
        raise _argument_error(ArgumentError, f"{function}: no points to draw", function, "value")
    if labels is None:
        labels = [str(s) for s in values]
    else:
        labels = [str(label) for label in labels]
        if len(labels) != len(values):
            raise _argument_error(ArgumentError, f"{function}: {len(values)} labels are expected (one per "
                                  f"series), not {len(labels)}", function, "shape")
    if ax is None:
        # Wider than the default, for the legend beside the axes.
        ax = plt.figure(figsize=(8, 4.8), layout="constrained").add_subplot()
    # The last value holds on for one more spacing of the points, to the right edge.
    right = xs[-1] + (xs[-1] - xs[-2] if len(xs) > 1 else 1)
    finite = []
    for s, label in zip(values, labels):
        ys = list(evaluate(s, xs))
        finite += [v for v in ys if math.isfinite(v)]
        # Infinite values (no event yet, or every event at once) are left out of the line.
        ax.step(xs + [right], [_finite(v) for v in ys + ys[-1:]], where="post", label=label + _everywhere(ys))
    lo, hi = (min(finite), max(finite)) if finite else (0, 1)
    # Margins on the other bounds, so that a step on them is seen.
    pad_x = max(0.05 * (right - xs[0]), 0.5)
    pad_y = max(0.05 * (hi - lo), 0.5)
    ax.set_xlim(xs[0] - pad_x, right)
    ax.set_ylim(lo - pad_y, hi + pad_y)
    # Events and dates are integers.
    ax.xaxis.set_major_locator(MaxNLocator(integer=True, min_n_ticks=1))
    ax.yaxis.set_major_locator(MaxNLocator(integer=True, min_n_ticks=1))
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    # Beside the axes, off the data.
    ax.legend(loc="upper left", bbox_to_anchor=(1.02, 1), borderaxespad=0)
    return ax


def _argument_error(cls, text, function, kind):
    e = cls(text)
    e.function, e.kind = function, kind
    return e


def plot_dater(series_or_list, events, ax=None, labels=None):
    """Step plot of the daters of one series or of several: event k against its date D(k).

    events is a count (k = 0 … events − 1) or an iterable of event numbers. Draws one step
    line per series on ax (a new figure's axes when None) and returns the Axes.

    labels, one per series (an ArgumentError otherwise), name the lines in a legend beside
    the axes (by default each series' text); a series infinite at every point draws
    nothing and its label says so ("(+inf everywhere)"). The last value is drawn on for one
    more spacing of the points, to the right edge; the other bounds leave a margin, and the
    ticks are integers.
    """
    return _steps("plot_dater", series_or_list, events, _dater, ax, labels, "event k", "date D(k)")


def plot_counter(series_or_list, dates, ax=None, labels=None):
    """Step plot of the counters of one series or of several: date t against C(t).

    dates is a count (t = 0 … dates − 1) or an iterable of dates. Draws one step line per
    series on ax (a new figure's axes when None) and returns the Axes.

    labels, one per series (an ArgumentError otherwise), name the lines in a legend beside
    the axes (by default each series' text); a series infinite at every point draws
    nothing and its label says so ("(+inf everywhere)"). The last value is drawn on for one
    more spacing of the points, to the right edge; the other bounds leave a margin, and the
    ticks are integers.
    """
    return _steps("plot_counter", series_or_list, dates, _counter, ax, labels, "date t", "event C(t)")
