// Exponents near the ends of the 32-bit range. Random operands of every shape are carried
// near ±2^30 and ±2^31 by a map φ(γ^g δ^d) = γ^(μg + G) δ^(λd + D), μ, λ ≥ 1, which keeps
// the dioid order and turns ⊗ into ⊗ with the shifts added. So each operation commutes
// with such maps: ⊕ and ∧ with one map for both operands, ⊗ with the shifts added, ◦/ and
// ◦\ with them subtracted, star, prcaus and the matrix star with the scalings alone. The
// engine's result on the mapped operands, mapped back in 64 bits, must equal the
// reference's result on the small ones; and it must be refused, with the exponent range
// error, exactly when the canonical form of the mapped result has an exponent that the
// range cannot hold (the canonical form of φ(x) is φ of that of x).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>
#include <quorvane/gd.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;
using namespace quorvane::test;
using reference::Val;

namespace {

constexpr window w{-80, 480, -60, 400};

struct map {
    Val mu = 1, lambda = 1, G = 0, D = 0;

    reference::Mono operator()(const reference::Mono& m) const {
        return {reference::finite(m.g) ? mu * m.g + G : m.g, reference::finite(m.d) ? lambda * m.d + D : m.d};
    }
    reference::Mono period(const reference::Mono& r) const {
        return {reference::finite(r.g) ? mu * r.g : r.g, reference::finite(r.d) ? lambda * r.d : r.d};
    }
    reference::Series operator()(const reference::Series& s) const {
        reference::Series out{.p = {}, .q = {}, .r = period(s.r)};
        for (const auto& m : s.p) out.p.push_back((*this)(m));
        for (const auto& m : s.q) out.q.push_back((*this)(m));
        return out;
    }
    // The same scalings with the shifts of b added (sign 1) or subtracted (sign −1).
    map with(const map& b, Val sign) const { return {mu, lambda, G + sign * b.G, D + sign * b.D}; }
};

// φ⁻¹ of a value that φ should have produced; false when an exponent is not an image.
bool unmap(const map& m, const reference::Series& s, reference::Series& out) {
    const auto back = [&](Val x, Val shift, Val scale, Val& to) {
        if (!reference::finite(x)) return to = x, true;
        if ((x - shift) % scale != 0) return false;
        return to = (x - shift) / scale, true;
    };
    out = {.p = {}, .q = {}, .r = {}};
    for (const auto* list : {&s.p, &s.q})
        for (const auto& x : *list) {
            reference::Mono y;
            if (!back(x.g, m.G, m.mu, y.g) || !back(x.d, m.D, m.lambda, y.d)) return false;
            (list == &s.p ? out.p : out.q).push_back(y);
        }
    return back(s.r.g, 0, m.mu, out.r.g) && back(s.r.d, 0, m.lambda, out.r.d);
}

bool in_range(Val x) { return !reference::finite(x) || (x > minus_inf && x < plus_inf); }

// Whether φ of the canonical series x has every exponent in the range.
bool fits(const map& m, const series& x) {
    const reference::Series y = m(to_reference(x));
    for (const auto* list : {&y.p, &y.q})
        for (const auto& z : *list)
            if (!in_range(z.g) || !in_range(z.d)) return false;
    return in_range(y.r.g) && in_range(y.r.d);
}

// The engine's value of x on the mapped operands against the reference's value want on
// the small ones; small is the engine's result on the small operands. "" when they agree.
std::string compare(const map& m, const series& small, const reference::Dater& want, const std::function<series()>& x) {
    const bool expected = fits(m, small);
    series got;
    try {
        got = x();
    } catch (const taille_incorrecte& e) {
        if (e.code == static_cast<std::int32_t>(size_code::exponent_range) && !expected) return "";
        return std::string("refused: ") + e.what();
    }
    if (!expected) return "accepted a result beyond the range: " + show(got);
    reference::Series back;
    if (!unmap(m, to_reference(got), back)) return "not an image of the map: " + show(got);
    const std::string d = reference::diff(reference::sample(back, w.lo, w.hi), want, w.cmp_lo, w.cmp_hi);
    return d.empty() ? "" : d + " in " + show(got);
}

// Random maps whose images of exponents up to about 40 reach one end of the range: an
// end E of ±2^30 or ±(2^31 − 1), approached from inside or stepped over.
Val edge_shift(std::mt19937_64& rng, Val scale) {
    const Val ends[] = {Val{1} << 30, Val{plus_inf} - 1};
    const Val end = ends[rng() % 2];
    const Val sign = rng() % 2 ? 1 : -1;
    return sign * (end - static_cast<Val>(rng() % 48) * scale);
}
Val random_scale(std::mt19937_64& rng) {
    const Val scales[] = {1, 1, 1, 3, Val{1} << 20, (Val{1} << 25) + 1};
    return scales[rng() % 6];
}
map random_map(std::mt19937_64& rng, bool shifted) {
    map m{random_scale(rng), random_scale(rng), 0, 0};
    if (shifted) {
        const unsigned which = rng() % 3;  // γ, δ or both near an end
        if (which != 1) m.G = edge_shift(rng, m.mu);
        if (which != 0) m.D = edge_shift(rng, m.lambda);
    }
    return m;
}

// The mapped raw lists, or false when one of their exponents leaves the range (no input,
// nothing to test).
bool mapped(const map& m, const reference::Series& s, reference::Series& out) {
    out = m(s);
    for (const auto* list : {&out.p, &out.q})
        for (const auto& z : *list)
            if (!in_range(z.g) || !in_range(z.d)) return false;
    return in_range(out.r.g) && in_range(out.r.d);
}

// The engine's reading of the mapped input, checked like a result; false when it was
// refused (rightly: compare has passed).
bool read(const map& m, const reference::Series& s, const series& small, const reference::Dater& dater, series& out) {
    reference::Series y;
    if (!mapped(m, s, y)) return false;
    bool ok = false;
    EXPECT_EQ(compare(m, small, dater, [&] { return out = to_engine(y), ok = true, out; }), "")
        << "input " << reference::to_string(y);
    return ok;
}

// The dater and the counter of φ(s), read in 64 bits, at the images of a few events and
// dates against the reference's dater of s: D_φ(s)(μk + G) = λ·D_s(k) + D, and the counter
// at λx + D is μ·(the first k with D_s(k) ≥ x) + G. "" when they agree.
std::string evaluates(const map& m, const series& big, const reference::Dater& small) {
    const auto image = [](Val v, Val scale, Val shift) {
        return v == reference::pos_inf ? value_plus_inf : v == reference::neg_inf ? value_minus_inf : scale * v + shift;
    };
    for (const Val k : {Val{-20}, Val{0}, Val{7}, Val{50}, Val{200}}) {
        const Val want = image(small.at(k), m.lambda, m.D), got = dater(big, m.mu * k + m.G);
        if (got != want) return "dater at " + std::to_string(k) + ": " + std::to_string(got) + " for " + std::to_string(want);
    }
    for (const Val x : {Val{-9}, Val{0}, Val{5}, Val{40}}) {
        Val first = reference::pos_inf;  // within the window, where the dater is sampled
        for (Val k = w.cmp_lo; k <= w.cmp_hi && first == reference::pos_inf; ++k)
            if (small.at(k) >= x) first = k;
        if (first == reference::pos_inf || first == w.cmp_lo) continue;
        const Val got = counter(big, m.lambda * x + m.D);
        if (got != m.mu * first + m.G)
            return "counter at " + std::to_string(x) + ": " + std::to_string(got) + " for " + std::to_string(first);
    }
    return "";
}

struct operand {
    reference::Series raw;
    series small;
    reference::Dater dater;
};

operand draw(std::mt19937_64& rng, bool causal) {
    operand x;
    x.raw = reference::random_series(rng, {.causal = causal});
    x.small = to_engine(x.raw);
    x.dater = reference::sample(x.raw, w.lo, w.hi);
    return x;
}

}  // namespace

