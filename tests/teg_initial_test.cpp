// Dated initial tokens: the simulation of a model over its places and through its
// transfer and free response against the event-by-event recursion of the reference, the
// columns x0 and y0 of the model, and the refusals of dates by calls and by the readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>
#include "reference/recursion.h"
#include "support/engine_ref.h"
#include "support/random_graph.h"

using namespace quorvane;

namespace {

// Infinities of the 64-bit dates that simulate returns: minf for an event that happened from the
// start, pinf for one that never comes. The token dates of a place use minus_inf and plus_inf
// instead; handing value_minus_inf to add_place is refused, as a case below checks.
constexpr std::int64_t pinf = value_plus_inf, minf = value_minus_inf;

// The outputs by the recursion over the places and by y = H u ⊕ C A* x0 ⊕ y0, and the
// internal transitions by x = A* B u ⊕ A* x0, all against the reference.
TEST(InitialTokens, SimulationAndFreeResponseAgreeWithTheEventByEventRecursion) {
    // The seed is fixed, so a failing trial can be replayed from the number in its message. All
    // trials draw from this one generator in sequence, so adding or reordering a draw changes
    // every graph and date after it.
    std::mt19937_64 rng(2024);
    constexpr int events = 50;
    for (int trial = 0; trial < 300; ++trial) {
        // The first 250 trials pass size 6 and the last 50 pass 25, with the flag alternating
        // between even and odd trials.
        const test::random_graph r = test::make_graph(rng, trial < 250 ? 6 : 25, trial % 2 == 0, test::dated_draws);
        const auto dates = test::random_dates(rng, r.ref.inputs.size());
        const auto want = reference::run(r.ref, std::vector<std::vector<reference::Val>>(dates.begin(), dates.end()), events);
        const teg_matrices m = matrices(r.g);
        // transfer(m) carries only the answer to the inputs. What the dated tokens cause on their
        // own is in free, so the simulation by series needs free.y as its last argument to match
        // the other two.
        const teg_free_response free = free_response(m);
        // Both ends of the window are included, so 0 to events - 1 gives 50 dates and index k is
        // event k, as in want.
        const auto by_places = simulate(r.g, dates, 0, events - 1);
        const auto by_series = simulate(transfer(m), dates, 0, events - 1, free.y);
        // The sizes are asserted before the loops index both results by output.
        ASSERT_EQ(by_places.size(), r.outputs.size());
        ASSERT_EQ(by_series.size(), r.outputs.size());
        for (std::size_t i = 0; i < r.outputs.size(); ++i)
            for (int k = 0; k < events; ++k) {
                // want has one row per transition of the graph, whereas the simulations have one
                // row per output; r.outputs[i] leads from output i to its transition.
                const std::int64_t w = test::engine_value(want[static_cast<std::size_t>(r.outputs[i])][static_cast<std::size_t>(k)]);
                ASSERT_EQ(by_places[i][static_cast<std::size_t>(k)], w) << "trial " << trial << ", output " << i << ", event " << k;
                ASSERT_EQ(by_series[i][static_cast<std::size_t>(k)], w) << "trial " << trial << ", output " << i << ", event " << k;
            }
        // The input dates become a column of series, one row per input, so that the product A* B u
        // below has matching shapes.
        smatrix u(static_cast<std::int32_t>(dates.size()), 1);
        for (std::size_t j = 0; j < dates.size(); ++j) u(static_cast<std::int32_t>(j), 0) = dates_to_series(dates[j]);
        // Starts from the free part alone, which is the whole answer for a graph without inputs.
        // The product is formed only when u has at least one row.
        smatrix x = free.x;
        if (!dates.empty()) x = oplus(otimes(star_times(m.a, m.b), u), free.x);
        // Row i of x is compared with transition i of the reference, so this relies on the
        // internal transitions being numbered first, from 0, in the generated graph.
        for (int i = 0; i < r.internals; ++i)
            for (int k = 0; k < events; ++k)
                ASSERT_EQ(dater(x(i, 0), k), test::engine_value(want[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]))
                    << "trial " << trial << ", transition " << i << ", event " << k;
    }
}

// Windows before 0, across the point where the recursion stops and far beyond it, and
// places of more tokens than the events reach: the same dates both ways.
TEST(InitialTokens, SimulationOverThePlacesAgreesWithTheSeriesNearAndFar) {
    std::mt19937_64 rng(99);
    constexpr std::int64_t far = 1'000'000'000'000;
    for (int trial = 0; trial < 150; ++trial) {
        test::random_graph r = test::make_graph(rng, 7, trial % 3 != 0, test::dated_draws);
        // Every fifth trial adds a place of 40 tokens dated 0, 3, 6, … 117 in front of the first
        // output. Events 0 to 39 take these tokens, so the window 30 to 39 stays within them (90
        // to 117) and -5 to 45 runs past the last. The place goes into r.g only, not r.ref, hence
        // the comparison of the two simulations with each other here.
        if (trial % 5 == 0) {
            std::vector<std::int64_t> late(40);
            for (std::size_t k = 0; k < late.size(); ++k) late[k] = 3 * static_cast<std::int64_t>(k);
            r.g.add_place("", 0, r.outputs[0], 40, 3, late);
        }
        const auto dates = test::random_dates(rng, r.ref.inputs.size());
        const teg_matrices m = matrices(r.g);
        const smatrix h = transfer(m), y0 = free_response(m).y;
        // In turn: from before event 0 to past the extra tokens, event 0 alone, only negative
        // events, the last ten extra tokens, and four events from 10^12 on.
        for (const auto& [first, last] : std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {-5, 45}, {0, 0}, {-3, -1}, {30, 39}, {far, far + 3}})
            EXPECT_EQ(simulate(r.g, dates, first, last), simulate(h, dates, first, last, y0))
                << "trial " << trial << ", events " << first << " .. " << last;
    }
}

