// Kleene star of polynomials and series: the edge cases, the operands outside the causal
// domain, the limits, and randomised comparisons with the reference model.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {

using namespace quorvane::test;

reference::Series as_series(const poly& p) { return {test::to_reference(p), {}, {0, 0}}; }

constexpr reference::Val lo = -60, hi = 400;
constexpr window w{lo, hi, lo, hi - 40};  // the random operands, sampled as star_diff does

// "" when the engine's star equals the reference's least fixed point on [lo, hi].
std::string star_diff(const reference::Series& operand, const series& engine_star) {
    const reference::Dater want = reference::star(reference::sample(operand, lo, hi));
    return reference::diff(reference::sample(test::to_reference(engine_star), lo, hi), want, lo, hi - 40);
}

bool has_negative_event(const series& s) { return s.p().first().g < 0 || s.q().first().g < 0; }

}  // namespace

TEST(PolyStar, EdgeCases) {
    const series unit = series::unit();
    const series saturated0 = quorvane::detail::from_fields(poly(), poly(gd(0, plus_inf)), gd(0, plus_inf), quorvane::detail::fields::canonical);
    struct Case {
        const char* name;
        poly operand;
        series want;
    } cases[] = {
        {"zero", poly_of({gd::epsilon()}), unit},
        {"unit", poly_of({gd(0, 0)}), unit},
        {"events without delay", poly_of({gd(3, 0)}), unit},
        {"top", poly_of({gd::top()}), series::top()},
        {"saturation", poly_of({gd(0, 2), gd(5, 7)}), saturated0},
        {"infinite date", poly_of({gd(4, plus_inf)}), quorvane::detail::from_fields(poly_of({gd(0, 0)}), poly(gd(4, plus_inf)), gd(0, plus_inf), quorvane::detail::fields::canonical)},
        {"one monomial", poly_of({gd(2, 3)}), series_of({}, {gd(0, 0)}, gd(2, 3))},
        {"power of the steepest", poly_of({gd(2, 3), gd(4, 6)}), series_of({}, {gd(0, 0)}, gd(2, 3))},
        {"two steepest, lcm period", poly_of({gd(4, 6), gd(6, 9)}),
         series_of({}, {gd(0, 0), gd(4, 6), gd(6, 9), gd(8, 12), gd(10, 15), gd(14, 21)}, gd(12, 18))},
        {"steepest not first", poly_of({gd(1, 1), gd(4, 6), gd(6, 9)}),
         [] {
             // {γ^iδ^i : i < 8} ⊗ {e, γ^4δ^6, γ^8δ^12} ⊗ {e, γ^6δ^9} under (12, 18).
             poly t;
             for (int i = 0; i < 8; ++i) t.add(gd(i, i));
             t.simplify();
             series s;
             s.init(poly(), otimes(otimes(t, poly_of({gd(0, 0), gd(4, 6), gd(8, 12)})), poly_of({gd(0, 0), gd(6, 9)})),
                    gd(12, 18));
             return s;
         }()},
        {"power count 8", poly_of({gd(1, 1), gd(4, 6)}),
         [] {
             poly t;
             for (int i = 0; i < 8; ++i) t.add(gd(i, i));
             t.simplify();
             series s;
             s.init(poly(), t, gd(4, 6));
             return s;
         }()},
        // Below γ^10 δ^+∞ the transient holds products of the two finite monomials:
        // γ^5δ^7 = γ^2δ^3 ⊗ γ^3δ^4 and γ^7δ^10, γ^9δ^13, which powers alone miss.
        {"infinite date over two finite monomials", poly_of({gd(2, 3), gd(3, 4), gd(10, plus_inf)}),
         quorvane::detail::from_fields(poly_of({gd(0, 0), gd(2, 3), gd(3, 4), gd(4, 6), gd(5, 7), gd(6, 9), gd(7, 10), gd(8, 12),
                                gd(9, 13)}),
                             poly(gd(10, plus_inf)), gd(0, plus_inf), quorvane::detail::fields::canonical)},
        // Five coprime steps on the ray of slope 1: the stars combine into the numerical
        // monoid ⟨7, 10, 13, 16, 17⟩, every event from 26 on (an lcm period would need
        // 123760 events and about 10^19 pattern monomials).
        {"several coprime steps on one ray", poly_of({gd(7, 7), gd(10, 10), gd(13, 13), gd(16, 16), gd(17, 17)}),
         series_of({gd(0, 0), gd(7, 7), gd(10, 10), gd(13, 13), gd(14, 14), gd(16, 16), gd(17, 17), gd(20, 20), gd(21, 21),
            gd(23, 23), gd(24, 24)},
           {gd(26, 26)}, gd(1, 1))},
        // Monomials ≼ e other than ε and δ^0 ones add nothing either.
        {"negative date at a causal event", poly_of({gd(1, -1), gd(2, 3)}), series_of({}, {gd(0, 0)}, gd(2, 3))},
        {"only negative dates", poly_of({gd(0, -4), gd(3, -1)}), unit},
        // Outside the causal domain: a negative event with a climbing partner is ⊤.
        {"negative event, positive date", poly_of({gd(-1, 2)}), series::top()},
        {"negative event at date 0 with a delay", poly_of({gd(-3, 0), gd(1, 1)}), series::top()},
        {"combination reaching event 0 with a positive date", poly_of({gd(-2, -1), gd(1, 1)}), series::top()},
        {"negative event beside a saturated one", poly_of({gd(-1, -5), gd(4, plus_inf)}), series::top()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = star(c.operand);
        EXPECT_TRUE(same_fields(got, c.want)) << show(got) << " want " << show(c.want);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_TRUE(got.has_canonical_shape());
        if (c.want != series::top()) {
            EXPECT_EQ(star_diff(as_series(c.operand), got), "");
        }
    }
}

// A negative event exponent without a climbing combination leaves the star infinite
// towards earlier events: no periodic series holds it, so the star says so.
TEST(PolyStar, NoPeriodicFormIsAnError) {
    const poly operands[] = {
        poly_of({gd(-1, -1)}),
        poly_of({gd(-3, 0)}),
        poly_of({gd(-1, -2), gd(1, 1)}),     // combinations stay on d ≤ 2·g for g < 0
        poly_of({gd(-2, -2), gd(1, 1)}),     // exactly on the ray: still no ⊤
        poly_of({gd(-1, 0), gd(2, -3)}),
    };
    for (const poly& p : operands) {
        SCOPED_TRACE(show(p));
        EXPECT_ENGINE_ERROR_WHAT(star(p), taille_incorrecte, size_code::not_periodic, "star");
    }
}

// Results beyond what the exponents or the storage can hold are errors, found before
// anything large is built.
TEST(PolyStar, LimitsAreClearErrors) {
    struct Case {
        const char* name;
        poly operand;
        bool storage;  // mem_limite, else taille_incorrecte
        std::int32_t code;
    } cases[] = {
        // Two coprime steps on one ray: half of the 2·10^9 events below the conductor are
        // combinations, each a monomial of the transient.
        {"conductor beyond the table", poly_of({gd(2 * 46337, 3 * 46337), gd(2 * 46349, 3 * 46349)}), true, 0},
        // 10^6 events of γ^nδ^n before the steep monomial's powers take over.
        {"transient beyond the table", poly_of({gd(1, 1), gd(1000000, 1000001)}), true, 0},
        // About 1.1·10^6 combinations below the conductor 1499·1500.
        {"transient beyond the polynomial limit", poly_of({gd(2 * 1500, 3 * 1500), gd(2 * 1501, 3 * 1501)}), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = (c.storage ? "mem_limite " : "taille_incorrecte ") + std::to_string(c.code);
        EXPECT_EQ(engine_error([&] { star(c.operand); }).substr(0, want.size()), want);
    }
}

// Stars whose dense tables would pass their size, formed as products of stars instead.
TEST(PolyStar, TablesBeyondTheirSizeGiveWayToProducts) {
    // γ^(2^30) δ^(2^30) ≼ (γ δ^2)^(2^30): it adds nothing, however far its event.
    EXPECT_EQ(star(poly_of({gd(1, 2), gd(1 << 30, 1 << 30)})), fields({eps}, {e}, gd(1, 2)));
    // The powers (k, k) are dominated by the period from k = 2^19 on: a pattern of 2^19
    // monomials, though the power count bound is near 2^38 events.
    constexpr std::int32_t n = 1 << 19;
    std::vector<gd> pattern;
    for (std::int32_t i = 0; i < n; ++i) pattern.emplace_back(i, i);
    EXPECT_EQ(star(poly_of({gd(1, 1), gd(n, n + 1)})), fields({eps}, pattern, gd(n, n + 1)));
}

// Products of the monomials other than the steepest one s may run long, or past the
// exponent range, where s ⊗ an earlier product dominates them: the star is then short.
TEST(PolyStar, ProductsThatTheSteepestMonomialDominates) {
    // (γ^1 δ^710000000)^4 would leave the exponent range, but γ^3 δ^2147483646 ⊗ γ^1 δ^710000000
    // dominates it, as s dominates the cube.
    const series big = star(poly_of({gd(1, 710000000), gd(3, 2147483646)}));
    EXPECT_TRUE(same_fields(big, fields({eps}, {e, gd(1, 710000000), gd(2, 1420000000)}, gd(3, 2147483646))))
        << show(big);

    // 499 monomials γ^2g δ^(4g−1) close in rate to γ^1000 δ^2000: their products alone
    // have a transient of millions of events, beyond the polynomial limit, while one
    // monomial of them and powers of s reach every even event in the same date.
    std::vector<gd> v;
    for (std::int32_t g = 1; g < 500; ++g) v.emplace_back(2 * g, 4 * g - 1);
    v.emplace_back(1000, 2000);
    const poly near_steep = poly_of(v);
    const series got = star(near_steep);
    EXPECT_EQ(got.r(), gd(1000, 2000));
    EXPECT_EQ(reference::diff(reference::sample(test::to_reference(got), 0, 3000),
                              reference::star(reference::sample(as_series(near_steep), 0, 3000)), 0, 2960),
              "");
}

TEST(SeriesStar, EdgeCases) {
    struct Case {
        const char* name;
        series operand;
        series want;
    } cases[] = {
        {"zero", series::zero(), series::unit()},
        {"unit", series::unit(), series::unit()},
        {"top", series::top(), series::top()},
        {"polynomial", series_of({gd(1, 1)}, {gd(4, 6)}, gd(0, 0)), star(poly_of({gd(1, 1), gd(4, 6)}))},
        {"saturated", series_of({gd(1, 2)}, {gd(3, plus_inf)}, gd(0, plus_inf)), star(poly_of({gd(1, 2), gd(3, plus_inf)}))},
        // (γ^1δ^1)* is already periodic; its star adds nothing.
        {"star of a star", series_of({}, {gd(0, 0)}, gd(1, 1)), series_of({}, {gd(0, 0)}, gd(1, 1))},
        // γ^0δ^-2 ≼ e drops out; the pattern's monomials γ^kδ^(2k-3) give e ⊕ γ^2δ^1 ⊗ (γ^1δ^2)*.
        {"causal events with a negative date", series_of({gd(0, -2)}, {gd(1, -1)}, gd(1, 2)), series_of({gd(0, 0)}, {gd(2, 1)}, gd(1, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = star(c.operand);
        EXPECT_TRUE(same_fields(got, c.want)) << show(got) << " want " << show(c.want);
        if (c.want != series::top()) {
            EXPECT_EQ(star_diff(test::to_reference(c.operand), got), "");
        }
    }
}

TEST(SeriesStar, OperandBuiltFromRawFields) {
    series s = quorvane::detail::from_fields(poly_of({gd(0, 0)}), poly_of({gd(2, 2)}), gd(2, 2), quorvane::detail::fields::raw);
    const series want = star(series_of({gd(0, 0)}, {gd(2, 2)}, gd(2, 2)));
    EXPECT_TRUE(same_fields(star(s), want));
    EXPECT_TRUE(s.has_canonical_shape());
    EXPECT_TRUE(same_fields(s, series_of({}, {gd(0, 0)}, gd(2, 2))));
}

// A series with a monomial at a negative event: ⊤ when its monomials combine into a rising
// date at a fixed event, else the error. The periodic part contributes every q ⊗ r^k.
TEST(SeriesStar, NegativeEvents) {
    struct Case {
        const char* name;
        series operand;
        bool top;
    } cases[] = {
        {"transient at a negative event, pattern rising", series_of({gd(-1, -1)}, {gd(0, 0)}, gd(1, 2)), true},
        {"transient at a negative event, pattern on the ray", series_of({gd(-1, -1)}, {gd(0, 0)}, gd(1, 1)), false},
        {"pattern starting before event 0 with a positive date", series_of({}, {gd(-2, 1)}, gd(1, 1)), true},
        // The second period, γ^-1 δ^-2, still lies before event 0; with the rate 1 of the
        // period the combinations never rise at a fixed event.
        {"pattern crossing event 0 on the ray", series_of({}, {gd(-3, -4)}, gd(2, 2)), false},
        {"saturated monomial at a negative event", series_of({}, {gd(-1, plus_inf)}, gd(0, plus_inf)), true},
        {"saturated monomial later", series_of({gd(-1, -3)}, {gd(2, plus_inf)}, gd(0, plus_inf)), true},
        {"polynomial", series_of({gd(-2, -1)}, {gd(3, 1)}, gd(0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.top) {
            EXPECT_TRUE(same_fields(star(c.operand), series::top())) << show(star(c.operand));
        } else {
            EXPECT_ENGINE_ERROR(star(c.operand), taille_incorrecte, size_code::not_periodic);
        }
    }
}

// The pivot u = A(2,2) ⊕ A(2,1) ⊗ A(1,1)* ⊗ A(1,2) of the star of a 2 × 2 matrix. Its
// transient is steeper than its period, and the star of pattern and period alone,
// (q ⊕ r)*, has a transient of millions of events that s* never needs. The reverse case:
// a period steeper than every transient monomial, where the transient's own star is
// long and the star of s is short.
TEST(SeriesStar, ShortStarsOfLongPieces) {
    const gd E = gd::epsilon();
    const series a11 = series_of({gd(21, 40), E}, {gd(20, 38), gd(25, 39), gd(21, 38)}, gd(2, 1));
    const series a12 = series_of({gd(4, 34)}, {gd(40, 11)}, gd(1, 0));
    const series a21 = series_of({gd(8, 7), gd(32, 15), gd(6, 18)}, {gd(22, 22), gd(25, 27), gd(26, 26)}, gd(2, 3));
    const series a22 = series_of({E}, {gd(6, 34), gd(7, 35)}, gd(3, 2));
    const series u = oplus(a22, otimes(otimes(a21, star(a11)), a12));
    const series want = fields({gd(0, 0), gd(6, 34), gd(7, 35), gd(9, 36), gd(10, 52), gd(12, 68), gd(13, 69), gd(14, 70)},
                               {gd(16, 86), gd(17, 87), gd(18, 102), gd(19, 103), gd(20, 104), gd(21, 105)}, gd(6, 34));
    const series got = star(u);
    EXPECT_TRUE(same_fields(got, want)) << show(got);
    EXPECT_EQ(star_diff(test::to_reference(u), got), "");

    smatrix A(2, 2);
    A(0, 0) = a11, A(0, 1) = a12, A(1, 0) = a21, A(1, 1) = a22;
    EXPECT_TRUE(same_fields(star(A)(1, 1), want));

    // Below a saturating monomial only the events before it count: the whole star of the
    // two finite monomials has a transient of some 2·10^8 events.
    const series saturated = series_of({gd(9999, 19997), gd(10000, 20000)}, {gd(30000, plus_inf)}, sat);
    EXPECT_TRUE(same_fields(star(saturated), fields({e, gd(9999, 19997), gd(10000, 20000), gd(19998, 39994),
                                                     gd(19999, 39997), gd(20000, 40000), gd(29997, 59991),
                                                     gd(29998, 59994), gd(29999, 59997)},
                                                    {gd(30000, plus_inf)}, sat)))
        << show(star(saturated));

    // A transient of 99 monomials close in rate to its last one, γ^372 δ^1329, under the
    // steeper period γ^2 δ^8.
    const reference::Series ra{.p = {{36, 20}, {10, 37}, {33, 1}, {4, 0}}, .q = {{29, 3}, {33, 31}, {39, 28}}, .r = {2, 8}},
        rb{.p = {}, .q = {{30, 32}, {26, 35}, {36, 8}, {32, 7}}, .r = {6, 6}},
        rc{.p = {{6, 36}}, .q = {{44, 2}, {32, 26}, {14, 28}, {33, 11}}, .r = {3, 3}},
        rd{.p = {{13, 9}, {18, 31}}, .q = {{19, 35}, {12, 12}}, .r = {4, 4}};
    const series v = oplus(test::to_engine(rd),
                           otimes(otimes(test::to_engine(rc), star(test::to_engine(ra))), test::to_engine(rb)));
    // The transient's own star is long too, though not beyond the limit: some 24,500
    // monomials before a pattern of 371 under γ^371 δ^1326.
    const series transient_star = star(v.p());
    EXPECT_EQ(reference::diff(reference::sample(test::to_reference(transient_star), 0, 4000),
                              reference::star(reference::sample(as_series(v.p()), 0, 4000)), 0, 3960),
              "");
    EXPECT_EQ(star_diff(test::to_reference(v), star(v)), "");
}

// ---- Randomised comparisons with the reference.

TEST(PolyStar, MatchesTheReference) {
    std::mt19937_64 rng(20261221);
    int compared = 0;
    for (int n = 0; n < 3000; ++n) {
        reference::RandomOptions o;
        o.causal = n % 3 != 0;
        o.max_monomials = 1 + n % 5;
        reference::Series rs = reference::random_series(rng, reference::Shape::polynomial, o);
        if (n % 7 == 0 && !rs.p.empty()) rs.p.back().d = reference::pos_inf;
        poly p = test::to_engine(rs.p);
        p.simplify();
        SCOPED_TRACE(show(p));
        if (p.first().g < 0) continue;  // covered below
        const series got = star(p);
        ASSERT_EQ(star_diff(as_series(p), got), "") << show(got);
        ++compared;
    }
    EXPECT_GT(compared, 2000);
}

TEST(SeriesStar, MatchesTheReference) {
    int compared = 0;
    const auto causal_but_every_fourth = [](int n) { return reference::RandomOptions{.causal = n % 4 != 0}; };
    for_random_series(w, 7, 3000, causal_but_every_fourth, [&](const drawn& x) {
        const series& s = x.s;
        if (has_negative_event(s)) return;
        const series got = star(s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        ASSERT_EQ(star_diff(test::to_reference(s), got), "") << show(s) << " -> " << show(got);
        ++compared;
    });
    EXPECT_GT(compared, 2000);
}

// Pivots of 2 × 2 matrix stars, d ⊕ c ⊗ a* ⊗ b, from series with exponents up to 40: their
// stars are small, though the stars of their transient or of their pattern and period
// alone can be long. None may be refused, and each equals the reference's.
TEST(SeriesStar, PivotsMatchTheReference) {
    std::mt19937_64 rng(20261222);
    for (int n = 0; n < 8000; ++n) {
        const reference::Val period = n % 2 ? 40 : 8;
        const reference::RandomOptions o{.causal = true, .max_exp = 40, .max_nu = period, .max_tau = period};
        reference::Series in[4];
        for (reference::Series& x : in) x = reference::random_series(rng, o);
        const std::string text = reference::to_string(in[0]) + " | " + reference::to_string(in[1]) + " | " +
                                 reference::to_string(in[2]) + " | " + reference::to_string(in[3]);
        SCOPED_TRACE(text);
        const series a = test::to_engine(in[0]), b = test::to_engine(in[1]), c = test::to_engine(in[2]),
                     d = test::to_engine(in[3]);
        series u, got;
        ASSERT_EQ(engine_error([&] { u = oplus(d, otimes(otimes(c, star(a)), b)); }), "");
        ASSERT_EQ(engine_error([&] { got = star(u); }), "") << show(u);
        ASSERT_EQ(star_diff(test::to_reference(u), got), "") << show(u) << " -> " << show(got);
    }
}

// With a monomial at a negative event, products of up to 2^j factors computed by the
// reference tell the two answers apart at event −5: under ⊤ the date there keeps rising,
// without it the partial stars settle.
TEST(SeriesStar, NegativeEventsMatchTheReference) {
    int tops = 0, errors = 0;
    const auto small = [](int) { return reference::RandomOptions{.max_exp = 2, .max_monomials = 3}; };
    for_random_series(w, 11, 500, small, [&](const drawn& x) {
        const reference::Series& rs = x.raw;
        const series& s = x.s;
        if (!has_negative_event(s) || same_fields(s, series::top())) return;
        bool top = false;
        ASSERT_TRUE(returns_or_raises<taille_incorrecte>(
            [&] {
                const series got = star(s);
                ASSERT_TRUE(same_fields(got, series::top())) << show(got);
                top = true;
            },
            size_code::not_periodic));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ++(top ? tops : errors);
        reference::Series one = rs;
        one.p.push_back({0, 0});
        // Each squaring loses as many events at the top of the window as the product's
        // first event lies before 0.
        reference::Dater x = reference::sample(one, -150, 400);
        std::vector<reference::Val> at;
        for (int j = 0; j < 6; ++j) {
            x = reference::otimes(x, x);
                at.push_back(x.at(-5));
        }
        if (top) {
            EXPECT_TRUE(at[5] > at[4] || at[5] == reference::pos_inf) << "rising under ⊤";
        } else {
            EXPECT_EQ(at[5], at[4]) << "settled";
            EXPECT_NE(at[5], reference::pos_inf);
        }
    });
    EXPECT_GT(tops, 50);
    EXPECT_GT(errors, 20);
}

// s* = e ⊕ s ⊗ s*, (s*)* = s*, (a ⊕ b)* = a* ⊗ (b ⊗ a*)*: canonical forms are unique, so
// the fields agree.
TEST(SeriesStar, Laws) {
    const reference::RandomOptions causal{.causal = true};
    for_random_pairs(w, causal, 99, 400, " and ", [&](const drawn& da, const drawn& db) {
        const series &a = da.s, &b = db.s;
        EXPECT_EQ(engine_error([&] {
                      const series as = star(a);
                      EXPECT_TRUE(same_fields(as, oplus(gd::unit(), otimes(a, as)))) << show(as);
                      EXPECT_TRUE(same_fields(star(as), as));
                      EXPECT_TRUE(same_fields(star(oplus(a, b)), otimes(as, star(otimes(b, as)))));
                  }),
                  "");
    });
}
