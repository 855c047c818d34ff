// The codec: blocks to matrices and back, byte for byte, and what a damaged block gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "blocks/codec.h"
#include "engine/internal/detail.h"
#include "support/engine_error.h"
#include "support/testhost.h"

using namespace quorvane;
using test::bytes;

namespace {

using elem = quorvane::test::block_element;
using mono = elem::mono;
using quorvane::test::block_of;

constexpr double oo = std::numeric_limits<double>::infinity();



// Canonical elements, one of each shape: what the reader keeps as it is.
const mono eps{oo, -oo};
const elem zero{{eps}, {eps}, 0, 0};
const elem top{{eps}, {{-oo, oo}}, 0, 0};
const elem polynomial{{{1, 2}}, {{3, 4}}, 0, 0};
const elem saturated{{{1, 2}}, {{3, oo}}, 0, oo};
const elem periodic{{{0, 0}}, {{2, 3}}, 2, 2};
const elem periodic2{{eps}, {{0, 0}, {1, 3}}, 3, 5};
const elem negative{{{-7, -9}}, {{-2, -1}, {0, 4}}, 5, 6};

smatrix read(const std::vector<unsigned char>& b) {
    const auto v = block::view::open(b.data(), static_cast<std::int64_t>(b.size()));
    if (!v) throw std::invalid_argument("test block is not valid");
    return codec::read(*v);
}

std::vector<unsigned char> written(const smatrix& m) {
    char* out = nullptr;
    const std::int32_t size = smatrix_to_block(m, &out);
    std::vector<unsigned char> b(reinterpret_cast<unsigned char*>(out),
                                 reinterpret_cast<unsigned char*>(out) + size);
    std::free(out);
    return b;
}

}  // namespace

TEST(Codec, CanonicalBlocksRoundTripByteForByte) {
    const std::vector<std::vector<unsigned char>> blocks = {
        block_of(1, 1, {zero}),
        block_of(2, 3, {zero, zero, zero, zero, zero, zero}),  // smatrix(2, 3)
        block_of(2, 4, {zero, top, polynomial, saturated, periodic, periodic2, negative, zero}),
        block_of(4, 1, {periodic2, saturated, top, polynomial}),
    };
    for (const auto& b : blocks) {
        const smatrix m = read(b);
        EXPECT_EQ(written(m), b);
        // The lengthless form reads the same matrix.
        EXPECT_EQ(written(block_to_smatrix(reinterpret_cast<const char*>(b.data()))), b);
    }
    EXPECT_EQ(block_of(2, 3, std::vector<elem>(6, zero)).size(), 348u);
}

