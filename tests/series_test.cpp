// Series: construction, resetting, equality and the canonical form.
//
// The canonical form is checked three ways: hand-derived tables for the cases that pin
// each step down, a comparison of values with the independent reference model (the
// dater of p ⊕ q ⊗ r* at every event), and randomised series of every shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

namespace quorvane {

namespace {

using test::e;
using test::eps;
using test::raw_poly;
using test::sat;
using test::top;

// Fields as given, before any canonical form: what the canonical form starts from.
struct given {
    poly p_, q_;
    gd r_;
    const poly& p() const { return p_; }
    const poly& q() const { return q_; }
    const gd& r() const { return r_; }
};
given raw(const poly& p, const poly& q, const gd& r) { return {p, q, r}; }

void PrintTo(const given& f, std::ostream* os) {
    *os << "(" << test::show(f.p()) << "; " << test::show(f.q()) << "; " << test::show(f.r()) << ") as given";
}

// The canonical form of the fields.
series canon(const given& f) { return detail::from_fields(f.p(), f.q(), f.r(), detail::fields::raw); }
series canon(const poly& p, const poly& q, const gd& r) { return canon(raw(p, q, r)); }

// Whether the fields as given have a canonical shape (series::has_canonical_shape).
bool canonical_fields(const given& f) {
    series s;
    return detail::take_if_canonical(f.p(), f.q(), f.r(), s);
}

// ---- Values through the independent reference model: the dater of the fields as they
// stand (of a series or as given), exact at every event.
template <class Fields>
std::int64_t dater(const Fields& s, std::int64_t k) {
    return reference::eval(
        reference::Series{test::to_reference(s.p()), test::to_reference(s.q()), test::to_reference(s.r())}, k);
}

// Finite events at which the representation changes, to size a comparison window.
template <class Fields>
void event_range(const Fields& s, std::int64_t& lo, std::int64_t& hi) {
    for (const poly* x : {&s.p(), &s.q()})
        for (const gd& m : *x)
            if (is_finite(m.g)) {
                lo = std::min<std::int64_t>(lo, m.g);
                hi = std::max<std::int64_t>(hi, m.g);
            }
}

// Two representations have the same value when their daters agree from below every
// finite event to beyond every transient plus several periods of the longer period: both
// are periodic with a period dividing the larger one from there on.
template <class A, class B>
::testing::AssertionResult same_value(const A& a, const B& b) {
    std::int64_t lo = 0, hi = 0;
    event_range(a, lo, hi);
    event_range(b, lo, hi);
    std::int64_t period = 1, dlo = 0, dhi = 0;
    for (const gd& r : {a.r(), b.r()})
        if (is_finite(r.g)) period = std::max<std::int64_t>(period, r.g);
    // A transient monomial can hide the pattern until the pattern's dates, growing by at
    // least one per period, pass it.
    for (const poly* x : {&a.p(), &a.q(), &b.p(), &b.q()})
            for (const gd& m : *x)
                if (is_finite(m.d)) {
                    dlo = std::min<std::int64_t>(dlo, m.d);
                    dhi = std::max<std::int64_t>(dhi, m.d);
                }
    hi += (dhi - dlo + 5) * period;
    for (std::int64_t k = lo - 2; k <= hi; ++k)
        if (dater(a, k) != dater(b, k))
            return ::testing::AssertionFailure()
                   << "values differ at event " << k << ": " << dater(a, k) << " vs "
                   << dater(b, k);
    return ::testing::AssertionSuccess();
}

// ---- The five canonical shapes, checked from their definitions.
bool strictly_before(const gd& a, const gd& b) { return a.g < b.g && a.d < b.d; }

::testing::AssertionResult chain(const poly& x, bool last_may_saturate) {
    if (x.size() == 0) return ::testing::AssertionFailure() << "empty polynomial";
    for (std::uint32_t i = 0; i < x.size(); ++i) {
        const gd& m = x[i];
        if (!is_finite(m.g) || !is_finite(m.d)) {
            if (!(last_may_saturate && i + 1 == x.size() && is_finite(m.g) && m.d == plus_inf))
                return ::testing::AssertionFailure() << "infinite exponent in " << test::show(x);
        }
        if (i > 0 && !strictly_before(x[i - 1], m))
            return ::testing::AssertionFailure() << "not increasing: " << test::show(x);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult canonical_shape(const series& s) {
    const poly &p = s.p(), &q = s.q();
    const gd r = s.r();
    const bool no_transient = p.size() == 1 && p[0] == eps;
    if (q.size() == 1 && (q[0] == eps || q[0] == top)) {
        if (no_transient && r == e) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "zero or top with extra fields";
    }
    if (!no_transient && !chain(p, false)) return chain(p, false);
    if (r == e || r == sat) {
        if (q.size() != 1) return ::testing::AssertionFailure() << "several pattern monomials";
        if (!is_finite(q[0].g) || q[0].d == minus_inf)
            return ::testing::AssertionFailure() << "bad pattern monomial";
        if ((q[0].d == plus_inf) != (r == sat))
            return ::testing::AssertionFailure() << "saturation and period disagree";
        if (!no_transient && !strictly_before(p.last(), q[0]))
            return ::testing::AssertionFailure() << "transient not before the pattern";
        return ::testing::AssertionSuccess();
    }
    // periodic
    const std::int64_t nu = r.g, tau = r.d;
    if (!(nu >= 1 && tau >= 1 && is_finite(r.g) && is_finite(r.d)))
        return ::testing::AssertionFailure() << "period " << test::show(r);
    if (!chain(q, false)) return chain(q, false);
    if (q.last().g - q[0].g >= nu || q.last().d - q[0].d >= tau)
        return ::testing::AssertionFailure() << "pattern spans a period";
    if (!no_transient) {
        if (!strictly_before(p.last(), q[0]))
            return ::testing::AssertionFailure() << "transient not before the pattern";
        if (p.last().g + nu == q.last().g && p.last().d + tau == q.last().d)
            return ::testing::AssertionFailure() << "transient can be rotated";
    }
    // property 5, through values: a smaller period with the same pattern start
    for (std::int64_t s_ = 2; s_ <= std::min(nu, tau); ++s_) {
        if (nu % s_ || tau % s_) continue;
        const given shorter = raw(p, q, gd(static_cast<std::int32_t>(nu / s_), static_cast<std::int32_t>(tau / s_)));
        bool same = true;
        for (std::int64_t k = q[0].g; same && k < q[0].g + 3 * nu; ++k)
            same = dater(shorter, k) == dater(s, k);
        if (same) return ::testing::AssertionFailure() << "period divisible by " << s_;
    }
    return ::testing::AssertionSuccess();
}

// ---- Construction and resetting.

TEST(SeriesInit, DefaultIsTheZeroSeries) {
    series s;
    EXPECT_EQ(s.p(), poly());
    EXPECT_EQ(s.q(), poly());
    EXPECT_EQ(s.r(), e);
    EXPECT_TRUE(canonical_shape(s));
    EXPECT_EQ(s, series::zero());
    // So is a series moved from.
    series t = series::unit();
    const series u = std::move(t);
    EXPECT_EQ(t, series::zero());
    EXPECT_EQ(u, series::unit());
}

TEST(SeriesInit, FromPolynomialSplitsAtTheLastMonomial) {
    series s(raw_poly({gd(3, 4), gd(1, 2), gd(2, 1)}));  // (2,1) is dominated by (1,2)
    EXPECT_TRUE(s.has_canonical_shape());
    EXPECT_EQ(s.p(), raw_poly({gd(1, 2)}));
    EXPECT_EQ(s.q(), raw_poly({gd(3, 4)}));
    EXPECT_EQ(s.r(), e);

    series t(raw_poly({gd(1, 2), gd(3, plus_inf)}));
    EXPECT_EQ(t.p(), raw_poly({gd(1, 2)}));
    EXPECT_EQ(t.q(), raw_poly({gd(3, plus_inf)}));
    EXPECT_EQ(t.r(), sat);

    EXPECT_EQ(series(raw_poly({eps})), series::zero());
    EXPECT_EQ(series(raw_poly({top, gd(1, 1)})), series::top());
    EXPECT_EQ(series(raw_poly({gd(0, 0)})), series::unit());
}

TEST(SeriesInit, FromMonomial) {
    series s;
    s.init(eps);
    EXPECT_TRUE(s.has_canonical_shape());
    EXPECT_EQ(s, series::zero());
    s.init(gd(2, 5));
    EXPECT_EQ(s, test::fields({}, {gd(2, 5)}, e));
    // A saturated monomial gets the saturated period: the same value, in canonical shape.
    s.init(gd(2, plus_inf));
    EXPECT_EQ(s, test::fields({}, {gd(2, plus_inf)}, sat));
    EXPECT_TRUE(canonical_shape(s));
}

TEST(SeriesInit, ThreeArgumentFormsCanonize) {
    series a;
    a.init(raw_poly({gd(0, 0)}), raw_poly({gd(2, 2)}), gd(2, 2));
    EXPECT_TRUE(a.has_canonical_shape());
    EXPECT_EQ(a, test::fields({}, {gd(0, 0)}, gd(2, 2)));

    series b;
    b.init(gd(0, 0), gd(2, 2), gd(2, 2));
    EXPECT_EQ(b, a);

    series zero1, zero2;
    zero1.init(eps, eps, e);
    zero2.init(raw_poly({eps}));
    EXPECT_EQ(zero1, zero2);
    EXPECT_EQ(zero1, series::zero());
}

// A host series with no period given gets e: series(P) is P, series(P, Q) is P ⊕ Q.
TEST(SeriesInit, UnitPeriodMeansNoRepetition) {
    const poly p = raw_poly({gd(4, 1), gd(1, 3), gd(6, 9)});
    const poly q = raw_poly({gd(2, 5), gd(7, 8)});
    EXPECT_EQ(series(p, poly(), e), series(p));
    EXPECT_EQ(series(p, q, e), series(raw_poly({gd(1, 3), gd(2, 5), gd(6, 9)})));
    EXPECT_EQ(series(poly(), q, e), series(q));
}

TEST(SeriesInit, NegativePeriodExponentIsRejectedAndChangesNothing) {
    const series before(raw_poly({gd(1, 1)}), raw_poly({gd(3, 4)}), gd(5, 6));
    for (const gd& r : {gd(2, -1), gd(-1, 0), gd(minus_inf, 3), gd(4, minus_inf)}) {
        series s = before;
        EXPECT_ENGINE_ERROR(s.init(raw_poly({gd(0, 0)}), raw_poly({gd(1, 1)}), r), taille_incorrecte,
                            size_code::negative_period)
            << "period " << test::show(r);
        EXPECT_EQ(s, before);
        EXPECT_TRUE(s.has_canonical_shape());
        EXPECT_THROW(s.init(gd(0, 0), gd(1, 1), r), taille_incorrecte);
        EXPECT_EQ(s, before);
    }
    EXPECT_THROW(canon(poly(), raw_poly({gd(1, 1)}), gd(-1, 2)), taille_incorrecte);
    // Zero and +∞ are valid exponents of a period.
    for (const gd& r : {gd(0, 0), gd(plus_inf, 3), gd(3, plus_inf), gd(plus_inf, plus_inf), gd(0, 7)}) {
        series s;
        EXPECT_NO_THROW(s.init(raw_poly({gd(0, 0)}), raw_poly({gd(1, 1)}), r)) << test::show(r);
    }
}

TEST(SeriesEquality, ComparesFields) {
    const series a = test::fields({gd(1, 1)}, {gd(2, 3)}, gd(1, 1));
    const series b = canon(raw_poly({gd(1, 1)}), raw_poly({gd(2, 3)}), gd(1, 1));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_NE(a, test::series_of({gd(1, 1)}, {gd(2, 3)}, gd(1, 2)));
    EXPECT_NE(a, test::series_of({gd(1, 2)}, {gd(2, 3)}, gd(1, 1)));
    EXPECT_NE(a, test::series_of({gd(1, 1)}, {gd(2, 4)}, gd(1, 1)));
    const series c = b;
    EXPECT_EQ(c, a);
}

TEST(SeriesCanonize, FieldsGivenRawKeepTheirValue) {
    const given in = raw(raw_poly({gd(0, 0)}), raw_poly({gd(2, 2)}), gd(2, 2));
    const series s = canon(in);
    EXPECT_TRUE(canonical_shape(s));
    EXPECT_TRUE(same_value(s, in));
    EXPECT_EQ(s, test::fields({}, {gd(0, 0)}, gd(2, 2)));
}

// ---- Canonical form: one case per step and pass, input → expected fields.

struct canon_case {
    const char* what;
    std::vector<gd> p, q;
    gd r;
    std::vector<gd> want_p, want_q;
    gd want_r;
};

class SeriesCanonTable : public ::testing::TestWithParam<canon_case> {};

TEST_P(SeriesCanonTable, GivesTheExpectedFields) {
    const canon_case& c = GetParam();
    const given in = raw(raw_poly(c.p), raw_poly(c.q), c.r);
    const series s = canon(in);
    const series want = test::fields(c.want_p, c.want_q, c.want_r);
    EXPECT_EQ(s, want);
    EXPECT_TRUE(canonical_shape(s));
    EXPECT_TRUE(same_value(s, in));
}

std::vector<gd> diagonal(std::int32_t from, std::int32_t to) {
    std::vector<gd> v;
    for (std::int32_t k = from; k <= to; ++k) v.push_back(gd(k, k));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SeriesCanonTable,
    ::testing::Values(
        canon_case{"default", {}, {}, e, {}, {eps}, e},
        canon_case{"top pattern", {}, {top}, gd(3, 3), {}, {top}, e},
        canon_case{"top transient", {top}, {gd(1, 1)}, gd(3, 3), {}, {top}, e},
        canon_case{"empty pattern, saturated transient", {gd(3, plus_inf)}, {}, gd(2, 2), {}, {gd(3, plus_inf)}, sat},
        canon_case{"empty pattern", {gd(4, 1), gd(1, 3)}, {eps}, gd(2, 2), {}, {gd(1, 3)}, e},
        canon_case{"no repetition, τ = 0", {gd(1, 1), gd(4, 2)}, {gd(2, 5)}, gd(7, 0), {gd(1, 1)}, {gd(2, 5)}, e},
        canon_case{"no repetition, ν = +∞", {gd(1, 1), gd(4, 2)}, {gd(2, 5)}, gd(plus_inf, 3), {gd(1, 1)}, {gd(2, 5)}, e},
        canon_case{"infinite period date", {}, {gd(5, 3)}, gd(2, plus_inf), {gd(5, 3)}, {gd(7, plus_inf)}, sat},
        canon_case{"infinite period date past the transient", {gd(9, 1)}, {gd(5, 3)}, gd(2, plus_inf), {gd(5, 3)}, {gd(7, plus_inf)}, sat},
        canon_case{"events without delay", {gd(1, 1)}, {gd(5, 3), gd(6, 9)}, gd(0, 4), {gd(1, 1)}, {gd(5, plus_inf)}, sat},
        // The value reaches +∞ at the first event of a monomial dated +∞; every monomial
        // below it stays, the pattern's periods included.
        canon_case{"saturated transient after a periodic pattern", {gd(100, plus_inf)}, {gd(0, 0)}, gd(1, 1),
                   diagonal(0, 99), {gd(100, plus_inf)}, sat},
        canon_case{"saturated transient, ν = 0", {gd(5, plus_inf)}, {gd(1, 1)}, gd(0, 1), {}, {gd(1, plus_inf)}, sat},
        canon_case{"saturated pattern monomial, τ = +∞", {gd(6, 1)}, {gd(1, 7), gd(8, plus_inf)}, gd(3, plus_inf),
                   {gd(1, 7)}, {gd(4, plus_inf)}, sat},
        canon_case{"saturated pattern monomial, τ = 0", {gd(0, 2)}, {gd(1, 7), gd(8, plus_inf)}, gd(3, 0),
                   {gd(0, 2), gd(1, 7)}, {gd(8, plus_inf)}, sat},
        canon_case{"saturated pattern under a true period", {gd(2, 9)}, {gd(0, 0), gd(3, plus_inf)}, gd(2, 3),
                   {gd(0, 0), gd(2, 9)}, {gd(3, plus_inf)}, sat},
        canon_case{"pattern reduction", {}, {gd(0, 0), gd(3, 1)}, gd(2, 2), {}, {gd(0, 0)}, gd(2, 2)},
        canon_case{"unfolding", {}, {gd(0, 0), gd(1, 100)}, gd(10, 1), {gd(0, 0)}, {gd(1, 100)}, gd(10, 1)},
        canon_case{"unfolding over periods", {}, {gd(0, 0), gd(2, 1), gd(5, 7)}, gd(3, 3),
                   {gd(0, 0), gd(2, 1), gd(3, 3)}, {gd(5, 7)}, gd(3, 3)},
        canon_case{"factorisation by 2", {}, {gd(0, 0), gd(1, 1)}, gd(2, 2), {}, {gd(0, 0)}, gd(1, 1)},
        canon_case{"factorisation by 3", {}, {gd(0, 0), gd(1, 2), gd(2, 4)}, gd(3, 6), {}, {gd(0, 0)}, gd(1, 2)},
        canon_case{"factorisation by 6 in two rounds", {}, diagonal(0, 5), gd(6, 6), {}, {gd(0, 0)}, gd(1, 1)},
        canon_case{"factorisation after a transient", {gd(0, 0), gd(1, 3)}, {gd(4, 5), gd(5, 6)}, gd(2, 2),
                   {gd(0, 0), gd(1, 3)}, {gd(4, 5)}, gd(1, 1)},
        canon_case{"no factorisation", {gd(0, 1)}, {gd(2, 3), gd(3, 5), gd(4, 6)}, gd(4, 6),
                   {gd(0, 1)}, {gd(2, 3), gd(3, 5), gd(4, 6)}, gd(4, 6)},
        canon_case{"absorption", {gd(1, 1), gd(3, 2)}, {gd(2, 5)}, gd(4, 4), {gd(1, 1)}, {gd(2, 5)}, gd(4, 4)},
        canon_case{"alignment", {gd(5, 10)}, {gd(3, 4)}, gd(2, 3), {gd(3, 4), gd(5, 10)}, {gd(9, 13)}, gd(2, 3)},
        canon_case{"rotation", {gd(0, 0)}, {gd(2, 2)}, gd(2, 2), {}, {gd(0, 0)}, gd(2, 2)},
        canon_case{"rotation over several monomials", {gd(-2, -2), gd(0, 0)}, {gd(2, 2)}, gd(2, 2),
                   {}, {gd(-2, -2)}, gd(2, 2)},
        canon_case{"transient dominating the pattern's start", {gd(-3, -5), gd(0, 0), gd(1, 4)}, {gd(3, 3), gd(4, 7)},
                   gd(3, 3), {gd(-3, -5), gd(0, 0)}, {gd(1, 4)}, gd(3, 3)}),
    [](const ::testing::TestParamInfo<canon_case>& i) { return "case" + std::to_string(i.index); });

TEST(SeriesCanonize, SecondCallChangesNothing) {
    const series once = canon(raw_poly({gd(5, 10)}), raw_poly({gd(3, 4)}), gd(2, 3));
    const series again = canon(once.p(), once.q(), once.r());
    EXPECT_EQ(again, once);
}

// shape() names the shape of the canonical form, which may differ from what the raw
// fields suggest.
TEST(SeriesCanonize, ShapeNamesTheCanonicalShape) {
    using shape = ::quorvane::canonical_shape;
    struct Case {
        const char* name;
        series s;
        shape want;
    };
    const Case cases[] = {
        {"default series", series(), shape::zero},
        {"ε pattern under a period", canon(raw_poly({eps}), raw_poly({eps}), gd(2, 3)), shape::zero},
        {"⊤ in the transient", canon(raw_poly({gd(1, 1), top}), raw_poly({gd(2, 2)}), gd(1, 1)), shape::top},
        {"no pattern", canon(raw_poly({gd(1, 1), gd(0, 4)}), raw_poly({eps}), gd(2, 3)), shape::polynomial},
        {"period e", canon(raw_poly({eps}), raw_poly({gd(1, 1), gd(3, 5)}), e), shape::polynomial},
        {"period without events", canon(raw_poly({eps}), raw_poly({gd(1, 1)}), gd(plus_inf, 2)), shape::polynomial},
        {"period without time", canon(raw_poly({eps}), raw_poly({gd(1, 1)}), gd(0, 2)), shape::saturated},
        {"period of infinite time", canon(raw_poly({eps}), raw_poly({gd(1, 1)}), gd(2, plus_inf)), shape::saturated},
        {"saturated transient", canon(raw_poly({gd(4, plus_inf)}), raw_poly({gd(1, 1)}), gd(1, 1)), shape::saturated},
        {"true period", canon(raw_poly({gd(0, 0)}), raw_poly({gd(2, 3)}), gd(1, 2)), shape::periodic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.shape(), c.want);
        EXPECT_TRUE(c.s.has_canonical_shape());
    }
}

// The shape check accepts each canonical shape and refuses fields that break exactly one
// of its properties.
TEST(SeriesCanonize, ShapeCheckRefusesEachBrokenProperty) {
    struct Case {
        const char* name;
        given f;
        bool want;
    };
    const Case cases[] = {
        {"zero", raw(poly(), poly(), e), true},
        {"top", raw(poly(), poly(top), e), true},
        {"polynomial", raw(raw_poly({gd(0, 0)}), raw_poly({gd(1, 1)}), e), true},
        {"saturated", raw(raw_poly({gd(0, 0)}), raw_poly({gd(1, plus_inf)}), sat), true},
        {"periodic", raw(raw_poly({gd(-1, -1)}), raw_poly({gd(0, 0), gd(1, 2)}), gd(3, 3)), true},
        {"zero with a transient", raw(raw_poly({gd(1, 1)}), raw_poly({eps}), e), false},
        {"top with a period", raw(raw_poly({eps}), raw_poly({top}), gd(1, 1)), false},
        {"polynomial with two pattern monomials", raw(raw_poly({eps}), raw_poly({gd(1, 1), gd(2, 2)}), e), false},
        {"polynomial transient not before", raw(raw_poly({gd(3, 3)}), raw_poly({gd(2, 4)}), e), false},
        {"saturated period, finite pattern", raw(raw_poly({eps}), raw_poly({gd(1, 1)}), sat), false},
        {"period e, saturated pattern", raw(raw_poly({eps}), raw_poly({gd(1, plus_inf)}), e), false},
        {"unordered transient", raw(raw_poly({gd(2, 2), gd(1, 1)}), raw_poly({gd(3, 3)}), e), false},
        {"periodic, infinite date", raw(raw_poly({eps}), raw_poly({gd(0, plus_inf)}), gd(1, 1)), false},
        {"periodic, pattern spans a period", raw(raw_poly({eps}), raw_poly({gd(0, 0), gd(2, 1)}), gd(2, 3)), false},
        {"periodic, transient not before", raw(raw_poly({gd(0, 5)}), raw_poly({gd(1, 1)}), gd(2, 3)), false},
        {"periodic, transient can be rotated", raw(raw_poly({gd(0, 0)}), raw_poly({gd(2, 3)}), gd(2, 3)), false},
        {"periodic, period not the least", raw(raw_poly({eps}), raw_poly({gd(0, 0), gd(1, 1)}), gd(2, 2)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(canonical_fields(c.f), c.want) << c.name;
}

// A transient far from the pattern costs nothing: the periods it dominates are skipped.
TEST(SeriesCanonize, LargeGapsAreSkipped) {
    const std::int32_t far = plus_inf - 3;
    const series s = canon(raw_poly({gd(0, far)}), raw_poly({gd(0, 0)}), gd(1, 1));
    EXPECT_EQ(s, test::fields({gd(0, far)}, {gd(far + 1, far + 1)}, gd(1, 1)));
    const series t = canon(raw_poly({gd(0, 1000000000), gd(1000000000, plus_inf)}), raw_poly({gd(0, 0)}), gd(1, 1));
    EXPECT_EQ(t, test::fields({gd(0, 1000000000)}, {gd(1000000000, plus_inf)}, sat));
}

// A canonical form that needs an exponent beyond the range is an error, never a wrong
// value: here the pattern would have to start at event 2^31 − 1, the +∞ sentinel.
TEST(SeriesCanonize, ExponentOverflowIsAnError) {
    EXPECT_ENGINE_ERROR(canon(raw_poly({gd(0, plus_inf - 1)}), raw_poly({gd(0, 0)}), gd(1, 1)), taille_incorrecte,
                        size_code::exponent_range);
    // Moving the pattern past the transient takes about 2^32 periods of 2^31 events.
    EXPECT_THROW(canon(raw_poly({gd(0, plus_inf - 10)}), raw_poly({gd(0, minus_inf + 10)}), gd(plus_inf - 5, 1)),
                 taille_incorrecte);
    EXPECT_THROW(canon(poly(), raw_poly({gd(5, 0)}), gd(plus_inf - 3, plus_inf)), taille_incorrecte);
}

// A saturation cut before any power that would leave the exponent range: the pattern
// spans more than a period, but the cut needs only the powers it already has.
TEST(SeriesCanonize, SaturationCutBeforeTheExponentLimit) {
    const series s = canon(raw_poly({gd(40, plus_inf)}), raw_poly({gd(0, 0), gd(30, 2147483000)}), gd(25, 2147482990));
    EXPECT_EQ(s, test::fields({gd(0, 0), gd(25, 2147482990), gd(30, 2147483000)}, {gd(40, plus_inf)}, sat));
}

// Near the top of the γ range: moving the pattern past the transient monomial γ^(G−2) δ^2
// takes two periods for its dates, which puts it 5 events past every γ exponent given
// (at +∞ itself), before the rotation takes it back to the canonical pattern.
TEST(SeriesCanonize, PatternAlignedNearTheTopOfTheRange) {
    constexpr std::int32_t G = plus_inf - 5;
    const series s = canon(raw_poly({gd(G - 4, -4), gd(G - 2, 2), gd(G + 4, -4)}), raw_poly({gd(G - 3, -2), gd(G - 7, -6)}),
                           gd(3, 3));
    EXPECT_EQ(s, test::fields({gd(G - 7, -6), gd(G - 4, -3), gd(G - 3, -2), gd(G - 2, 2)}, {gd(G + 2, 3), gd(G + 3, 4)},
                              gd(3, 3)));
}

// ---- Randomised: every shape, canonized, against the value model.

struct generator {
    std::mt19937 rng;
    explicit generator(unsigned seed) : rng(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    gd monomial() {
        const int kind = pick(0, 99);
        if (kind < 3) return eps;
        if (kind < 4) return top;
        if (kind < 8) return gd(pick(-3, 12), plus_inf);
        if (kind < 10) return gd(plus_inf, pick(-3, 12));
        return gd(pick(-4, 12), pick(-4, 16));
    }
    poly polynomial(int max) {
        std::vector<gd> v;
        const int n = pick(0, max);
        for (int i = 0; i < n; ++i) v.push_back(monomial());
        return raw_poly(v);
    }
    std::int32_t period_exponent() {
        static const std::int32_t choices[] = {0, 1, 1, 2, 2, 3, 4, 4, 6, 6, 8, 12, plus_inf};
        return choices[pick(0, 12)];
    }
    given make() {
        poly p = polynomial(pick(0, 1) ? 3 : 6);
        poly q = polynomial(pick(0, 3) ? 4 : 8);
        return raw(p, q, gd(period_exponent(), period_exponent()));
    }
};

::testing::AssertionResult canonizes_well(const given& in) {
    const series s = canon(in);
    const std::string where = ::testing::PrintToString(in) + " -> " + ::testing::PrintToString(s);
    if (auto r = same_value(s, in); !r) return r << "\n" << where;
    if (auto r = canonical_shape(s); !r) return r << "\n" << where;
    if (canon(s.p(), s.q(), s.r()) != s) return ::testing::AssertionFailure() << "not idempotent\n" << where;
    return ::testing::AssertionSuccess();
}

const char* shape_of(const series& s) {
    if (s.q()[0] == eps) return "zero";
    if (s.q()[0] == top) return "top";
    if (s.r() == e) return "polynomial";
    if (s.r() == sat) return "saturated";
    return "periodic";
}

TEST(SeriesCanonizeRandom, KeepsTheValueAndReachesACanonicalShape) {
    std::map<std::string, int> shapes;
    generator gen(20261220);
    for (int n = 0; n < 20000; ++n) {
        const given in = gen.make();
        ASSERT_TRUE(canonizes_well(in));
        ++shapes[shape_of(canon(in))];
    }
    // The reference's own inputs of every shape, with dominated, repeated and unordered
    // monomials and patterns longer than a period.
    std::mt19937_64 rng(5);
    for (int n = 0; n < 10000; ++n) {
        const reference::Series r = reference::random_series(rng);
        SCOPED_TRACE(reference::to_string(r));
        ASSERT_TRUE(canonizes_well(raw(test::to_engine(r.p), test::to_engine(r.q), test::to_engine(r.r))));
    }
    for (const auto& [name, count] : shapes) std::cout << count << " " << name << "\n";
    for (const char* name : {"zero", "top", "polynomial", "saturated", "periodic"})
        EXPECT_GT(shapes[name], 100) << name;
}

// Different representations of one value canonize to the same fields.
std::vector<given> variants_of(const series& s) {
    const poly &p = s.p(), &q = s.q();
    const gd r = s.r();
    const gd m = q[0];
    std::vector<given> v;
    if (m == eps || m == top) {
        v.push_back(raw(poly(), poly(m), gd(3, 5)));
        v.push_back(raw(poly(m), poly(), gd(2, 0)));
    } else if (r == e) {  // polynomial
        v.push_back(raw(poly(), oplus(p, q), e));
        v.push_back(raw(oplus(p, q), poly(), gd(2, 2)));
        v.push_back(raw(p, q, gd(3, 0)));
        v.push_back(raw(p, q, gd(plus_inf, 5)));
        v.push_back(raw(oplus(p, poly(gd(m.g + 1, m.d - 1))), q, gd(plus_inf, plus_inf)));
    } else if (r == sat) {  // the value reaches +∞ at event m.g
        v.push_back(raw(p, poly(gd(m.g, -3)), gd(0, 2)));
        v.push_back(raw(oplus(p, q), poly(), e));
        v.push_back(raw(poly(), oplus(p, q), e));
        // The saturation produced by a period with τ = +∞ from a monomial that p covers.
        for (const gd& x : p)
            if (x != eps && x.g <= m.g - 2) v.push_back(raw(p, poly(gd(m.g - 2, x.d)), gd(2, plus_inf)));
        v.push_back(raw(p, q, gd(5, 7)));
        v.push_back(raw(p, oplus(q, poly(gd(m.g + 4, 9))), gd(0, plus_inf)));
    } else {  // periodic
        // The pattern over two periods, the period doubled.
        v.push_back(raw(p, oplus(q, otimes(q, r)), otimes(r, r)));
        // One period moved into the transient part.
        v.push_back(raw(oplus(p, q), otimes(q, r), r));
        // The first pattern monomial moved into the transient part, the pattern rotated.
        poly rest = q;
        rest.remove(0);
        if (q.size() == 1) rest = poly();
        v.push_back(raw(oplus(p, poly(m)), oplus(rest, poly(otimes(m, r))), r));
        // Dominated monomials added to both parts.
        v.push_back(raw(oplus(p, poly(gd(m.g + 1, m.d - 1))),
                        oplus(q, poly(otimes(gd(q.last().g + 1, q.last().d - 1), r))), r));
    }
    return v;
}

TEST(SeriesCanonizeRandom, EqualValuesGiveEqualFields) {
    generator gen(7);
    int checked = 0;
    for (int n = 0; n < 5000; ++n) {
        const series s = canon(gen.make());
        for (const given& v : variants_of(s)) {
            ASSERT_TRUE(same_value(v, s)) << "bad variant " << ::testing::PrintToString(v);
            ASSERT_EQ(canon(v), s) << "variant " << ::testing::PrintToString(v);
            ++checked;
        }
    }
    std::cout << checked << " other representations compared\n";
}

// Staircase patterns of 17 to 60 monomials spread over several periods, where the
// dominated ones are found among many earlier ones: the value stays, and the same pattern
// written twice over a doubled period reaches the same fields.
TEST(SeriesCanonize, LongPatternsKeepTheirValueAndReachOneForm) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> nu(1, 9), tau(1, 20), count(17, 60), step_g(1, 3),
        step_d(1, 5), start(-30, 30);
    for (int round = 0; round < 2000; ++round) {
        reference::Series s;
        s.r = {nu(rng), tau(rng)};
        reference::Val g = start(rng), d = start(rng);
        for (int i = count(rng); i > 0; --i) s.q.push_back({g += step_g(rng), d += step_d(rng)});
        if (round % 3 == 0) s.p.push_back({start(rng), start(rng)});
        SCOPED_TRACE(reference::to_string(s));
        const series x = test::to_engine(s);
        ASSERT_TRUE(x.has_canonical_shape());
        ASSERT_SAME_VALUE(x, reference::sample(s, -100, 900), -80, 700);
        reference::Series twice = s;
        for (const auto& m : s.q) twice.q.push_back({m.g + s.r.g, m.d + s.r.d});
        twice.r = {2 * s.r.g, 2 * s.r.d};
        ASSERT_EQ(test::to_engine(twice), x);
    }
}

// The pattern given whole periods (and part of one) later than where it starts: the
// canonical form rotates back over every transient monomial that repeats it, past the
// length of the pattern itself and, with no leading monomial, through the whole
// transient part.
TEST(SeriesCanonize, RotatesBackOverManyPeriods) {
    struct row {
        std::int32_t n;        // block monomials
        std::int32_t periods;  // whole copies of the block in the raw transient
        std::int32_t tail;     // last monomials of one more copy before those
        bool lead;             // a transient monomial that nothing rotates into
    };
    for (const row c : {row{1, 1, 0, false}, row{1, 7, 0, true}, row{5, 3, 2, true}, row{5, 0, 4, false},
                        row{40, 6, 39, true}, row{2000, 4, 1000, false}, row{2000, 3, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " periods " << c.periods << " tail " << c.tail
                                          << " lead " << c.lead);
        const gd r(3 * c.n + 1, 7 * c.n + 3);
        std::vector<gd> block;
        for (std::int32_t i = 0; i < c.n; ++i) block.emplace_back(3 * i, 7 * i + (i * i) % 3);
        auto copy = [&](std::int32_t i, std::int32_t k) { return gd(block[i].g + k * r.g, block[i].d + k * r.d); };
        // Raw: lead, the last `tail` monomials of block ⊗ r^0, then block ⊗ r^1 … r^periods,
        // and the pattern: the rest of block ⊗ r^(periods+1) after those … as one period.
        std::vector<gd> p, q;
        const gd lead(-50, -40);
        if (c.lead) p.push_back(lead);
        for (std::int32_t i = c.n - c.tail; i < c.n; ++i) p.push_back(copy(i, 0));
        for (std::int32_t k = 1; k <= c.periods; ++k)
            for (std::int32_t i = 0; i < c.n; ++i) p.push_back(copy(i, k));
        for (std::int32_t i = 0; i < c.n - c.tail; ++i) q.push_back(copy(i, c.periods + 1));
        for (std::int32_t i = c.n - c.tail; i < c.n; ++i) q.push_back(copy(i, c.periods + 1));
        std::reverse(p.begin(), p.end());
        const series s = canon(p.empty() ? poly() : raw_poly(p), raw_poly(q), r);
        // Everything but the lead rotates away: the pattern is the first n monomials after
        // it, the tail of block ⊗ r^0 and the rest of block ⊗ r^1.
        std::vector<gd> want_q;
        for (std::int32_t i = c.n - c.tail; i < c.n; ++i) want_q.push_back(copy(i, 0));
        for (std::int32_t i = 0; i < c.n - c.tail; ++i) want_q.push_back(copy(i, 1));
        const series want = test::fields(c.lead ? std::vector<gd>{lead} : std::vector<gd>{}, want_q, r);
        EXPECT_TRUE(s == want) << "p " << s.p().size() << " q " << s.q().size() << " from "
                               << ::testing::PrintToString(s.q().first());
        EXPECT_TRUE(s.has_canonical_shape());
    }
}

// Long staircases in the transient part, with a pattern over several periods that
// unfolds powers among them, and a saturation (τ = +∞, or a date +∞ in the transient
// part) cutting through them: the value stays.
TEST(SeriesCanonize, LongTransientsKeepTheirValue) {
    std::mt19937_64 rng(29);
    std::uniform_int_distribution<int> nu(1, 9), tau(1, 20), count(1, 40), length(50, 400), step_g(1, 3),
        step_d(0, 5), start(-30, 30);
    for (int round = 0; round < 300; ++round) {
        reference::Series s;
        s.r = {nu(rng), tau(rng)};
        if (round % 4 == 0) s.r.d = reference::pos_inf;
        reference::Val g = start(rng) - 120, d = start(rng) - 200;
        for (int i = length(rng); i > 0; --i) s.p.push_back({g += step_g(rng), d += step_d(rng)});
        if (round % 4 == 1) s.p.push_back({g - start(rng) - 100, reference::pos_inf});
        std::shuffle(s.p.begin(), s.p.end(), rng);
        g = start(rng) - 100, d = start(rng) - 150;
        for (int i = count(rng); i > 0; --i) s.q.push_back({g += step_g(rng) * 4, d += step_d(rng) * 4});
        SCOPED_TRACE(reference::to_string(s));
        const series x = test::to_engine(s);
        ASSERT_TRUE(x.has_canonical_shape());
        ASSERT_SAME_VALUE(x, reference::sample(s, -700, 1500), -600, 1200);
    }
}

}  // namespace
}  // namespace quorvane
