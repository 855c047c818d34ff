"""Plots with matplotlib's Agg backend: one step line per series, at the dater's or the
counter's values; a clear message without matplotlib."""
import math
import sys

import pytest

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")

from quorvane import ArgumentError, Matrix, Series, plot_counter, plot_dater  # noqa: E402

S = Series("g^0d^2+(g^1d^5)[g^2d^3]*")   # dates 2, 5, 5, 8, 8, 11 ... from event 0
T = Series("g^2d^1")


def test_plot_dater_draws_one_step_line_per_series():
    ax = plot_dater([S, T], 6)
    lines = ax.get_lines()
    assert len(lines) == 2
    assert all(line.get_drawstyle() == "steps-post" for line in lines)
    # The last value holds on to the right edge, one spacing past the last event.
    assert list(lines[0].get_xdata()) == list(range(7))
    assert list(lines[0].get_ydata()) == [2, 5, 5, 8, 8, 11, 11]
    # No event yet before 2 (-oo is left out of the line), then date 1 for ever.
    assert [v if not math.isnan(v) else None for v in lines[1].get_ydata()] == [None, None, 1, 1, 1, 1, 1]
    assert [t.get_text() for t in ax.get_legend().get_texts()] == [str(S), str(T)]


def test_the_axes_show_every_step():
    ax = plot_dater([S, T, Series("eps"), Series("g^0d^+oo")], range(0, 10, 2), labels=["S", "T", "eps", "top"])
    # The right edge is where the last step ends; the other bounds leave a margin, so that
    # T's step at date 1, the lowest, is not hidden by the axis.
    assert ax.get_xlim() == (-0.5, 10)
    # Dates 1 (T) to 14 (S at event 8).
    assert ax.get_ylim() == pytest.approx((1 - 0.65, 14 + 0.65))
    # Events and dates are integers, and so are the ticks.
    assert all(float(t).is_integer() for t in ax.get_xticks())
    assert all(float(t).is_integer() for t in ax.get_yticks())
    # The legend is outside the axes, and names the series that draw nothing.
    legend = ax.get_legend()
    assert [t.get_text() for t in legend.get_texts()] == [
        "S", "T", "eps (-inf everywhere)", "top (+inf everywhere)"]
    ax.figure.canvas.draw()
    box = legend.get_window_extent()
    assert box.x0 >= ax.get_window_extent().x1
    # A counter's events on the y axis: integer ticks even over a short range.
    ax = plot_counter(T, 3)
    assert ax.get_ylim() == (2 - 0.5, 2 + 0.5)
    assert all(float(t).is_integer() for t in ax.get_yticks())


def test_labels_must_be_one_per_series():
    with pytest.raises(ArgumentError, match="plot_dater: 2 labels are expected .one per series., not 1") as e:
        plot_dater([S, T], 3, labels=["S"])
    assert (e.value.function, e.value.kind) == ("plot_dater", "shape")
    with pytest.raises(ArgumentError, match="plot_counter: 1 labels are expected"):
        plot_counter(S, 3, labels=["a", "b"])
    with pytest.raises(ArgumentError, match="no points to draw"):
        plot_counter(S, [])


def test_plot_counter_and_inputs():
    ax = plot_counter(S, range(0, 9, 2))
    (line,) = ax.get_lines()
    assert list(line.get_xdata()) == [0, 2, 4, 6, 8, 10]
    assert list(line.get_ydata()) == [0, 0, 1, 3, 3, 3]
    # Points in any order, repeated or not, draw the same staircase.
    (again,) = plot_counter(S, [8, 2, 0, 6, 4, 2]).get_lines()
    assert list(again.get_xdata()) == [0, 2, 4, 6, 8, 10] and list(again.get_ydata()) == [0, 0, 1, 3, 3, 3]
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