// The canonical form of the inputs, then ⊕, ∧, ⊗, ◦/ and prcaus.
TEST(ExponentLimits, SeriesOperationsAgreeWithTheReference) {
    std::mt19937_64 rng(1 << 30);
    int compared = 0;
    for (int round = 0; round < 2000; ++round) {
        const operand a = draw(rng, false), b = draw(rng, false);
        const map ma = random_map(rng, true);
        map mb = random_map(rng, true);
        mb.mu = ma.mu, mb.lambda = ma.lambda;
        series A, B, A2;
        if (!read(ma, a.raw, a.small, a.dater, A) || !read(mb, b.raw, b.small, b.dater, B) ||
            !read(ma, b.raw, b.small, b.dater, A2))
            continue;
        SCOPED_TRACE(reference::to_string(a.raw) + " , " + reference::to_string(b.raw) + " under mu " +
                     std::to_string(ma.mu) + " lambda " + std::to_string(ma.lambda) + " shifts (" +
                     std::to_string(ma.G) + ", " + std::to_string(ma.D) + ") and (" + std::to_string(mb.G) +
                     ", " + std::to_string(mb.D) + ")");
        ASSERT_EQ(evaluates(ma, A, a.dater), "") << "dater and counter";
        const map unscaled{ma.mu, ma.lambda, 0, 0};
        ASSERT_EQ(compare(ma, oplus(a.small, b.small), reference::oplus(a.dater, b.dater), [&] { return oplus(A, A2); }), "")
            << "oplus";
        ASSERT_EQ(compare(ma, inf(a.small, b.small), reference::inf(a.dater, b.dater), [&] { return inf(A, A2); }), "")
            << "inf";
        ASSERT_EQ(compare(ma.with(mb, 1), otimes(a.small, b.small), reference::otimes(a.dater, b.dater),
                          [&] { return otimes(A, B); }), "")
            << "otimes";
        ASSERT_EQ(compare(ma.with(mb, -1), frac(a.small, b.small), reference::frac(a.dater, b.dater, w.lo, w.hi),
                          [&] { return frac(A, B); }), "")
            << "frac";
        series S;
        if (read(unscaled, a.raw, a.small, a.dater, S)) {
            ASSERT_EQ(compare(unscaled, prcaus(a.small), reference::prcaus(a.dater), [&] { return prcaus(S); }), "")
                << "prcaus";
        }
        ++compared;
    }
    EXPECT_GT(compared, 800);
}