TEST(Codec, ReaderCanonizesWhatTheBlockHolds) {
    struct {
        elem in;
        elem out;
    } cases[] = {
        // p in block order (5,6), (2,3): sorted; with (5,1), (5,1) is dominated and dropped.
        {{{{5, 6}, {2, 3}}, {eps}, 0, 0}, {{{2, 3}}, {{5, 6}}, 0, 0}},
        {{{{5, 1}, {2, 3}}, {eps}, 0, 0}, {{eps}, {{2, 3}}, 0, 0}},
        // Truncation toward zero.
        {{{{2.7, -2.7}}, {{4.9, 5.2}}, 0, 0}, {{{2, -2}}, {{4, 5}}, 0, 0}},
        // A finite 2147483647.0 is +oo: the last monomial saturates.
        {{{eps}, {{1, 2147483647.0}}, 0, 0}, {{eps}, {{1, oo}}, 0, oo}},
        {{{eps}, {{1, 2147483647.5}}, 0, 0}, {{eps}, {{1, oo}}, 0, oo}},
        {{{eps}, {{-0.0, 2147483646.5}}, -0.0, 0}, {{eps}, {{0, 2147483646}}, 0, 0}},
        // No monomials at all: both polynomials are eps.
        {{{}, {}, 0, 0}, zero},
        {{{{1, 2}}, {}, 0, 0}, {{eps}, {{1, 2}}, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(read(block_of(1, 1, {c.in}))), block_of(1, 1, {c.out}));
    }
    // A polynomial of many monomials given in reverse, each one dominated by the next
    // except the last: the reader folds them in runs and still keeps exactly one.
    elem many{{}, {eps}, 0, 0};
    for (int k = 20000; k > 0; --k) many.p.push_back({static_cast<double>(k), 0.0});
    many.p.push_back({0, 5});
    EXPECT_EQ(written(read(block_of(1, 1, {many}))), block_of(1, 1, {{{eps}, {{0, 5}}, 0, 0}}));
    // And one whose monomials all survive.
    elem chain{{}, {eps}, 0, 0};
    elem chain_out{{}, {}, 0, 0};
    for (int k = 9999; k >= 0; --k) chain.p.push_back({static_cast<double>(k), 2.0 * k});
    for (int k = 0; k < 9999; ++k) chain_out.p.push_back({static_cast<double>(k), 2.0 * k});
    chain_out.q.push_back({9999, 2 * 9999});
    EXPECT_EQ(written(read(block_of(1, 1, {chain}))), block_of(1, 1, {chain_out}));
}

TEST(Codec, ACountOfZeroIsEpsNotTheElementBefore) {
    const auto b = block_of(1, 3, {periodic, {{}, {}, 0, 0}, {{}, {{1, 1}}, 0, 0}});
    EXPECT_EQ(written(read(b)), block_of(1, 3, {periodic, zero, {{eps}, {{1, 1}}, 0, 0}}));
}

TEST(Codec, NegativePeriodThrowsCodeZero) {
    for (const elem& bad : {elem{{{1, 1}}, {{2, 2}}, -1, 2}, elem{{{1, 1}}, {{2, 2}}, 2, -1}}) {
        const auto b = block_of(1, 2, {zero, bad});
        EXPECT_ENGINE_ERROR(read(b), taille_incorrecte, size_code::negative_period);
    }
}

TEST(Codec, LengthlessReaderRefusesDamagedBlocks) {
    const auto good = block_of(1, 1, {polynomial});
    auto with = [&](std::size_t at, double v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 8);
        return b;
    };
    auto with_i32 = [&](std::size_t at, std::int32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const std::vector<unsigned char> bad[] = {
        with_i32(0, 259),                 // tag
        with_i32(4, -1),                  // rows
        with_i32(12, -3),                 // np
        with(20, std::nan("")),           // a NaN exponent
        with(28, 4294967296.0),           // outside int32
        with(28, -2147483649.5),
        // rows x cols whose count table alone passes int32.
        bytes().i32(258).i32(65536).i32(65536).get(),
    };
    for (const auto& b : bad)
        EXPECT_THROW(block_to_smatrix(reinterpret_cast<const char*>(b.data())),
                     std::invalid_argument);
    EXPECT_THROW(block_to_smatrix(nullptr), std::invalid_argument);
}

TEST(Codec, WriterRefusesShapesBeyondABlockWithoutWalkingThem) {
    struct none final : codec::cells {
        const series* at(std::int32_t, std::int32_t) const override { return nullptr; }
    };
    // 56 n + 12 fits int32 up to n = 38347922; beyond, nothing is allocated or visited.
    EXPECT_THROW(codec::write(38347923, 1, none()), std::length_error);
    EXPECT_THROW(codec::write(INT32_MAX, INT32_MAX, none()), std::length_error);
    // Cells all default: exactly the smatrix entry's block.
    const auto b = codec::write(2, 3, none());
    EXPECT_EQ(std::vector<unsigned char>(b.bytes.get(), b.bytes.get() + b.size),
              block_of(2, 3, std::vector<elem>(6, zero)));
    // A non-positive dimension writes the empty matrix.
    const auto e = codec::write(0, 7, none());
    EXPECT_EQ(std::vector<unsigned char>(e.bytes.get(), e.bytes.get() + e.size),
              bytes().i32(258).i32(0).i32(0).get());
}

TEST(Codec, EmptyMatrixRoundTrips) {
    const auto b = bytes().i32(258).i32(0).i32(3).get();
    const smatrix m = read(b);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(written(m), bytes().i32(258).i32(0).i32(0).get());
}

TEST(Codec, WriterKeepsElementsAsTheyStand) {
    // Default series are the zero series.
    smatrix m(1, 2);
    EXPECT_EQ(written(m), block_of(1, 2, {zero, zero}));
}

namespace {

// Test-only value model of one element as the block holds it: the dater
// D(k) = max{d : γ^g δ^d in p ⊕ q ⊗ r*, g ≤ k}, with the exponents truncated toward zero
// and ±infinity for the sentinels; on γ +∞ wins, on δ −∞ wins.
constexpr double top_date = 1e300, no_date = -1e300;

double date_of(mono m, double nu, double tau, double k) {
    const double g = std::trunc(m.g), d = std::trunc(m.d);
    if (g == oo || d == -oo || g > k) return no_date;
    // Number of periods that fit before k: n with g + n·ν <= k.
    double n;
    if (nu == oo) n = 0;
    else if (nu == 0) n = oo;
    else n = std::floor((k - g) / nu);
    if (d == oo) return top_date;
    if (n == 0 || tau == 0) return d;
    if (tau == oo || n == oo) return top_date;
    return d + n * tau;
}

double dater(const elem& e, double k) {
    double v = no_date;
    for (const mono& m : e.p) v = std::max(v, date_of(m, oo, 0, k));  // p: no repetition
    for (const mono& m : e.q) v = std::max(v, date_of(m, std::trunc(e.nu), std::trunc(e.tau), k));
    return v;
}

elem as_elem(const series& s) {
    auto conv = [](const gd& m) { return mono{block::exponent_to_double(m.g), block::exponent_to_double(m.d)}; };
    elem e{{}, {}, block::exponent_to_double(s.r().g), block::exponent_to_double(s.r().d)};
    for (const gd& m : s.p()) e.p.push_back(conv(m));
    for (const gd& m : s.q()) e.q.push_back(conv(m));
    return e;
}

}  // namespace

// Random blocks, unsorted, with dominated monomials, infinities, fractions, empty
// polynomials, zero and infinite period exponents, and now and then a polynomial long
// enough to be folded in several runs: the matrix read keeps every element's value, every
// element is canonical, and writing then reading again changes nothing.
TEST(Codec, ReaderKeepsEveryValue) {
    std::mt19937 rng(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto exponent = [&](int lo, int hi) {
        const double x = pick(lo, hi);
        return pick(0, 9) == 0 ? x + (x < 0 ? -0.5 : 0.5) : x;
    };
    auto monomial = [&]() -> mono {
        switch (pick(0, 19)) {
        case 0: return eps;
        case 1: return {-oo, oo};
        case 2: return {exponent(-15, 30), oo};
        case 3: return {oo, exponent(-15, 40)};
        case 4: return {exponent(-15, 30), -oo};
        default: return {exponent(-15, 30), exponent(-15, 40)};
        }
    };
    auto period = [&](int hi) -> double {
        const int x = pick(0, hi + 2);
        return x == hi + 2 ? oo : x > hi ? 0 : x;
    };
    int elements = 0, long_ones = 0;
    for (int round = 0; round < 300; ++round) {
        const std::int32_t rows = pick(1, 3), cols = pick(1, 3);
        std::vector<elem> es;
        for (int k = 0; k < rows * cols; ++k) {
            elem e{{}, {}, period(6), period(8)};
            const bool long_one = pick(0, 99) == 0;
            long_ones += long_one;
            const int np = long_one ? 9000 : pick(0, 5), nq = pick(0, 5);
            // A long one is a noisy chain over a wide range: many monomials survive.
            for (int m = 0; m < np; ++m) {
                if (!long_one) {
                    e.p.push_back(monomial());
                    continue;
                }
                const int g = pick(-3000, 3000);
                e.p.push_back({static_cast<double>(g), 2.0 * g + pick(0, 3)});
            }
            for (int m = 0; m < nq; ++m) e.q.push_back(monomial());
            es.push_back(e);
        }
        const auto b = block_of(rows, cols, es);
        const smatrix m = read(b);
        ASSERT_EQ(m.rows(), rows);
        ASSERT_EQ(m.cols(), cols);
        for (std::int32_t i = 0; i < rows; ++i)
            for (std::int32_t j = 0; j < cols; ++j) {
                const series& s = m(i, j);
                const elem& raw = es[static_cast<std::size_t>(i * cols + j)];
                EXPECT_TRUE(s.has_canonical_shape());
                const elem got = as_elem(s);
                const bool wide = raw.p.size() > 100;
                for (double k = wide ? -3010 : -40; k <= (wide ? 3010 : 150); k += wide ? 5 : 1)
                    ASSERT_EQ(dater(got, k), dater(raw, k))
                        << "round " << round << " element (" << i << ", " << j << ") event " << k;
                ++elements;
            }
        const auto once = written(m);
        EXPECT_EQ(written(read(once)), once) << "round " << round;
    }
    EXPECT_GT(long_ones, 0);
    EXPECT_GT(elements, 1000);
}

namespace {

// The element of a record as a full rebuild gives it: every monomial folded in raw and the
// series canonized, whatever shape the record claims.
series rebuilt(const elem& e) {
    const auto load = [](const std::vector<mono>& ms) {
        poly x;
        if (ms.empty()) return x;
        std::vector<gd> run;
        for (const mono& m : ms)
            run.emplace_back(block::exponent_from_double(m.g), block::exponent_from_double(m.d));
        x.init(static_cast<std::uint32_t>(run.size()), run.data(), poly::raw);
        return x;
    };
    series s;
    s.init(load(e.p), load(e.q),
           gd(block::exponent_from_double(e.nu), block::exponent_from_double(e.tau)));
    return s;
}

// What the writer would store, bit for bit.
bool in_written_form(double v) {
    const double w = block::exponent_to_double(block::exponent_from_double(v));
    return std::memcmp(&v, &w, sizeof v) == 0;
}

// as_written by its definition, through the engine's own shape check.
bool written_by_definition(const elem& e) {
    if (e.p.empty() || e.q.empty()) return false;
    std::vector<gd> p, q;
    for (const auto* part : {&e.p, &e.q})
        for (const mono& m : *part) {
            if (!in_written_form(m.g) || !in_written_form(m.d)) return false;
            (part == &e.p ? p : q)
                .emplace_back(block::exponent_from_double(m.g), block::exponent_from_double(m.d));
        }
    if (!in_written_form(e.nu) || !in_written_form(e.tau)) return false;
    poly P, Q;
    P.assign(static_cast<std::uint32_t>(p.size()), p.data(), poly::raw);
    Q.assign(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    series s;
    return quorvane::detail::take_if_canonical(P, Q, gd(block::exponent_from_double(e.nu), block::exponent_from_double(e.tau)),
                                     s);
}

// Records near the canonical shapes: canonical elements as the writer stores them, and
// each one changed in one place (an exponent moved by one, two monomials swapped, a
// period doubled or halved, a value off the writer's form).
std::vector<elem> near_canonical(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<elem> out;
    const auto value_of = [](const series& s) { return as_elem(s); };
    for (int round = 0; round < 400; ++round) {
        elem raw{{}, {}, static_cast<double>(pick(0, 6)), static_cast<double>(pick(0, 8))};
        if (pick(0, 9) == 0) raw.tau = oo;
        for (int m = pick(0, 4); m > 0; --m)
            raw.p.push_back({static_cast<double>(pick(-10, 20)), static_cast<double>(pick(-10, 30))});
        for (int m = pick(1, 6); m > 0; --m)
            raw.q.push_back({static_cast<double>(pick(-10, 20)), pick(0, 15) ? pick(-10, 30) : oo});
        const elem canonical = value_of(rebuilt(raw));
        out.push_back(canonical);
        for (int change = 0; change < 6; ++change) {
            elem e = canonical;
            auto& part = pick(0, 1) || e.p.size() < 2 ? e.q : e.p;
            mono& m = part[static_cast<std::size_t>(pick(0, static_cast<int>(part.size()) - 1))];
            switch (pick(0, 9)) {
            case 0: m.g += pick(0, 1) ? 1 : -1; break;
            case 1: m.d += pick(0, 1) ? 1 : -1; break;
            case 2:
                if (part.size() > 1) std::swap(part[0], part[1]);
                break;
            case 3:
                // The pattern over two periods: the same value with a period that is not
                // the least one.
                if (e.nu >= 1 && e.tau >= 1 && e.tau != oo) {
                    const std::size_t n = e.q.size();
                    for (std::size_t i = 0; i < n; ++i) e.q.push_back({e.q[i].g + e.nu, e.q[i].d + e.tau});
                    e.nu *= 2;
                    e.tau *= 2;
                }
                break;
            case 4:
                if (std::fmod(e.nu, 2) == 0 && std::fmod(e.tau, 2) == 0) { e.nu /= 2; e.tau /= 2; }
                break;
            case 5: m.g = m.g == 0 ? -0.0 : m.g + 0.5; break;
            case 6: m.d = m.d > 0 ? 2147483647.0 : -2147483647.0; break;
            case 7: part.push_back(part.back()); break;
            case 8: e.p.clear(); break;  // a count of 0
            default: e.tau = e.tau == oo ? 0 : oo; break;
            }
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace

TEST(Codec, RecordsAreTakenAsTheyAreOnlyWhenCanonical) {
    std::mt19937 rng(20261221);
    const std::vector<elem> cases = near_canonical(rng);
    int copied = 0, rebuilt_ones = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const elem& e = cases[k];
        const auto b = block_of(1, 1, {e});
        const auto v = block::view::open(b.data(), static_cast<std::int64_t>(b.size()));
        if (!v) continue;  // a change that leaves the 32-bit range
        const block::record rec = codec::record_at(*v, 0);
        const bool as_written = codec::as_written(rec);
        EXPECT_EQ(as_written, written_by_definition(e)) << "case " << k;
        (as_written ? copied : rebuilt_ones) += 1;

        // Taken as it is or rebuilt, the element is the one a full rebuild gives, field for
        // field, and the writer stores an as-written record unchanged.
        const series got = codec::element(rec);
        const series want = rebuilt(e);
        EXPECT_TRUE(got.has_canonical_shape()) << "case " << k;
        EXPECT_TRUE(got == want) << "case " << k << ": " << got << " instead of " << want;
        smatrix one(1, 1);
        one(0, 0) = got;
        if (as_written) {
            EXPECT_EQ(written(one), b) << "case " << k;
        }
    }
    EXPECT_GT(copied, 300);
    EXPECT_GT(rebuilt_ones, 300);
}

TEST(Codec, RecordAtWalksTheCountTable) {
    const std::vector<elem> es = {periodic2, zero, negative, saturated, {{}, {}, 0, 0}, periodic};
    const auto b = block_of(2, 3, es);
    const auto v = block::view::open(b.data(), static_cast<std::int64_t>(b.size()));
    ASSERT_TRUE(v);
    const smatrix m = codec::read(*v);
    std::int64_t k = 0;
    for (const block::record want : v->records()) {
        const block::record got = codec::record_at(*v, k);
        EXPECT_EQ(got.values(), want.values()) << k;
        EXPECT_EQ(got.np(), want.np()) << k;
        EXPECT_TRUE(codec::element(got) == m(static_cast<std::int32_t>(k / 3), static_cast<std::int32_t>(k % 3)))
            << k;
        ++k;
    }
}
