// Polynomials: storage, canonical form and the algebra, against hand cases, against a
// set-of-monomials / dater-function model, and under failing storage requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "reference/dater.h"
#include "reference/poly_model.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

// ---- Failure injection. Every global allocation goes through malloc so that sanitizers
// see one consistent allocator; the engine obtains all of its storage through the
// nothrow array form, and the chosen one of those requests fails.
namespace {
long nothrow_countdown = -1;  // -1: never fail; k: the k-th request from now fails
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (nothrow_countdown >= 0 && nothrow_countdown-- == 0) return nullptr;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace quorvane;


namespace {

using test::eps;
using test::top;

using mono = std::vector<gd>;

mono items(const poly& p) { return mono(p.begin(), p.end()); }

poly make(const mono& m, poly::form mode = poly::raw) {
    poly p;
    p.init(static_cast<std::uint32_t>(m.size()), m.data(), mode);
    return p;
}

// The canonical shape, checked from its definition.
::testing::AssertionResult canonical(const poly& p) {
    if (p.simplified() != poly::canonical) return ::testing::AssertionFailure() << "flag " << static_cast<int>(p.simplified());
    const mono m = items(p);
    if (m.size() == 1) {
        const gd x = m[0];
        if (x == eps || x == top || (is_finite(x.g) && x.d != minus_inf)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "lone " << ::testing::PrintToString(x);
    }
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!is_finite(m[i].g) || m[i].d == minus_inf || (m[i].d == plus_inf && i + 1 != m.size()))
            return ::testing::AssertionFailure() << "monomial " << ::testing::PrintToString(m[i]);
        if (i > 0 && !(m[i - 1].g < m[i].g && m[i - 1].d < m[i].d))
            return ::testing::AssertionFailure() << "order at " << i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// ---------------------------------------------------------------- storage

TEST(PolyStorage, DefaultAndMonomialConstruction) {
    poly p;
    EXPECT_EQ(items(p), mono{eps});
    EXPECT_EQ(p.simplified(), poly::canonical);
    EXPECT_EQ(p.blocks(), 1u);
    p.remove_last();
    EXPECT_EQ(items(p), mono{eps});

    const poly odd(gd(plus_inf, 5));  // stored unchanged, flagged canonical
    EXPECT_EQ(items(odd), mono{gd(plus_inf, 5)});
    EXPECT_EQ(odd.simplified(), poly::canonical);

    poly q;
    q = gd(plus_inf, 5);
    EXPECT_EQ(q.simplified(), poly::raw);
    q.simplify();
    EXPECT_EQ(items(q), mono{eps});
    q.set(3, 4);
    EXPECT_EQ(items(q), mono{gd(3, 4)});
}

TEST(PolyStorage, CanonicalForm) {
    struct Case {
        mono in, want;
    };
    const Case cases[] = {
        {{{3, 5}, {1, 2}, {1, 4}, {2, 3}}, {{1, 4}, {3, 5}}},
        {{{2, 3}, {2, 3}}, {{2, 3}}},
        {{{minus_inf, 4}, {1, 7}}, {top}},
        {{{minus_inf, minus_inf}, {1, 7}}, {{1, 7}}},
        {{{minus_inf, minus_inf}}, {eps}},
        {{{3, minus_inf}, {5, 2}}, {{5, 2}}},
        {{{3, 4}, {plus_inf, 9}}, {{3, 4}}},
        {{{plus_inf, 9}}, {eps}},
        {{{1, 2}, {4, plus_inf}}, {{1, 2}, {4, plus_inf}}},
        {{{4, plus_inf}, {1, 2}, {6, plus_inf}}, {{1, 2}, {4, plus_inf}}},
        {{eps, {2, 2}, eps}, {{2, 2}}},
        {{{5, 1}, {3, minus_inf}, {plus_inf, plus_inf}, {2, 1}}, {{2, 1}}},
        {{top, {1, 1}}, {top}},
        {{{1, minus_inf}, {2, minus_inf}}, {eps}},
        {{eps}, {eps}},
        {{top}, {top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const poly p = make(c.in);
        EXPECT_EQ(items(p), c.want);
        EXPECT_TRUE(canonical(p));
        // Mode 2 on the same monomials put in sorting order gives the same.
        mono sorted = c.in;
        std::sort(sorted.begin(), sorted.end(), gd_sort_less);
        EXPECT_EQ(items(make(sorted, poly::sorted)), c.want);
    }
}

TEST(PolyStorage, InitModes) {
    const mono sorted_input{{1, 4}, {1, 2}, {3, 5}};
    poly p = make(sorted_input, poly::sorted);
    EXPECT_EQ(items(p), (mono{{1, 4}, {3, 5}}));
    poly q = make(sorted_input, poly::canonical);  // trusted as it stands
    EXPECT_EQ(items(q), sorted_input);
    EXPECT_EQ(q.simplified(), poly::canonical);
    // Two equal values with different flags compare equal.
    poly r = make({{1, 4}, {3, 5}}, poly::sorted);
    poly s = make({{1, 4}, {3, 5}}, poly::canonical);
    s.assign(2, mono{{1, 4}, {3, 5}}.data(), poly::raw);
    EXPECT_EQ(r, s);
    EXPECT_NE(r.simplified(), s.simplified());
}

TEST(PolyStorage, BlocksAndLimit) {
    std::vector<gd> many(640000, gd(1, 1));
    for (std::int32_t i = 0; i < 640000; ++i) many[i] = gd(i, i);
    struct Case {
        std::uint32_t n, blocks;
    };
    for (const Case c : {Case{1, 1}, Case{63, 1}, Case{64, 2}, Case{127, 2}, Case{128, 3}, Case{639999, 10000}}) {
        poly p;
        p.assign(c.n, many.data(), poly::raw);
        EXPECT_EQ(p.size(), c.n);
        EXPECT_EQ(p.blocks(), c.blocks) << c.n;
    }
    // Storage never shrinks.
    poly p;
    p.assign(300, many.data(), poly::raw);
    p.assign(2, many.data(), poly::raw);
    EXPECT_EQ(p.blocks(), 5u);

    poly q;
    EXPECT_ENGINE_ERROR_WHAT(q.assign(640000, many.data(), poly::raw), mem_limite, memory_code::size_limit,
                             "a polynomial would exceed 639999 monomials");
    EXPECT_EQ(items(q), mono{eps});  // nothing changed
    EXPECT_THROW(q.assign(4000000000u, many.data(), poly::raw), mem_limite);

    // add stops at the same size, so every polynomial can be copied.
    poly full;
    full.assign(639998, many.data(), poly::raw);
    full.add(gd(700000, 700000));
    EXPECT_EQ(full.size(), 639999u);
    ASSERT_ENGINE_ERROR(full.add(gd(700001, 700001)), mem_limite, memory_code::size_limit);
    const poly copy = full;
    EXPECT_EQ(copy, full);
}

TEST(PolyStorage, RemoveAndAdd) {
    poly p = make({{1, 1}, {2, 2}, {3, 3}});
    p.remove(1);
    EXPECT_EQ(items(p), (mono{{1, 1}, {3, 3}}));
    p.remove(7);
    p.remove(4000000000u);
    EXPECT_EQ(items(p), (mono{{1, 1}, {3, 3}}));
    p.remove(0);
    p.remove(0);
    EXPECT_EQ(items(p), mono{eps});

    poly a;
    a.add(gd(2, 3));  // overwrites the lone ε
    EXPECT_EQ(items(a), mono{gd(2, 3)});
    EXPECT_EQ(a.simplified(), poly::raw);
    a.add(gd(1, 1));
    EXPECT_EQ(items(a), (mono{{2, 3}, {1, 1}}));
    a.add(0, 5);  // and simplify
    EXPECT_EQ(items(a), (mono{{0, 5}}));
    EXPECT_TRUE(canonical(a));

    // Full storage grows by exactly one block.
    poly f;
    for (std::int32_t i = 0; i < 64; ++i) f.add(gd(i, i));
    EXPECT_EQ(f.size(), 64u);
    EXPECT_EQ(f.blocks(), 1u);
    f.add(gd(64, 64));
    EXPECT_EQ(f.blocks(), 2u);
    EXPECT_EQ(f[64], gd(64, 64));
}

TEST(PolyStorage, AliasingSources) {
    // add of one of its own monomials while the storage moves.
    poly f;
    for (std::int32_t i = 0; i < 64; ++i) f.add(gd(i, i));
    f.add(f[3]);
    EXPECT_EQ(f.size(), 65u);
    EXPECT_EQ(f[64], gd(3, 3));

    // assign from inside its own storage: shifted down, and grown.
    poly p = make({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    p.assign(2, p.begin() + 1, poly::raw);
    EXPECT_EQ(items(p), (mono{{2, 2}, {3, 3}}));
    mono big;
    for (std::int32_t i = 0; i < 100; ++i) big.emplace_back(i, i);
    poly q;
    q.assign(60, big.data(), poly::raw);
    q.assign(60, q.begin(), poly::sorted);  // itself: nothing happens
    EXPECT_EQ(q.simplified(), poly::raw);
    for (std::int32_t i = 0; i < 40; ++i) q.add(gd(100 + i, 100 + i));
    q.assign(100, q.begin(), poly::raw);
    EXPECT_EQ(q[99], gd(139, 139));
    q = gd(1, 1);
    q = q[0];
    EXPECT_EQ(items(q), mono{gd(1, 1)});

    // Self-assignment and copies are deep.
    poly r = make({{1, 2}, {3, 4}});
    const poly& alias = r;
    r = alias;
    EXPECT_EQ(items(r), (mono{{1, 2}, {3, 4}}));
    poly c = r;
    c.add(gd(9, 9));
    EXPECT_EQ(items(r), (mono{{1, 2}, {3, 4}}));
    poly moved = std::move(c);
    EXPECT_EQ(moved.size(), 3u);
}

// Two monomials live inline; a third moves them to one block, which then stays. Every
// path in and out of the inline slots keeps the monomials, including sources that point
// into the slots being left.
TEST(PolyStorage, InlineSlotsAndTheFirstBlock) {
    poly p;
    p.add(gd(1, 1));  // overwrites the lone ε
    p.add(gd(2, 2));
    EXPECT_EQ(p.blocks(), 1u);
    p.add(p[0]);  // leaves the inline slots while reading one of them
    EXPECT_EQ(items(p), (mono{{1, 1}, {2, 2}, {1, 1}}));
    EXPECT_EQ(p.blocks(), 1u);
    p.simplify();
    EXPECT_EQ(items(p), (mono{{1, 1}, {2, 2}}));

    // assign from the own inline slots, shifted down.
    poly q = make({{1, 1}, {2, 2}});
    q.assign(1, q.begin() + 1, poly::canonical);
    EXPECT_EQ(items(q), mono{gd(2, 2)});
    // An empty polynomial takes one or two monomials inline again.
    q.assign(0, nullptr, poly::raw);
    EXPECT_EQ(q.blocks(), 0u);
    q.assign(2, mono{{3, 3}, {4, 4}}.data(), poly::canonical);
    EXPECT_EQ(items(q), (mono{{3, 3}, {4, 4}}));
    EXPECT_EQ(q.blocks(), 1u);

    // Moves, copies and swaps between inline and heap values, both ways.
    const mono three{{1, 1}, {2, 2}, {3, 3}}, two{{5, 5}, {6, 6}};
    for (const mono& x : {three, two})
        for (const mono& y : {three, two}) {
            SCOPED_TRACE(::testing::PrintToString(x) + " <- " + ::testing::PrintToString(y));
            poly a = make(x, poly::canonical), b = make(y, poly::canonical);
            a = std::move(b);
            EXPECT_EQ(items(a), y);
            EXPECT_TRUE(b.empty());  // NOLINT: moved-from is empty
            b = a;
            EXPECT_EQ(items(b), y);
            poly c(std::move(a));
            EXPECT_EQ(items(c), y);
            std::swap(b, c);
            c = make(x, poly::canonical);
            EXPECT_EQ(items(b), y);
            EXPECT_EQ(items(c), x);
        }
}

// ---------------------------------------------------------------- operations

TEST(PolyOps, HandCases) {
    const poly e = make({{0, 0}});
    const poly p = make({{1, 2}, {3, 5}});
    EXPECT_EQ(items(oplus(make({{1, 4}, {3, 5}}), make({{2, 6}}))), (mono{{1, 4}, {2, 6}}));
    EXPECT_EQ(oplus(poly(), p), p);
    EXPECT_EQ(items(oplus(poly(), poly())), mono{eps});
    EXPECT_EQ(items(oplus(p, make({{0, 1}}), make({{2, 7}}))), (mono{{0, 1}, {1, 2}, {2, 7}}));
    EXPECT_EQ(items(oplus(p, make({{0, 1}}), make({{2, 7}}), make({{9, plus_inf}}))),
              (mono{{0, 1}, {1, 2}, {2, 7}, {9, plus_inf}}));
    EXPECT_EQ(items(oplus(p, gd(2, 9))), (mono{{1, 2}, {2, 9}}));
    EXPECT_EQ(items(oplus(gd(2, 9), p)), (mono{{1, 2}, {2, 9}}));
    EXPECT_EQ(items(oplus(p, gd(plus_inf, 50))), items(p));

    EXPECT_EQ(items(otimes(p, make({{0, 1}, {2, 2}}))), (mono{{1, 3}, {3, 6}, {5, 7}}));
    EXPECT_EQ(items(otimes(p, poly())), mono{eps});
    EXPECT_EQ(otimes(p, e), p);
    EXPECT_EQ(items(otimes(p, gd(1, 1))), (mono{{2, 3}, {4, 6}}));
    EXPECT_EQ(items(otimes(p, gd(plus_inf, 5))), mono{eps});
    EXPECT_EQ(items(otimes(gd(0, plus_inf), p)), (mono{{1, plus_inf}}));
    EXPECT_EQ(items(otimes(make({top}), p)), mono{top});

    EXPECT_EQ(items(inf(make({{1, 4}, {3, 8}}), make({{2, 6}}))), (mono{{2, 4}, {3, 6}}));
    EXPECT_EQ(items(inf(make({{5, 3}}), make({{1, 1}, {2, 4}, {6, 9}}))), (mono{{5, 3}}));
    EXPECT_EQ(inf(p, make({top})), p);
    EXPECT_EQ(items(inf(p, poly())), mono{eps});

    const poly r = frac(make({{3, 7}, {5, 9}}), gd(1, 2));
    EXPECT_EQ(items(r), (mono{{2, 5}, {4, 7}}));
    EXPECT_EQ(r.simplified(), poly::sorted);
    EXPECT_EQ(items(frac(p, make({{1, 2}}))), (mono{{0, 0}, {2, 3}}));
    poly by_eps = frac(p, poly());  // one monomial in Q: flagged 2, left unreduced
    EXPECT_EQ(items(by_eps), (mono{top, top}));
    by_eps.simplify();
    EXPECT_EQ(items(by_eps), mono{top});

    EXPECT_EQ(items(prcaus(make({{-3, -1}, {-1, 2}, {2, 5}}))), (mono{{0, 2}, {2, 5}}));
    EXPECT_EQ(items(prcaus(make({{1, -2}}))), mono{eps});
    EXPECT_EQ(items(prcaus(make({top}))), (mono{{0, plus_inf}}));
    EXPECT_EQ(items(prcaus(e)), (mono{{0, 0}}));
    EXPECT_EQ(items(prcaus(make({{-2, 1}, {0, 3}}))), (mono{{0, 3}}));

    for (const poly& x : {oplus(p, e), otimes(p, e), inf(p, e), frac(p, make({{1, 1}, {0, 0}})), prcaus(p)})
        EXPECT_TRUE(canonical(x));
}

TEST(PolyOps, FracRejectsRawDividend) {
    poly raw_p;
    raw_p = gd(1, 1);
    ::testing::internal::CaptureStdout();
    const auto failure = test::caught<mem_limite>([&] { (void)frac(raw_p, gd(0, 0)); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // the engine prints nothing
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, static_cast<std::int32_t>(memory_code::poly_merge));
    EXPECT_STREQ(failure->site(), "poly::frac(const poly &,const gd &)");
}

// Each partial residual P ◦/ Q[i] is sorted but not reduced; one that starts with several
// monomials of δ exponent −∞ must still reach the lower bound whole.
TEST(PolyOps, FracByPolynomialReducesEachResidual) {
    const poly p = make({{0, 0}, {1, 1}, {2, 2}, {4, plus_inf}});
    const poly q = make({{0, 0}, {2, 2}, {3, plus_inf}});
    const poly r = frac(p, q);
    EXPECT_EQ(items(r), (mono{{1, 0}, {2, 2}, {4, plus_inf}}));
    EXPECT_TRUE(canonical(r));
    // The residual by (3, +∞) alone, flagged 2: the raw shape the lower bound receives.
    EXPECT_EQ(items(frac(p, gd(3, plus_inf))), (mono{{-3, minus_inf}, {-2, minus_inf}, {-1, minus_inf}, {1, plus_inf}}));
}

// Residuation by a monomial with an infinite γ exponent flattens γ to one sentinel; the
// result, flagged 2, must still be in sorting order for the merges that take it as is,
// and products and lower bounds must reduce it before using it.
TEST(PolyOps, ResidualsWithInfiniteExponentsStayUsable) {
    const poly flat = frac(make({{1, 1}, {2, 5}}), gd(minus_inf, 0));
    EXPECT_EQ(items(flat), (mono{{plus_inf, 5}, {plus_inf, 1}}));
    EXPECT_EQ(items(oplus(make({{0, 0}}), flat)), mono{gd(0, 0)});
    const poly lone = frac(make({{1, 1}}), gd(minus_inf, 0));
    EXPECT_EQ(items(otimes(lone, make({{1, 2}, {3, 4}}))), mono{eps});
    EXPECT_EQ(items(inf(lone, make({{1, 2}, {3, 4}}))), mono{eps});
}

TEST(PolyOps, EmptyPolynomialReadsAsEpsilon) {
    poly empty;
    ::testing::internal::CaptureStdout();
    empty.init(0, nullptr, poly::raw);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // the engine prints nothing
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.blocks(), 0u);
    EXPECT_EQ(empty.first(), eps);
    EXPECT_EQ(empty.last(), eps);
    EXPECT_EQ(empty, poly());

    const poly p = make({{1, 2}, {3, 5}});
    EXPECT_EQ(oplus(empty, p), p);
    EXPECT_EQ(oplus(p, empty, empty), p);
    EXPECT_EQ(oplus(empty, empty, p, empty), p);
    EXPECT_EQ(items(oplus(empty, gd(1, 1))), mono{gd(1, 1)});
    EXPECT_EQ(items(otimes(empty, p)), mono{eps});
    EXPECT_EQ(items(otimes(empty, gd(1, 1))), mono{eps});
    EXPECT_EQ(items(inf(p, empty)), mono{eps});
    EXPECT_EQ(items(frac(empty, gd(1, 1))), mono{eps});
    EXPECT_EQ(items(frac(p, empty)), (mono{top, top}));
    EXPECT_EQ(items(prcaus(empty)), mono{eps});

    poly copy = empty;
    EXPECT_TRUE(copy.empty());
    copy.simplify();
    copy.reduce();
    copy.remove(0);
    copy.remove_last();
    EXPECT_TRUE(copy.empty());
    copy.add(gd(4, 4));
    EXPECT_EQ(items(copy), mono{gd(4, 4)});
    poly moved_from = make({{1, 1}});
    poly taker = std::move(moved_from);
    EXPECT_EQ(items(oplus(moved_from, taker)), mono{gd(1, 1)});  // NOLINT: moved-from is ε
}

TEST(PolyOps, ExponentOverflowIsAnError) {
    const poly big = make({{0, 2147483000}});
    ASSERT_ENGINE_ERROR(otimes(big, make({{0, 1000}})), taille_incorrecte, size_code::exponent_range);
    EXPECT_THROW(otimes(big, gd(0, 647)), taille_incorrecte);
    EXPECT_THROW(frac(make({{-2147483000, 0}}), gd(1000, 0)), taille_incorrecte);
    EXPECT_THROW(frac(make({{-5, 0}}), make({{0, 0}, {2147483646, 1}})), taille_incorrecte);
}

// The size limit bounds results, not candidates: dominated candidates are dropped while
// merging, so only a result that really has more than 639999 monomials fails.
TEST(PolyOps, LimitBoundsResultsNotCandidates) {
    mono even, odd;
    for (std::int32_t i = 0; i < 400000; ++i) {
        even.emplace_back(2 * i, 2 * i);
        odd.emplace_back(2 * i + 1, 2 * i + 1);
    }
    const poly a = make(even, poly::canonical);
    const poly b = make(odd, poly::canonical);
    EXPECT_EQ(oplus(a, a), a);  // 800000 candidates, 400000 kept
    // 800000 incomparable monomials
    ASSERT_ENGINE_ERROR((void)oplus(a, b), mem_limite, memory_code::size_limit);
    // 10^6 pairwise products, few of them kept.
    mono steep, flat;
    for (std::int32_t i = 0; i < 1000; ++i) {
        steep.emplace_back(i, 1000 * i);
        flat.emplace_back(i, i);
    }
    const poly r = otimes(make(steep, poly::canonical), make(flat, poly::canonical));
    EXPECT_TRUE(canonical(r));
    EXPECT_EQ(r.size(), 1999u);
    EXPECT_EQ(r.last(), gd(1998, 999999));
}

// Products of thousands of pairs, against the reference's product of the two daters:
// staircases of 60 to 150 monomials, with negative exponents too, some with long runs of
// single steps where most candidates tie.
TEST(PolyOps, LargeProductsMatchTheReference) {
    std::mt19937_64 rng(77);
    const auto staircase = [&](std::size_t n, std::int32_t start, std::uint64_t spread) {
        mono v;
        std::int32_t g = start, d = start / 2;
        for (std::size_t i = 0; i < n; ++i) {
            v.emplace_back(g, d);
            g += 1 + static_cast<std::int32_t>(rng() % spread);
            d += 1 + static_cast<std::int32_t>(rng() % (2 * spread));
        }
        return make(v, poly::canonical);
    };
    const auto as_series = [](const poly& p) { return series(poly(), p, gd(0, 0)); };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t start = round % 3 == 0 ? -400 : static_cast<std::int32_t>(rng() % 50);
        const std::uint64_t spread = round % 2 ? 5 : 1;
        const poly a = staircase(60 + rng() % 90, start, spread), b = staircase(60 + rng() % 90, 0, spread);
        const poly got = otimes(a, b);
        ASSERT_TRUE(canonical(got));
        const reference::Val lo = -1000, hi = std::int64_t{a.last().g} + b.last().g + 10;
        const reference::Dater want =
            reference::otimes(test::sample(as_series(a), lo, hi), test::sample(as_series(b), lo, hi));
        ASSERT_EQ(reference::diff(test::sample(as_series(got), lo, hi), want, lo, hi), "");
    }
}

// Products of staircases made of runs, each a block repeated under one step ρ, as the
// transients of powers are: a row that repeats the one a step before it is raised only
// where the other operand does not repeat under that step, so each regime change, each
// broken repetition and each end of the other operand must still be raised.
TEST(PolyOps, ProductsOfRepeatedRunsMatchTheReference) {
    std::mt19937_64 rng(2027);
    const auto runs = [&](std::int32_t g, std::int32_t d, int regimes, bool broken) {
        mono v;
        for (int r = 0; r < regimes; ++r) {
            const std::int32_t c = 1 + static_cast<std::int32_t>(rng() % 4);  // block size
            mono block;
            std::int32_t bg = 0, bd = 0;
            for (std::int32_t i = 0; i < c; ++i) {
                block.emplace_back(bg, bd);
                bg += 1 + static_cast<std::int32_t>(rng() % 2);
                bd += 1 + static_cast<std::int32_t>(rng() % 4);
            }
            const gd rho(bg, bd + static_cast<std::int32_t>(rng() % 3));  // past the block
            const int repeats = 60 + static_cast<int>(rng() % 80);
            for (int k = 0; k < repeats; ++k)
                for (const gd& m : block) {
                    const std::int32_t mg = g + k * rho.g + m.g;
                    std::int32_t md = d + k * rho.d + m.d;
                    if (broken && rng() % 23 == 0) --md;  // this repetition broken
                    if (!v.empty() && (mg <= v.back().g || md <= v.back().d)) continue;
                    v.emplace_back(mg, md);
                }
            g = v.back().g + 1, d = v.back().d + static_cast<std::int32_t>(rng() % 5);
        }
        return make(v, poly::canonical);
    };
    const auto as_series = [](const poly& p) { return series(poly(), p, gd(0, 0)); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const poly a = runs(static_cast<std::int32_t>(rng() % 20) - 10, 0, 1 + round % 4, round % 3 == 1);
        const poly b = round % 5 == 4 ? a : runs(0, static_cast<std::int32_t>(rng() % 9), 1 + (round / 4) % 3, round % 3 == 2);
        const poly got = otimes(a, b);
        ASSERT_TRUE(canonical(got));
        const reference::Val lo = -100, hi = std::int64_t{a.last().g} + b.last().g + 10;
        const reference::Dater want =
            reference::otimes(test::sample(as_series(a), lo, hi), test::sample(as_series(b), lo, hi));
        ASSERT_EQ(reference::diff(test::sample(as_series(got), lo, hi), want, lo, hi), "")
            << a.size() << " x " << b.size() << " monomials";
    }
}

// ---------------------------------------------------------------- failing storage

namespace {

struct Expect {
    std::string label;  // the failure's site ("" for none)
    std::int32_t code;
};

// Fails the k-th storage request of op for k = 0, 1, ... in turn; each must end in the
// listed site and code, with nothing printed, and the request after the list must succeed.
void walk_requests(const std::function<void()>& op, const std::vector<Expect>& want) {
    for (std::size_t k = 0;; ++k) {
        SCOPED_TRACE("request " + std::to_string(k));
        nothrow_countdown = static_cast<long>(k);
        ::testing::internal::CaptureStdout();
        const std::optional<mem_limite> failure = test::caught<mem_limite>(op);
        nothrow_countdown = -1;
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (!failure) {
            EXPECT_EQ(k, want.size());
            return;
        }
        ASSERT_LT(k, want.size()) << "unexpected failure, code " << failure->code;
        EXPECT_EQ(failure->code, want[k].code);
        EXPECT_EQ(out, "");
        EXPECT_EQ(failure->site() ? std::string(failure->site()) : std::string(), want[k].label);
    }
}

}  // namespace

TEST(PolyStorageFailure, EveryRequestReportsItsCode) {
    const poly a = make({{1, 1}, {2, 4}, {3, 6}});
    const poly b = make({{0, 2}, {2, 3}, {5, 8}});
    const poly c = make({{4, 9}});
    const std::string o2 = "poly::oplus(const poly &, poly &)";
    const std::string o3 = "poly::oplus(const poly &,const poly &,const poly &)";
    const std::string o4 = "poly::oplus(const poly &,const poly &,const poly &,const poly &)";
    const std::string t = "poly::otimes(const poly &,const poly &) - ";
    const std::string i = "poly::inf(const poly &,const poly &)";
    const std::string f = "poly::frac(const poly &,const gd &)";

    // Up to two monomials live inline: the zero, a monomial and their copies ask for
    // nothing. A result of more monomials asks once, through assign (code 1).
    const poly pair = make({{1, 1}, {2, 4}});
    walk_requests([] { poly p; }, {});
    walk_requests([] { poly p(gd(1, 1)); }, {});
    walk_requests([&] { poly p(pair); }, {});
    walk_requests([&] { poly p(a); }, {{"", 1}});
    walk_requests([&] { (void)oplus(a, b); }, {{o2, 6}, {"", 1}});
    walk_requests([&] { (void)oplus(a, b, c); }, {{o3, 7}, {"", 7}, {"", 1}});
    walk_requests([&] { (void)oplus(a, b, c, a); }, {{o4, 7}, {o4, 7}, {o4, 7}, {"", 1}});
    // Three rows: tables, row 0, row 1, their merge, row 2, the last merge, result.
    walk_requests([&] { (void)otimes(a, b); },
                  {{t + "2", 9}, {t + "3", 9}, {t + "4", 9}, {t + "5", 9}, {t + "5", 9},
                   {t + "6", 9}, {t + "5", 9}, {t + "7", 9}, {"", 1}});
    // Two staircases: one merge buffer, then the result.
    walk_requests([&] { (void)inf(a, b); }, {{i, 9}, {"", 1}});
    walk_requests([&] { (void)frac(a, gd(1, 1)); }, {{f, 9}, {"", 1}});
    walk_requests([&] { (void)prcaus(a); }, {{"poly::add(const gd &)", 5}, {"", 1}});

    walk_requests(
        [] {
            poly x;
            // The third leaves the inline slots, the 65th grows the one block.
            for (std::int32_t k = 0; k <= 64; ++k) x.add(gd(k, k));
        },
        {{"poly::add(const gd &)", 5}, {"poly::add(const gd &)", 5}});
    // The zero, the unit and a one-monomial series and their copies ask for nothing.
    walk_requests([] { series s; }, {});
    walk_requests([] { series s(gd::unit()); }, {});
    walk_requests([] { const series s(gd(2, 3)); series t(s); t = s; }, {});
    // A polynomial whose move out of the inline slots fails keeps its monomials.
    const mono three = items(a);
    for (const bool by_add : {false, true}) {
        poly keep = pair;
        nothrow_countdown = 0;
        ::testing::internal::CaptureStdout();
        const auto failure = test::caught<mem_limite>([&] {
            if (by_add) keep.add(three[0]);
            else keep.assign(3, three.data(), poly::canonical);
        });
        nothrow_countdown = -1;
        (void)::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, static_cast<std::int32_t>(by_add ? memory_code::poly_add : memory_code::poly_assign));
        EXPECT_EQ(items(keep), items(pair));
    }
    // A product large enough for the table over its span: the table or the array of its
    // corners refused, the row merge gives the same value.
    mono steep, flat;
    for (std::int32_t k = 0; k < 100; ++k) steep.emplace_back(k, 1000 * k), flat.emplace_back(k, k);
    const poly s = make(steep, poly::canonical), l = make(flat, poly::canonical);
    const poly want = otimes(s, l);
    for (long k : {0L, 1L}) {
        nothrow_countdown = k;
        const poly got = otimes(s, l);
        nothrow_countdown = -1;
        EXPECT_EQ(items(got), items(want)) << "request " << k << " refused";
    }
    // The operands are untouched by every failure.
    EXPECT_EQ(items(a), (mono{{1, 1}, {2, 4}, {3, 6}}));
    EXPECT_EQ(items(b), (mono{{0, 2}, {2, 3}, {5, 8}}));
}

// ---------------------------------------------------------------- independent model

// Sets of monomials and their daters on a small window (reference/poly_model.h); engine
// values enter it through test::to_reference.
namespace model = reference::poly_model;

namespace {

struct generator {
    std::mt19937 rng{20261220};

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Any monomial the model reads unambiguously: everything but γ^−∞ with a finite δ.
    gd any_monomial() {
        const int kind = pick(0, 99);
        const std::int32_t g = pick(-6, 6), d = pick(-6, 6);
        if (kind < 12) return gd(g, plus_inf);
        if (kind < 16) return gd(g, minus_inf);
        if (kind < 19) return gd(plus_inf, d);
        if (kind < 22) return eps;
        if (kind < 24) return top;
        if (kind < 26) return gd(minus_inf, minus_inf);
        return gd(g, d);
    }
    // A monomial of a canonical form: finite, finite with δ +∞, ε or ⊤.
    gd divisor() {
        const int kind = pick(0, 99);
        const std::int32_t g = pick(-6, 6), d = pick(-6, 6);
        if (kind < 12) return gd(g, plus_inf);
        if (kind < 16) return eps;
        if (kind < 19) return top;
        return gd(g, d);
    }
    // Already a staircase, often ending with δ +∞: long canonical forms, which random
    // points rarely give.
    mono chain() {
        mono v;
        std::int32_t g = pick(-6, 0), d = pick(-6, 0);
        for (int n = pick(1, 6); n > 0; --n) {
            v.emplace_back(g, d);
            g += pick(1, 2);
            d += pick(1, 3);
        }
        if (pick(0, 9) < 4) v.back().d = plus_inf;
        std::shuffle(v.begin(), v.end(), rng);
        return v;
    }
    mono raw() {
        mono v(static_cast<std::size_t>(pick(1, 8)));
        for (gd& x : v) x = any_monomial();
        return v;
    }
};

::testing::AssertionResult same_value(const poly& got, const model::Fn& want) {
    const model::Fn have = model::value(test::to_reference(got));
    if (have == want) return ::testing::AssertionSuccess();
    auto fail = ::testing::AssertionFailure() << "engine " << ::testing::PrintToString(items(got)) << "\n";
    for (std::size_t i = 0; i < want.size(); ++i)
        if (have[i] != want[i])
            return fail << "differs at k = " << static_cast<reference::Val>(i) - model::W << ": " << have[i]
                        << " instead of " << want[i];
    return fail;
}

}  // namespace

// Residuation by a polynomial merges each shift of the dividend without forming it: a
// difference leaving the range anywhere in the dividend (its extreme events and dates
// decide, and a last date +∞ is no difference) is still an error, wherever it lies.
TEST(PolyOps, MergedShiftsStillReportOverflow) {
    const struct {
        const char* name;
        mono p, q;
        bool throws;
    } cases[] = {
        {"last event", {{0, 0}, {5, 5}, {2147483000, 9}}, {{-1000, 0}, {0, 1}}, true},
        {"first event", {{-2147483000, 0}, {5, 5}}, {{0, 0}, {1000, 1}}, true},
        {"first date", {{0, -2147483000}, {5, 7}}, {{0, 0}, {1, 1000}}, true},
        {"last finite date", {{0, 0}, {5, 2147483000}, {6, plus_inf}}, {{-1, -1000}, {0, 0}}, true},
        {"middle of the range", {{0, 0}, {5, 2147483000}, {6, plus_inf}}, {{-1, -600}, {0, 0}}, false},
        {"last date +oo", {{0, 0}, {6, plus_inf}}, {{0, 0}, {-3, -2147483000}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const poly p = make(c.p), q = make(c.q);
        if (c.throws) {
            EXPECT_ENGINE_ERROR(frac(p, q), taille_incorrecte, size_code::exponent_range);
            continue;
        }
        const poly r = frac(p, q);
        EXPECT_TRUE(canonical(r));
        EXPECT_TRUE(same_value(r, model::residual(test::to_reference(c.p), test::to_reference(c.q))));
    }
}

TEST(PolyModel, RandomOperationsAgreeWithTheModel) {
    generator gen;
    for (int round = 0; round < 5000; ++round) {
        const bool chains = round % 2 == 1;
        const mono ra = chains ? gen.chain() : gen.raw(), rb = chains ? gen.chain() : gen.raw();
        const mono rc = gen.raw(), rd = gen.raw();
        SCOPED_TRACE("a " + ::testing::PrintToString(ra) + "\nb " + ::testing::PrintToString(rb) + "\nc " +
                     ::testing::PrintToString(rc) + "\nd " + ::testing::PrintToString(rd));
        const model::Set sa = test::to_reference(ra), sb = test::to_reference(rb), sc = test::to_reference(rc), sd = test::to_reference(rd);
        const model::Fn va = model::value(sa), vb = model::value(sb), vc = model::value(sc),
                        vd = model::value(sd);
        const poly a = make(ra), b = make(rb), c = make(rc), d = make(rd);
        ASSERT_TRUE(canonical(a));
        ASSERT_TRUE(same_value(a, va));  // simplify keeps the value

        poly raw_b;  // flagged 0: products and lower bounds simplify a copy
        raw_b.assign(static_cast<std::uint32_t>(rb.size()), rb.data(), poly::raw);

        const gd m = gen.any_monomial();
        const gd q = gen.divisor();
        const model::Set sm{test::to_reference(mono{m})};

        auto check = [](const poly& r, const model::Fn& want, const char* what) {
            EXPECT_TRUE(canonical(r)) << what;
            EXPECT_TRUE(same_value(r, want)) << what;
        };
        using model::pointwise;
        check(oplus(a, b), pointwise(va, vb, true), "a + b");
        check(oplus(a, raw_b), pointwise(va, vb, true), "a + raw b");
        check(oplus(a, b, c), pointwise(pointwise(va, vb, true), vc, true), "a + b + c");
        check(oplus(a, b, c, d), pointwise(pointwise(va, vb, true), pointwise(vc, vd, true), true),
              "a + b + c + d");
        check(oplus(a, m), pointwise(va, model::value(sm), true), "a + m");
        check(oplus(m, a), pointwise(va, model::value(sm), true), "m + a");
        check(otimes(a, b), model::value(model::times(sa, sb)), "a * b");
        check(otimes(raw_b, a), model::value(model::times(sa, sb)), "raw b * a");
        check(otimes(a, m), model::value(model::times(sa, sm)), "a * m");
        check(inf(a, b), pointwise(va, vb, false), "a ^ b");
        check(inf(raw_b, c), pointwise(vb, vc, false), "raw b ^ c");
        check(prcaus(a), model::causal(va), "prcaus a");

        // Residuation: by a monomial (flagged 2, in sorting order), by a polynomial.
        const model::Fn by_q = model::residual(sa, test::to_reference(mono{q}));
        const poly rq = frac(a, q);
        EXPECT_EQ(rq.simplified(), poly::sorted);
        EXPECT_TRUE(std::is_sorted(rq.begin(), rq.end(), gd_sort_less));
        EXPECT_TRUE(same_value(rq, by_q)) << "a / q";
        poly rq_simple = rq;
        rq_simple.simplify();
        check(rq_simple, by_q, "a / q simplified");
        const model::Fn by_b = model::residual(sa, test::to_reference(b));
        const poly rb_ = frac(a, b);
        if (b.size() > 1) check(rb_, by_b, "a / b");
        EXPECT_TRUE(same_value(rb_, by_b)) << "a / b";
        const poly divisor = oplus(b, c, d);
        const model::Fn by_bcd = model::residual(sa, test::to_reference(divisor));
        if (divisor.size() > 1) check(frac(a, divisor), by_bcd, "a / (b + c + d)");
        const poly divisor2 = oplus(divisor, b);  // the same value, another representation
        if (divisor2.size() > 1) check(frac(a, divisor2), by_bcd, "a / (b + c + d + b)");

        // A residual flagged 2 as an operand of every other operation.
        check(oplus(rq, c), pointwise(by_q, vc, true), "(a / q) + c");
        check(inf(c, rq), pointwise(vc, by_q, false), "c ^ (a / q)");
        check(otimes(rq, c), model::value(model::times(test::to_reference(rq_simple), sc)), "(a / q) * c");
    }
}