// Operand pairs of the test above, drawn in longer runs, that were refused though their
// result fits: partial products of ⊗ whose sum alone passes the range (a pattern of the
// flatter period kept, or the steeper one's pattern moved past a monomial of the other),
// where the product of the patterns under both stars dominates what passes; and a ◦/ b
// whose shifts of a by b's period unrolled pass it, each far below the lower bound.
TEST(ExponentLimits, SeriesOperationsNearTheEndsOfTheRange) {
    struct operation {
        const char* what;
        reference::Series a, b;
        map ma;
        Val Gb, Db;  // b's shifts; its scalings are a's
    };
    const operation cases[] = {
        {"otimes", {.p = {{2, 5}, {12, -5}}, .q = {{8, 1}}, .r = {6, 6}},
         {.p = {{-11, -5}, {-10, -11}}, .q = {{-9, -7}, {-6, 10}, {9, -9}}, .r = {3, 2}},
         {33554433, 1048576, 0, -1072693248}, 0, -503316527},
        {"otimes", {.p = {{-5, -3}, {10, 4}, {-8, -11}, {8, -1}, {2, -9}, {-7, 5}}, .q = {}, .r = {2, 0}},
         {.p = {{-10, 5}}, .q = {{14, -10}, {-5, -11}}, .r = {6, 2}}, {33554433, 1, -32, -1073741824}, 0, 2147483547},
        {"otimes", {.p = {{-1, 5}, {-7, -6}, {3, 12}, {-10, -10}}, .q = {{3, 12}, {1, -2}, {-8, -7}, {-9, 1}}, .r = {6, 6}},
         {.p = {{-1, -1}, {0, -10}, {-11, 11}, {0, -9}}, .q = {{19, -4}}, .r = {4, 8}},
         {1048576, 33554433, 0, -905969659}, 301989865, 0},
        {"otimes", {.p = {{2, 11}, {9, -4}}, .q = {{5, 0}, {0, 9}}, .r = {3, 2}},
         {.p = {{8, 0}, {8, -8}, {10, 9}, {-2, -11}}, .q = {{-1, 7}, {-2, -6}, {7, 0}}, .r = {4, 2}},
         {33554433, 1, 671088594, -1073741802}, 0, 2147483523},
        {"otimes", {.p = {{4, 1}}, .q = {{-5, 6}, {11, 5}, {1, 2}, {-6, -6}}, .r = {3, 1}},
         {.p = {{1, -8}, {7, 6}, {-2, -6}, {-4, -7}}, .q = {{-5, -4}, {-7, -9}, {9, -3}}, .r = {6, 3}},
         {33554433, 1, 738197460, 0}, 201326630, 2113929213},
        {"otimes", {.p = {{5, 12}, {6, 10}, {7, -2}}, .q = {{-3, -11}}, .r = {2, 0}},
         {.p = {{2, 5}, {-9, 11}, {2, 6}}, .q = {{0, 12}, {-11, -8}}, .r = {3, 1}},
         {33554433, 1, 0, -1073741791}, 0, 1033895936},
        {"otimes", {.p = {}, .q = {{-7, 6}, {10, -3}, {-7, -11}, {-10, -11}}, .r = {3, 4}},
         {.p = {{-8, -4}, {8, 2}, {-5, 3}}, .q = {{6, -12}}, .r = {3, 6}}, {1, 33554433, -1073741779, 0}, 0, -1073741782},
        {"frac", {.p = {{12, 0}, {-6, 0}, {-10, -3}}, .q = {{9, -1}}, .r = {1, 4}},
         {.p = {{5, -5}, {7, 3}, {-7, -5}}, .q = {{-2, -9}, {6, -8}, {6, 5}, {-4, -3}}, .r = {1, 4}},
         {33554433, 33554433, 0, 704643027}, 1744830450, 0},
    };
    for (const operation& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " of " + reference::to_string(c.a) + " , " + reference::to_string(c.b));
        const map mb{c.ma.mu, c.ma.lambda, c.Gb, c.Db};
        const series a = to_engine(c.a), b = to_engine(c.b), A = to_engine(c.ma(c.a)), B = to_engine(mb(c.b));
        const reference::Dater da = reference::sample(c.a, w.lo, w.hi), db = reference::sample(c.b, w.lo, w.hi);
        const std::string what = c.what;
        if (what == "otimes")
            EXPECT_EQ(compare(c.ma.with(mb, 1), otimes(a, b), reference::otimes(da, db), [&] { return otimes(A, B); }), "");
        else
            EXPECT_EQ(compare(c.ma.with(mb, -1), frac(a, b), reference::frac(da, db, w.lo, w.hi), [&] { return frac(A, B); }), "");
    }
}