// One machine with two parts in its loop, ready at 3 and 5, each taking 4: the parts go
// round at 3, 5, 7, 9, 11, …: the free response δ^3 (γ δ^2)*.
TEST(InitialTokens, AMachineWithTwoPartsReadyLate) {
    teg g;
    g.add_transition("x", transition_kind::internal);
    g.add_transition("y", transition_kind::output);
    const std::vector<std::int64_t> ready{3, 5};
    // The dates say when each token is ready and the holding time 4 is not added to them: events 0
    // and 1 fire at 3 and 5. From event 2 on, event k waits for event k - 2 plus 4, giving 3 + 4 =
    // 7, then 5 + 4 = 9.
    g.add_place("loop", "x", "x", 2, 4, ready);
    g.add_place("out", "x", "y", 0, 0);
    const teg_matrices m = matrices(g);
    ASSERT_EQ(m.x0.terms.size(), 2u);
    EXPECT_EQ(m.x0.rows, 1);
    EXPECT_EQ(m.x0.cols, 1);
    // Each dated token gives one term of x0: the second token is the one event 1 waits for, at
    // date 5.
    EXPECT_EQ(m.x0.terms[1].value, gd(1, 5));
    EXPECT_TRUE(m.y0.terms.empty());
    const teg_free_response free = free_response(g);
    EXPECT_EQ(to_string(free.x(0, 0), text_form::full), "eps+(g^0d^3)[g^1d^2]*");
    // The place to y has no tokens and no holding time, so y repeats x exactly.
    EXPECT_EQ(free.x(0, 0), free.y(0, 0));
    EXPECT_EQ(simulate(g, {}, 0, 5), (std::vector<std::vector<std::int64_t>>{{3, 5, 7, 9, 11, 13}}));
    EXPECT_EQ(dater(free.y(0, 0), 5), 13);
    // Far from 0 the series give the dates; just before, the recursion walks there.
    for (const std::int64_t k : {std::int64_t{1} << 20, std::int64_t{1} << 40})
        EXPECT_EQ(simulate(g, {}, k, k + 1), (std::vector<std::vector<std::int64_t>>{{3 + 2 * k, 5 + 2 * k}})) << k;

    // The first part ready only at 10: the second, though ready at 5, waits for it.
    teg late;
    late.add_transition("x", transition_kind::internal);
    late.add_transition("y", transition_kind::output);
    // Event 0 takes the undated token and fires at -inf, event 1 waits until 10. Event 2 would be
    // free at -inf + 4, still -inf, but cannot come before event 1, so it is 10 as well; event 3
    // is 10 + 4 = 14.
    const std::vector<std::int64_t> one_late{minus_inf, 10};
    late.add_place("loop", "x", "x", 2, 4, one_late);
    late.add_place("out", "x", "y", 0, 0);
    EXPECT_EQ(simulate(late, {}, 0, 3), (std::vector<std::vector<std::int64_t>>{{minf, 10, 10, 14}}));
    EXPECT_EQ(simulate(late, {}, 0, 3), simulate(transfer(late), {}, 0, 3, free_response(late).y));

    // Tokens dated -inf are tokens without dates: the model and its dates are the same.
    teg plain;
    plain.add_transition("x", transition_kind::internal);
    plain.add_transition("y", transition_kind::output);
    plain.add_place("loop", "x", "x", 2, 4);
    plain.add_place("out", "x", "y", 0, 0);
    // The copy is taken before the extra place is added, so plain itself keeps a single loop
    // without dates.
    teg from_start = plain;
    const std::vector<std::int64_t> none{minus_inf, minus_inf};
    from_start.add_place("more", "x", "x", 2, 4, none);
    // A date of -inf holds nothing back, so it leaves no term in x0 and the free response is zero.
    EXPECT_TRUE(matrices(from_start).x0.terms.empty());
    EXPECT_EQ(to_string(free_response(from_start).y(0, 0)), to_string(series::zero()));
}

