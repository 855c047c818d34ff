// Kleene star of polynomials and series: the edge cases, the operands outside the causal
// domain, the limits, and randomised comparisons with the reference model.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/series.h"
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
    const series saturated0 = series::from_fields(poly(), poly(gd(0, plus_inf)), gd(0, plus_inf), series::form::canonical);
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
        {"infinite date", poly_of({gd(4, plus_inf)}), series::from_fields(poly_of({gd(0, 0)}), poly(gd(4, plus_inf)), gd(0, plus_inf), series::form::canonical)},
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
         series::from_fields(poly_of({gd(0, 0), gd(2, 3), gd(3, 4), gd(4, 6), gd(5, 7), gd(6, 9), gd(7, 10), gd(8, 12),
                                gd(9, 13)}),
                             poly(gd(10, plus_inf)), gd(0, plus_inf), series::form::canonical)},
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
        EXPECT_EQ(got.canonical(), 1);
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
        // Two coprime steps on one ray: every combination below a conductor of about
        // 2·10^9 events is in the transient.
        {"conductor beyond the table", poly_of({gd(2 * 46337, 3 * 46337), gd(2 * 46349, 3 * 46349)}), true, 14},
        // About 10^12 events of γ^nδ^n before the steep monomial's powers take over.
        {"transient beyond the table", poly_of({gd(1, 1), gd(1000000, 1000001)}), true, 14},
        // About 1.1·10^6 combinations below the conductor 1499·1500.
        {"transient beyond the polynomial limit", poly_of({gd(2 * 1500, 3 * 1500), gd(2 * 1501, 3 * 1501)}), true, 0},
        // (γ^1 δ^710000000)^4 is not dominated, and nothing at event 4 has a smaller date.
        {"date beyond the exponent range", poly_of({gd(1, 710000000), gd(3, 2147483646)}), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = (c.storage ? "mem_limite " : "taille_incorrecte ") + std::to_string(c.code);
        EXPECT_EQ(engine_error([&] { star(c.operand); }).substr(0, want.size()), want);
    }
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

TEST(SeriesStar, CanonizesItsOperandInPlace) {
    series s = series::from_fields(poly_of({gd(0, 0)}), poly_of({gd(2, 2)}), gd(2, 2), series::form::raw);
    const series want = star(series_of({gd(0, 0)}, {gd(2, 2)}, gd(2, 2)));
    EXPECT_TRUE(same_fields(star(s), want));
    EXPECT_EQ(s.canonical(), 1);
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