// Stars of causal operands whose dates are scaled towards the range's end. Their dates
// share the factor λ, which the star divides out; with γ δ^−1 added, which is ≼ e and
// leaves the star alone, they share none, and the star runs on the large dates. There
// some stars whose result fits are still refused: intermediate series of 32-bit exponents
// pass the range on the way, and no moved frame holds them. They are
// counted, and must stay as few: the star of q ⊕ r whose pattern passes the range (its
// dates reach 36λ), and the product of the stars of p and q ⊕ r, whose flatter period's
// powers pass it, both where p's steeper powers dominate them in the star.
TEST(ExponentLimits, SeriesStarAgreesWithTheReference) {
    std::mt19937_64 rng(2147483646);
    const series below_e(gd(1, -1));
    int compared = 0, refused_unscaled = 0;
    for (int round = 0; round < 3000; ++round) {
        const operand a = draw(rng, true);
        const Val lambdas[] = {1 << 20, (1 << 24) + 3, 1 << 25, 50'000'000, 100'000'000, 1 << 28};
        const map m{1, lambdas[rng() % 6], 0, 0};
        series A;
        if (!read(m, a.raw, a.small, a.dater, A)) continue;
        SCOPED_TRACE(reference::to_string(a.raw) + " dates times " + std::to_string(m.lambda));
        const series want = star(a.small);
        const reference::Dater dater = reference::star(a.dater);
        ASSERT_EQ(compare(m, want, dater, [&] { return star(A); }), "");
        const std::string unscaled = compare(m, want, dater, [&] { return star(oplus(A, below_e)); });
        if (unscaled.rfind("refused: ", 0) == 0)
            ++refused_unscaled;
        else
            ASSERT_EQ(unscaled, "") << "with γ δ^−1";
        ++compared;
    }
    EXPECT_GT(compared, 1500);
    EXPECT_LE(refused_unscaled, 2);
}

