"""Plots with matplotlib's Agg backend: one step line per series, at the dater's or the
counter's values; a clear message without matplotlib."""
import math
import sys

import pytest

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")

from quorvane import Matrix, Series, plot_counter, plot_dater  # noqa: E402

S = Series("g^0d^2+(g^1d^5)[g^2d^3]*")   # dates 2, 5, 5, 8, 8, 11 ... from event 0
T = Series("g^2d^1")


def test_plot_dater_draws_one_step_line_per_series():
    ax = plot_dater([S, T], 6)
    lines = ax.get_lines()
    assert len(lines) == 2
    assert all(line.get_drawstyle() == "steps-post" for line in lines)
    assert list(lines[0].get_xdata()) == list(range(6))
    assert list(lines[0].get_ydata()) == [2, 5, 5, 8, 8, 11]
    # No event yet before 2 (-oo is left out of the line), then date 1 for ever.
    assert [v if not math.isnan(v) else None for v in lines[1].get_ydata()] == [None, None, 1, 1, 1, 1]
    assert ax.get_legend() is not None


def test_plot_counter_and_inputs():
    ax = plot_counter(S, range(0, 9, 2))
    (line,) = ax.get_lines()
    assert list(line.get_xdata()) == [0, 2, 4, 6, 8]
    assert list(line.get_ydata()) == [0, 0, 1, 3, 3]
    # A matrix gives one line per element, a string is read as a series, and a given Axes
    # is drawn on and returned.
    assert len(plot_dater(Matrix([[S, T]]), 3).get_lines()) == 2
    fig = matplotlib.pyplot.figure()
    ax = fig.add_subplot()
    assert plot_dater(["g^0d^1"], 3, ax=ax) is ax and len(ax.get_lines()) == 1


def test_without_matplotlib_the_message_says_what_to_install(monkeypatch):
    monkeypatch.setitem(sys.modules, "matplotlib", None)
    monkeypatch.setitem(sys.modules, "matplotlib.pyplot", None)
    with pytest.raises(ImportError, match="need matplotlib"):
        plot_dater(S, 3)