// A place of 10^8 tokens reached by the events asked for leaves the recursion to the
// series, which carry the dated tokens too.
TEST(InitialTokens, ThePathThroughTheSeriesOfAModelOfManyTokens) {
    teg g;
    g.add_transition("x", transition_kind::internal);
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    // With the inputs held for 1, x may fire from 1, 6, 10, 10, 10. The parts hold event 0 until 7
    // and event 1 until 20; event 2 cannot precede 20, and events 3 and 4 wait for 20 + 1 = 21.
    // Adding 2 on the way to y gives 9, 22, 22, 23, 23.
    const std::vector<std::int64_t> ready{7, 20};
    g.add_place("", "u", "x", 0, 1);
    // These tokens have no dates, so the place holds back no event below 10^8. The second window
    // below straddles the point where they run out.
    g.add_place("", "x", "x", 100'000'000, 3);
    g.add_place("parts", "x", "x", 2, 1, ready);
    g.add_place("", "x", "y", 0, 2);
    // Only five dates are given, so event 5 of the input never comes and the output is pinf there.
    const std::vector<std::vector<std::int64_t>> dates{{0, 5, 9, 9, 9}};
    EXPECT_EQ(simulate(g, dates, 0, 5), (std::vector<std::vector<std::int64_t>>{{9, 22, 22, 23, 23, pinf}}));
    EXPECT_EQ(simulate(g, dates, 99'999'999, 100'000'003),
              simulate(transfer(g), dates, 99'999'999, 100'000'003, free_response(g).y));
}