// Stars of the test above that were refused though they fit: a sum of W and a shift of W
// in the star by the period, or the product of p* and e ⊕ q ⊗ (q ⊕ r)*, passes the range
// where the sum with p*'s powers, or with W, does not.
TEST(ExponentLimits, StarsWhosePartsPassTheRange) {
    const series below_e(gd(1, -1));
    const std::pair<reference::Series, Val> cases[] = {
        {{.p = {{11, 3}}, .q = {{10, 12}, {7, 4}}, .r = {3, 3}}, 100'000'000},
        {{.p = {{9, 1}, {6, 6}, {12, 12}, {7, 5}}, .q = {{12, 9}, {8, 7}, {9, 3}}, .r = {3, 3}}, 100'000'000},
        {{.p = {{5, 1}}, .q = {{11, 1}, {10, 7}}, .r = {2, 2}}, 1 << 28},
        {{.p = {{2, 7}, {11, 11}, {2, 6}}, .q = {{3, 12}, {11, 10}, {8, 6}}, .r = {2, 6}}, 100'000'000},
    };
    for (const auto& [a, lambda] : cases) {
        SCOPED_TRACE(reference::to_string(a) + " dates times " + std::to_string(lambda));
        const map m{1, lambda, 0, 0};
        const series A = to_engine(m(a));
        EXPECT_EQ(compare(m, star(to_engine(a)), reference::star(reference::sample(a, w.lo, w.hi)),
                          [&] { return star(oplus(A, below_e)); }), "");
    }
}

// A representable series is read whatever the exponents its representation passes on the
// way: the transient monomial lies under the second period, and aligning the pattern past
// it would move it 1001 periods of 2^22 on. With the period's exponents swapped, the
// pattern must start 1001 periods on and cannot be written.
TEST(ExponentLimits, CanonicalFormOfATransientUnderThePeriods) {
    EXPECT_EQ(series_of({{1000, 5}}, {e}, {1, 1 << 22}), fields({eps}, {e}, {1, 1 << 22}));
    EXPECT_ENGINE_ERROR(series_of({{5, 1000}}, {e}, {1 << 22, 1}), taille_incorrecte, size_code::exponent_range);
}

