"""Dated initial tokens from Python: add_place(dates=...), the JSON layout's "dates", the
columns x0 and y0, the free response, and simulate over the graph and over H with its
initial part, against a direct event-by-event recursion written here."""
import math
import random

import pytest

import quorvane
from quorvane import EventGraph, Matrix, simulate


def recursion(places, n, inputs, outputs, dates, events):
    """Firing k of transition i at the latest of what its places offer: token k of a place
    of M tokens is dates[k] for k < M (or -inf), x_j(k - M) + T after; inputs at their
    dates, +inf past the last one; firings in order. Token-free places only go forward
    here, so one sweep in order of the transitions settles each event."""
    x = {t: [] for t in range(n + len(inputs) + len(outputs))}
    for k in range(events):
        for j, u in enumerate(inputs):
            x[u].append(dates[j][k] if k < len(dates[j]) else math.inf)
        for t in list(range(n)) + outputs:
            v = x[t][k - 1] if k > 0 else -math.inf
            for (a, b, m, time, ds) in places:
                if b != t:
                    continue
                if k < m:
                    v = max(v, ds[k] if ds else -math.inf)
                else:
                    v = max(v, x[a][k - m] + time)
            x[t].append(v)
    return [x[y] for y in outputs]


def random_model(rng):
    n, m = rng.randint(1, 4), rng.randint(0, 2)
    inputs, outputs = list(range(n, n + m)), [n + m]
    places = []
    for _ in range(rng.randint(1, 2 * n + 1)):
        a, b = rng.randrange(n), rng.randrange(n)
        tokens = rng.randint(0, 2) + (1 if b <= a else 0)
        dates = []
        if tokens and rng.random() < 0.6:
            d = rng.randint(-3, 6)
            for k in range(tokens):
                dates.append(-math.inf if k == 0 and rng.random() < 0.3 else d)
                d += rng.choice([0, 1, 3, 15])
        places.append((a, b, tokens, rng.randint(0, 5), dates))
    for u in inputs:
        places.append((u, rng.randrange(n), rng.randint(0, 1), rng.randint(0, 3), []))
    tokens = rng.randint(0, 1)
    places.append((rng.randrange(n), outputs[0], tokens, rng.randint(0, 2), [rng.randint(0, 9)] * tokens))
    g = EventGraph()
    for i in range(n):
        g.add_transition(f"x{i}")
    for j in range(m):
        g.add_transition(f"u{j}", "input")
    g.add_transition("y", "output")
    for (a, b, tokens, time, dates) in places:
        g.add_place(a, b, tokens, time, dates=dates or None)
    return g, places, n, inputs, outputs


def test_simulation_over_the_graph_and_through_the_series_agree_with_the_recursion():
    rng = random.Random(5)
    for trial in range(150):
        g, places, n, inputs, outputs = random_model(rng)
        dates = []
        for _ in inputs:
            t, d = rng.randint(0, 3), []
            for _ in range(rng.randint(0, 12)):
                t += rng.randint(0, 3)
                d.append(t)
            dates.append(d)
        want = recursion(places, n, inputs, outputs, dates, 30)
        assert g.simulate(dates, 0, 29) == want, trial
        y0 = g.free_response()[1]
        assert simulate(g.transfer(), dates, 0, 29, initial=y0) == want, trial


def test_the_columns_of_the_model_and_the_free_response():
    g = EventGraph.from_dict({
        "transitions": ["x"], "outputs": ["y"],
        "places": [{"name": "loop", "from": "x", "to": "x", "tokens": 2, "time": 4, "dates": [3, 5]},
                   {"from": "x", "to": "y", "tokens": 1, "dates": [None]}]})
    assert g.initial_dates == [[3, 5], [-math.inf]]
    assert g.places[0] == ("loop", "x", "x", 2, 4)
    x0, y0 = g.initial()
    assert x0.equals(Matrix([["g^0d^3+g^1d^5"]]))
    assert y0.equals(Matrix([["eps"]]))
    x, y = g.free_response()
    assert x.equals(Matrix([["eps+(g^0d^3)[g^1d^2]*"]]))
    assert y.equals(Matrix([["eps+(g^1d^3)[g^1d^2]*"]]))
    assert simulate(g, [], 0, 3) == [[-math.inf, 3, 5, 7]]
    # Without dates every token is there from the start: the model of before.
    plain = EventGraph.from_dict({"transitions": ["x"], "places": [{"from": "x", "to": "x", "tokens": 2}]})
    assert plain.initial_dates == [[]]
    assert plain.initial()[0].equals(Matrix([["eps"]]))


@pytest.mark.parametrize("tokens, dates, text", [
    (2, [1], "place p: 1 dates for 2 tokens"),
    (2, [4, 1], "place p: date 2 (1) comes before the one before it"),
    (1, [math.inf], "place p: date 1 (+inf) outside -2147483646 .. 2147483646 (or -inf, from the start)"),
    (1, [2 ** 40], "place p: date 1 (1099511627776) outside -2147483646 .. 2147483646 (or -inf, from the start)"),
])
def test_refused_dates_name_the_place(tokens, dates, text):
    g = EventGraph()
    g.add_transition("x")
    with pytest.raises(quorvane.GraphError, match=text.replace("(", r"\(").replace(")", r"\)").replace("+", r"\+")):
        g.add_place("x", "x", tokens, 1, "p", dates=dates)
    assert g.places == []


def test_an_initial_part_of_another_shape_is_refused():
    h = Matrix([["d^1"]])
    with pytest.raises(quorvane.Error, match="initial part"):
        simulate(h, [[0]], 0, 3, initial=Matrix([["eps"], ["eps"]]))


def test_dated_tokens_travel_through_dict_json_and_pickle():
    import copy
    import json
    import pickle
    rng = random.Random(7)
    for _ in range(20):
        g, places, n, inputs, outputs = random_model(rng)
        for h in (EventGraph.from_dict(g.to_dict()), EventGraph.from_json_text(g.to_json()),
                  EventGraph.from_dict(json.loads(g.to_json())), pickle.loads(pickle.dumps(g)), copy.deepcopy(g)):
            assert h.places == g.places and h.initial_dates == g.initial_dates
            x, y = h.free_response()
            gx, gy = g.free_response()
            assert x.equals(gx) and y.equals(gy)