// Each case must throw graphe_incorrect with code bad_dates and the exact text. A list of dates
// needs one date per token, in nondecreasing order, each within the range or minus_inf; messages
// count the dates from 1.
TEST(InitialTokens, DatesRefusedByCallsNameThePlace) {
    teg g;
    g.add_transition("a", transition_kind::internal);
    g.add_transition("b", transition_kind::internal);
    const struct {
        std::int64_t tokens;
        std::vector<std::int64_t> dates;
        const char* message;
    } cases[] = {
        {3, {1, 2}, "place p: 2 dates for 3 tokens"},
        {0, {1}, "place p: 1 dates for 0 tokens"},
        {2, {5, 3}, "place p: date 2 (3) comes before the one before it"},
        {2, {0, plus_inf}, "place p: date 2 (+inf) outside -2147483646 .. 2147483646 (or -inf, from the start)"},
        {1, {-2147483648LL}, "place p: date 1 (-2147483648) outside -2147483646 .. 2147483646 (or -inf, from the start)"},
        {1, {value_minus_inf}, "place p: date 1 (-9223372036854775807) outside -2147483646 .. 2147483646 (or -inf, from the start)"},
    };
    // All cases share one graph, which lets the check after the loop show that a refused place
    // leaves nothing behind.
    for (const auto& c : cases) {
        try {
            g.add_place("p", "a", "b", c.tokens, 1, c.dates);
            // Reached only when add_place accepts the dates; the failure is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const graphe_incorrect& e) {
            EXPECT_EQ(e.code, static_cast<std::int32_t>(graph_code::bad_dates));
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(g.places().empty());
    // Both ends of the range are accepted, as is minus_inf before them, and the dates are kept as
    // 32-bit values.
    const std::vector<std::int64_t> edge{minus_inf, -2147483646, 2147483646};
    g.add_place("p", "a", "b", 3, 1, edge);
    EXPECT_EQ(g.places()[0].dates, (std::vector<std::int32_t>{minus_inf, -2147483646, 2147483646}));
}

// The dates of a JSON place, null for a token there from the start, and of a PNML place's
// <dates>, -inf likewise: the graph built by calls. Files without dates read as before.
TEST(InitialTokens, ReadFromJsonAndPnml) {
    const teg j = parse_json(R"({"transitions": ["x"], "outputs": ["y"], "places": [
        {"name": "loop", "from": "x", "to": "x", "tokens": 3, "time": 4, "dates": [null, 0, 6]},
        {"from": "x", "to": "y", "tokens": 1, "dates": [-2]}]})");
    // Dates are separated by white space, line breaks included. The place "out" gives no time
    // here, nor in the JSON text, and both act as a holding time of 0.
    const teg p = parse_pnml(R"(<pnml><net id="n"><page id="g">
        <transition id="x"/>
        <transition id="y"><toolspecific tool="quorvane" version="0.2"><kind>output</kind></toolspecific></transition>
        <place id="loop"><initialMarking><text>3</text></initialMarking>
          <toolspecific tool="quorvane" version="0.2"><time>4</time><dates> -inf 0
            6 </dates></toolspecific></place>
        <place id="out"><initialMarking><text>1</text></initialMarking>
          <toolspecific tool="quorvane" version="0.2"><dates>-2</dates></toolspecific></place>
        <arc id="a1" source="x" target="loop"/><arc id="a2" source="loop" target="x"/>
        <arc id="a3" source="x" target="out"/><arc id="a4" source="out" target="y"/>
      </page></net></pnml>)");
    for (const teg* g : {&j, &p}) {
        ASSERT_EQ(g->places().size(), 2u);
        EXPECT_EQ(g->places()[0].dates, (std::vector<std::int32_t>{minus_inf, 0, 6}));
        EXPECT_EQ(g->places()[1].dates, (std::vector<std::int32_t>{-2}));
        // The loop gives x the dates -inf, 0, 6, then 6 (-inf + 4 cannot precede 6) and 6 (0 + 4
        // is earlier too). The one token to y shifts these by an event: y is -2 at event 0, still
        // -2 at event 1 since x was at -inf, then 0, 6, 6.
        EXPECT_EQ(simulate(*g, {}, 0, 4), (std::vector<std::vector<std::int64_t>>{{-2, -2, 0, 6, 6}}));
    }
    // Without "dates" the list stays empty; it is not filled with one minus_inf per token.
    EXPECT_TRUE(parse_json(R"({"transitions": ["x"], "places": [{"from": "x", "to": "x", "tokens": 2}]})")
                    .places()[0].dates.empty());

    // A wrong structure (no array, or an array inside it) is a syntax error, while a wrong entry,
    // count, range or order is bad_dates. A place without a name is called by its position from 1,
    // as in "place 1". An integer too large for 64 bits is reported as 9223372036854775807 and
    // fails the range check.
    const struct {
        const char* text;
        graph_code code;
        const char* message;
    } refused[] = {
        {R"({"transitions": ["x"], "places": [{"name": "p", "from": "x", "to": "x", "tokens": 2, "dates": 3}]})",
         graph_code::syntax, "place p: \"dates\" must be an array of dates"},
        {R"({"transitions": ["x"], "places": [{"name": "p", "from": "x", "to": "x", "tokens": 2, "dates": [1, 1.5]}]})",
         graph_code::bad_dates, "place p: date 2 1.5 is not an integer (or null, from the start)"},
        {R"({"transitions": ["x"], "places": [{"from": "x", "to": "x", "tokens": 1, "dates": ["0"]}]})",
         graph_code::bad_dates, "place 1: date 1 \"0\" is not an integer (or null, from the start)"},
        {R"({"transitions": ["x"], "places": [{"name": "p", "from": "x", "to": "x", "tokens": 2, "dates": [0]}]})",
         graph_code::bad_dates, "place p: 1 dates for 2 tokens"},
        {R"({"transitions": ["x"], "places": [{"name": "p", "from": "x", "to": "x", "tokens": 1, "dates": [18446744073709551615]}]})",
         graph_code::bad_dates,
         "place p: date 1 (9223372036854775807) outside -2147483646 .. 2147483646 (or -inf, from the start)"},
        {R"({"transitions": ["x"], "places": [{"name": "p", "from": "x", "to": "x", "tokens": 1, "dates": [[0]]}]})",
         graph_code::syntax, "JSON: nested deeper than an event graph needs"},
        {R"(<pnml><net id="n"><page id="g"><transition id="x"/>
            <place id="p"><initialMarking><text>2</text></initialMarking>
              <toolspecific tool="quorvane" version="0.2"><dates>1 2x</dates></toolspecific></place>
            <arc id="a1" source="x" target="p"/><arc id="a2" source="p" target="x"/></page></net></pnml>)",
         graph_code::bad_dates, "place p: date 2 \"2x\" is not an integer (or -inf, from the start)"},
        {R"(<pnml><net id="n"><page id="g"><transition id="x"/>
            <place id="p"><initialMarking><text>2</text></initialMarking>
              <toolspecific tool="quorvane" version="0.2"><dates>4 1</dates></toolspecific></place>
            <arc id="a1" source="x" target="p"/><arc id="a2" source="p" target="x"/></page></net></pnml>)",
         graph_code::bad_dates, "place p: date 2 (1) comes before the one before it"},
    };
    for (const auto& c : refused) {
        try {
            // The first character selects the reader, so a PNML text in the table has to begin
            // with '<' with no white space before it.
            if (c.text[0] == '<') (void)parse_pnml(c.text);
            else (void)parse_json(c.text);
            ADD_FAILURE() << c.message;
        } catch (const graphe_incorrect& e) {
            EXPECT_EQ(e.code, static_cast<std::int32_t>(c.code)) << c.message;
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(InitialTokens, SimulateRefusesAnInitialPartOfAnotherShape) {
    // h stands for two outputs and one input, so its initial part must be 2 x 1. y0 has a row too
    // many, and row is not a column at all.
    smatrix h(2, 1), y0(3, 1), row(1, 2);
    // Every entry is set to the zero series, which leaves the shapes as the only ground for a
    // refusal.
    for (smatrix* m : {&h, &y0, &row})
        for (std::int32_t i = 0; i < m->rows(); ++i)
            for (std::int32_t j = 0; j < m->cols(); ++j) (*m)(i, j) = series::zero();
    try {
        (void)simulate(h, {{0}}, 0, 3, y0);
        ADD_FAILURE();
    } catch (const taille_incorrecte& e) {
        EXPECT_STREQ(e.what(), "simulate : the initial part is 3 x 1, not 2 x 1 (one series per output)");
    }
    // An empty H sets no number of outputs to compare with, yet the initial part must still have a
    // single column, so 1 x 2 is refused.
    EXPECT_THROW((void)simulate(smatrix(0, 0), {}, 0, 3, row), taille_incorrecte);
    // Without inputs H is empty and the column tells the outputs.
    EXPECT_EQ(simulate(smatrix(0, 0), {}, 0, 1, y0), (std::vector<std::vector<std::int64_t>>(3, {minf, minf})));
}

}  // namespace