// The matrix star gives the series star wherever that is representable; the elimination
// never forms W(k, k)² ⊗ W(k, k)*.
TEST(ExponentLimits, MatrixStarOfOneElementIsTheSeriesStar) {
    const std::vector<series> cases = {
        series(gd(1, 1 << 30)),                      // (γ δ^2^30)*, periods of 2^30
        series(gd(1 << 30, -5)),                     // ≼ e: the star is e
        series(gd(2147483646, -2147483646)),         // ≼ e at the ends of the range
        series_of({e}, {{3, 1'800'000'000}}, e),     // e ⊕ γ^3 δ^1.8·10^9
        series_of({}, {{0, 1 << 30}}, {1, 1 << 30}), // δ^2^30 (γ δ^2^30)*
    };
    for (const series& s : cases) {
        SCOPED_TRACE(show(s));
        smatrix a(1, 1);
        a(0, 0) = s;
        EXPECT_EQ(star(a)(0, 0), star(s));
    }
}

TEST(ExponentLimits, MatrixStarOfATwoCircuit) {
    const series half(gd(1073741823, 0));
    smatrix a(2, 2);
    a(0, 0) = a(1, 1) = series::zero();
    a(0, 1) = a(1, 0) = half;
    const smatrix x = star(a);
    EXPECT_EQ(x(0, 0), series::unit());
    EXPECT_EQ(x(1, 1), series::unit());
    EXPECT_EQ(x(0, 1), half);
    EXPECT_EQ(x(1, 0), half);
}

// The matrix star commutes with φ applied to every entry and with a diagonal similarity
// D A D⁻¹, D = diag(γ^G_i δ^D_i): (D φ(A) D⁻¹)* = D φ(A*) D⁻¹. So entry (i, j) of the star
// of the moved matrix is the map with the shifts G_i − G_j, D_i − D_j of the small star's
// entry, and the star is refused exactly when one of those leaves the range. Entries with
// negative dates make products that the diagonal's e absorbs, and large scales put such
// products past the range; the star's potentials and common factors take them back.
TEST(ExponentLimits, MatrixStarAgreesWithTheSmallStar) {
    std::mt19937_64 rng(1 << 29);
    const Val scales[] = {1, 3, Val{1} << 20, (Val{1} << 25) + 1, (Val{1} << 29) + 1, Val{1} << 30, Val{1} << 30};
    int compared = 0, refused = 0, too_long = 0;
    for (int round = 0; round < 1500; ++round) {
        const auto n = static_cast<std::int32_t>(2 + rng() % 2);
        // ε entries are left empty: ({}; {}; e).
        std::vector<std::vector<reference::Series>> raw(n, std::vector<reference::Series>(n));
        smatrix a(n, n);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                if (rng() % 5 < 2) {
                    a(i, j) = series::zero();
                    continue;
                }
                raw[i][j] = reference::random_series(rng, {.causal = true, .max_exp = 6, .max_monomials = 2, .max_nu = 4, .max_tau = 6});
                const Val down = static_cast<Val>(rng() % 9);
                for (auto* list : {&raw[i][j].p, &raw[i][j].q})
                    for (auto& m : *list)
                        if (reference::finite(m.d)) m.d -= down;
                a(i, j) = to_engine(raw[i][j]);
            }
        smatrix x;
        try {
            x = star(a);
        } catch (const error&) {
            continue;  // no star to map
        }
        const Val mu = scales[rng() % 7], lambda = scales[rng() % 6];
        std::vector<Val> G(n), D(n);
        for (std::int32_t i = 0; i < n; ++i) {
            G[i] = rng() % 2 ? edge_shift(rng, mu) / 2 : 0;
            D[i] = rng() % 2 ? edge_shift(rng, lambda) / 2 : 0;
        }
        const auto map_of = [&](std::int32_t i, std::int32_t j) { return map{mu, lambda, G[i] - G[j], D[i] - D[j]}; };
        smatrix big(n, n);
        bool input = true, all_fit = true;
        std::string text;
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                reference::Series y;
                input = input && mapped(map_of(i, j), raw[i][j], y) && fits(map_of(i, j), a(i, j));
                if (input) big(i, j) = to_engine(y);
                all_fit = all_fit && fits(map_of(i, j), x(i, j));
                text += reference::to_string(raw[i][j]) + (j + 1 < n ? " , " : " ; ");
            }
        if (!input) continue;
        SCOPED_TRACE(text + "under mu " + std::to_string(mu) + " lambda " + std::to_string(lambda));
        smatrix got;
        try {
            got = star(big);
        } catch (const mem_limite&) {
            ++too_long;  // the polynomial star's table follows the γ exponents
            continue;
        } catch (const taille_incorrecte& e) {
            ASSERT_FALSE(all_fit) << "refused: " << e.what();
            ASSERT_EQ(e.code, static_cast<std::int32_t>(size_code::exponent_range)) << e.what();
            ++refused;
            continue;
        }
        ASSERT_TRUE(all_fit) << "accepted a result beyond the range: " << show(got);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                const series& want = x(i, j);
                ASSERT_EQ(compare(map_of(i, j), want, sample(want, w.lo, w.hi), [&] { return got(i, j); }), "")
                    << "entry " << i << ", " << j;
            }
        ++compared;
    }
    EXPECT_GT(compared, 550);
    EXPECT_GT(refused, 5);
    EXPECT_LT(too_long, 20);
}

// A product of the elimination past the range that the diagonal's e absorbs: the star of
// the circuit i → j → i of γ^2^30 δ^−5 has e on its diagonal, although the circuit's own
// weight γ^2^31 δ^−10 cannot be written. With a positive date the circuit's weight is no
// longer ≼ e and the diagonal would hold its star, which cannot be written: refused.
TEST(ExponentLimits, MatrixStarAbsorbsAProductPastTheRange) {
    const series a(gd(1 << 30, -5)), b(gd((1 << 30) + 7, -1));
    smatrix two(2, 2);
    two(0, 0) = two(1, 1) = series::zero();
    two(0, 1) = two(1, 0) = a;
    const smatrix x = star(two);
    EXPECT_EQ(x(0, 0), series::unit());
    EXPECT_EQ(x(1, 1), series::unit());
    EXPECT_EQ(x(0, 1), a);
    EXPECT_EQ(x(1, 0), a);

    // 0 → 1 → 2 → 0 and back: every circuit past the range and ≼ e.
    smatrix three(3, 3);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j) three(i, j) = i == j ? series::zero() : (i < j ? a : b);
    const smatrix y = star(three);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j) EXPECT_EQ(y(i, j), i == j ? series::unit() : (i < j ? a : b)) << i << ", " << j;

    two(0, 1) = two(1, 0) = series(gd(1 << 30, 5));
    EXPECT_ENGINE_ERROR(star(two), taille_incorrecte, size_code::exponent_range);
}

// Simulation gives 64-bit dates: the output y = H ⊗ u of input dates under a long period
// is read where y's own canonical form, whose transient holds the input dates moved on by
// the periods, cannot be written. The reference forms H ⊗ u as a dater.
TEST(ExponentLimits, SimulationAgreesWithTheReference) {
    std::mt19937_64 rng(1 << 28);
    const Val lambdas[] = {1 << 20, 50'000'000, (1 << 28) + 1, 500'000'000, 1 << 30};
    int compared = 0, past = 0;
    for (int round = 0; round < 1000; ++round) {
        const Val lambda = lambdas[rng() % 5];
        const map m{1, lambda, 0, 0};
        const auto cols = static_cast<std::int32_t>(1 + rng() % 2);
        smatrix h(1, cols);
        std::vector<std::vector<std::int64_t>> inputs(static_cast<std::size_t>(cols));
        reference::Dater want;
        bool input = true;
        std::string text;
        for (std::int32_t j = 0; j < cols; ++j) {
            const reference::Series x = reference::random_series(rng, {.causal = true, .max_exp = 3, .max_tau = 2});
            reference::Series y, u{.p = {}, .q = {}, .r = {0, 0}};
            input = input && mapped(m, x, y);
            if (!input) break;
            try {
                h(0, j) = to_engine(y);
            } catch (const taille_incorrecte&) {
                input = false;
                break;
            }
            Val t = static_cast<Val>(rng() % 2) * lambda;
            for (std::size_t l = 0, n = rng() % 6; l < n && t < plus_inf; ++l, t += static_cast<Val>(rng() % 2) * lambda) {
                inputs[static_cast<std::size_t>(j)].push_back(t);
                u.p.push_back({static_cast<Val>(l), t});
            }
            u.p.push_back({static_cast<Val>(inputs[static_cast<std::size_t>(j)].size()), reference::pos_inf});
            const reference::Dater term = reference::otimes(reference::sample(y, w.lo, w.hi), reference::sample(u, w.lo, w.hi));
            want = j == 0 ? term : reference::oplus(want, term);
            text += reference::to_string(y) + " on " + reference::to_string(u) + " ; ";
        }
        if (!input) continue;
        SCOPED_TRACE(text);
        try {
            (void)oplus(otimes(h(0, 0), dates_to_series(inputs[0])), cols > 1 ? otimes(h(0, 1), dates_to_series(inputs[1])) : series::zero());
        } catch (const taille_incorrecte&) {
            ++past;  // y cannot be written
        }
        const auto got = simulate(h, inputs, -3, 40);
        for (Val k = -3; k <= 40; ++k) {
            const Val d = got[0][static_cast<std::size_t>(k + 3)];
            const Val engine = d == value_plus_inf ? reference::pos_inf : d == value_minus_inf ? reference::neg_inf : d;
            ASSERT_EQ(engine, want.at(k)) << "event " << k;
        }
        ++compared;
    }
    EXPECT_GT(compared, 600);
    EXPECT_GT(past, 40);
}

// A ^ k under the same maps: (D φ(A) D⁻¹)^k = D φ(A^k) D⁻¹ with φ's scalings alone, so
// entry (i, j) of the moved power is the map with the shifts G_i − G_j, D_i − D_j of the
// small power's entry, and the power is refused exactly when one of those leaves the range.
TEST(ExponentLimits, MatrixPowerAgreesWithTheSmallPower) {
    std::mt19937_64 rng(1 << 27);
    const Val scales[] = {1, 3, Val{1} << 20, (Val{1} << 25) + 1, 50'000'000};
    const std::uint64_t powers[] = {1, 2, 3, 5, 8, 13};
    int compared = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        const std::int32_t n = 2;
        std::vector<std::vector<reference::Series>> raw(n, std::vector<reference::Series>(n));
        smatrix a(n, n);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                raw[i][j] = reference::random_series(rng, {.causal = rng() % 2 == 0, .max_exp = 6, .max_monomials = 2, .max_nu = 4, .max_tau = 6});
                a(i, j) = to_engine(raw[i][j]);
            }
        const std::uint64_t k = powers[rng() % 6];
        smatrix x;
        try {
            x = power(a, k);
        } catch (const error&) {
            continue;
        }
        const Val mu = scales[rng() % 5], lambda = scales[rng() % 5];
        std::vector<Val> G(n), D(n);
        for (std::int32_t i = 0; i < n; ++i) {
            G[i] = rng() % 2 ? edge_shift(rng, mu) / 2 : 0;
            D[i] = rng() % 2 ? edge_shift(rng, lambda) / 2 : 0;
        }
        const auto map_of = [&](std::int32_t i, std::int32_t j) { return map{mu, lambda, G[i] - G[j], D[i] - D[j]}; };
        smatrix big(n, n);
        bool input = true, all_fit = true;
        std::string text;
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                reference::Series y;
                input = input && mapped(map_of(i, j), raw[i][j], y) && fits(map_of(i, j), a(i, j));
                if (input) big(i, j) = to_engine(y);
                all_fit = all_fit && fits(map_of(i, j), x(i, j));
                text += reference::to_string(raw[i][j]) + (j + 1 < n ? " , " : " ; ");
            }
        if (!input) continue;
        SCOPED_TRACE(text + "to the power " + std::to_string(k) + " under mu " + std::to_string(mu) + " lambda " +
                     std::to_string(lambda));
        smatrix got;
        try {
            got = power(big, k);
        } catch (const taille_incorrecte& e) {
            ASSERT_FALSE(all_fit) << "refused: " << e.what();
            ASSERT_EQ(e.code, static_cast<std::int32_t>(size_code::exponent_range)) << e.what();
            ++refused;
            continue;
        }
        ASSERT_TRUE(all_fit) << "accepted a result beyond the range: " << show(got);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                ASSERT_EQ(compare(map_of(i, j), x(i, j), sample(x(i, j), w.lo, w.hi), [&] { return got(i, j); }), "")
                    << "entry " << i << ", " << j;
        ++compared;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(refused, 20);
}

// u → x → y with a self-loop on x of one token and a holding time T up to the largest that
// a model accepts: x's star is (γ δ^T)*, its cycle time T, and the dates of x for inputs at
// 0, 0, 5 are 0, T, 2T and then +∞ (no fourth input), where 2T is no exponent.
TEST(ExponentLimits, SelfLoopWithAHoldingTimeNearTheRangeEnd) {
    for (const std::int64_t T : {std::int64_t{1} << 30, std::int64_t{plus_inf} - 1}) {
        SCOPED_TRACE(T);
        teg g;
        g.add_transition("u", transition_kind::input);
        g.add_transition("x", transition_kind::internal);
        g.add_transition("y", transition_kind::output);
        g.add_place("", "u", "x", 0, 0);
        g.add_place("", "x", "x", 1, T);
        g.add_place("", "x", "y", 0, 0);
        const series loop = series_of({}, {e}, {1, static_cast<std::int32_t>(T)});
        EXPECT_EQ(star(to_smatrix(matrices(g).a))(0, 0), loop);
        EXPECT_EQ(cycle_time(g).lambda, ratio::of(T, 1));
        const smatrix h = transfer(g);
        EXPECT_EQ(h(0, 0), loop);
        const std::int64_t events[] = {0, 1, 2, 1000};
        EXPECT_EQ(dater(h(0, 0), events), (std::vector<std::int64_t>{0, T, 2 * T, 1000 * T}));
        EXPECT_EQ(simulate(g, {{0, 0, 5}}, -1, 4),
                  (std::vector<std::vector<std::int64_t>>{{value_minus_inf, 0, T, 2 * T, value_plus_inf, value_plus_inf}}));
    }
}
