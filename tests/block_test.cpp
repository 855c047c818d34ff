// The data block: size formula, exponent conversions, the validator and the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "blocks/block.h"
#include "support/testhost.h"

using namespace quorvane;
using test::bytes;

namespace {

constexpr double inf_d = std::numeric_limits<double>::infinity();

block::check validate(const std::vector<unsigned char>& b) {
    return block::validate_block(b.data(), static_cast<std::int64_t>(b.size()));
}

// 1 x 1 with np = 2 and nq = 1: p = g^0d^1 + g^2d^3, q = g^4d^5, period g^1d^1.
std::vector<unsigned char> two_one() {
    return bytes().i32(258).i32(1).i32(1).i32(2).i32(1).f64s({0, 2, 1, 3, 4, 5, 1, 1});
}

// A 1 x n block of n zero series: every count 1, every record (ε, ε, e).
std::vector<unsigned char> zeros_block(std::int32_t n) {
    bytes b;
    b.i32(258).i32(1).i32(n);
    for (std::int32_t k = 0; k < n; ++k) b.i32(1).i32(1);
    for (std::int32_t k = 0; k < n; ++k)
        for (const double x : {inf_d, -inf_d, inf_d, -inf_d, 0.0, 0.0}) b.f64(x);
    return b.get();
}

}  // namespace

TEST(BlockSize, FormulaAndLimits) {
    EXPECT_EQ(block::block_size(6, 12), 348);           // 2 x 3 default matrix
    EXPECT_EQ(block::block_size(1, 3), 84);             // np = 2, nq = 1
    EXPECT_EQ(block::block_size(0, 0), 12);
    EXPECT_FALSE(block::block_size(-1, 0));
    EXPECT_FALSE(block::block_size(0, -1));
    // 56 n + 12 <= INT32_MAX exactly up to n = 38347922.
    EXPECT_EQ(block::block_size(38347922, 2 * 38347922), 56 * 38347922 + 12);
    EXPECT_FALSE(block::block_size(38347923, 2 * 38347923));
    EXPECT_FALSE(block::block_size(INT64_C(1) << 40, 0));
}

TEST(BlockExponent, Conversions) {
    struct { double in; std::int32_t out; } reads[] = {
        {inf_d, 2147483647}, {-inf_d, -2147483647}, {2.7, 2}, {-2.7, -2}, {0, 0},
        {2147483647.0, 2147483647}, {-2147483647.0, -2147483647}, {-2147483648.0, INT32_MIN},
    };
    for (auto c : reads) EXPECT_EQ(block::exponent_from_double(c.in), c.out) << c.in;
    // Not exact inverses: a finite 2147483647.0 comes back as +infinity. -2147483648,
    // which no valid block holds, still has a defined reading and writing.
    EXPECT_EQ(block::exponent_to_double(block::exponent_from_double(2147483647.0)), inf_d);
    EXPECT_EQ(block::exponent_to_double(2147483647), inf_d);
    EXPECT_EQ(block::exponent_to_double(-2147483647), -inf_d);
    EXPECT_EQ(block::exponent_to_double(INT32_MIN), -2147483648.0);
    EXPECT_EQ(block::exponent_to_double(-5), -5.0);
}

TEST(BlockValidate, AcceptsWellFormedAndReadsRecordsInOrder) {
    const auto b = two_one();
    ASSERT_EQ(b.size(), 84u);
    ASSERT_TRUE(validate(b));
    auto v = block::view::open(b.data(), 84);
    ASSERT_TRUE(v);
    const block::record r = *v->records().begin();
    EXPECT_EQ(r.np(), 2);
    EXPECT_EQ(r.nq(), 1);
    EXPECT_EQ(r.p_g(1), 2);
    EXPECT_EQ(r.p_d(0), 1);
    EXPECT_EQ(r.q_g(0), 4);
    EXPECT_EQ(r.q_d(0), 5);
    EXPECT_EQ(r.nu(), 1);
    EXPECT_EQ(r.tau(), 1);
    // A 0 x 0 block is only a header.
    EXPECT_TRUE(validate(bytes().i32(258).i32(0).i32(0)));
}

TEST(BlockValidate, RejectsMalformed) {
    const auto good = two_one();
    auto with_double = [&](std::size_t at, double x) {
        auto b = good;
        std::memcpy(b.data() + 20 + 8 * at, &x, 8);
        return b;
    };
    auto with_int = [&](std::size_t at, std::int32_t x) {
        auto b = good;
        std::memcpy(b.data() + at, &x, 4);
        return b;
    };
    const std::vector<unsigned char> longer = [&] {
        auto b = good;
        b.push_back(0);
        return b;
    }();
    const std::vector<std::vector<unsigned char>> bad = {
        {},                                              // empty
        {good.begin(), good.begin() + 11},               // header cut
        {good.begin(), good.end() - 1},                  // last double cut
        longer,                                          // trailing byte
        with_int(0, 259),                                // tag
        with_int(4, -1),                                 // rows
        with_int(8, -1),                                 // cols
        with_int(12, -1),                                // np
        with_int(16, 1 << 30),                           // nq far past the end
        with_int(4, 1 << 30),                            // count table past the end
        with_double(3, std::nan("")),                    // NaN
        with_double(6, 3e9),                             // outside int32
        with_double(7, -2147483649.5),
        with_double(7, -2147483648.0),                   // beyond the sentinel -2147483647
        with_double(2, -2147483648.9),                   // truncates to -2147483648
        with_double(5, 2147483648.0),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(validate(bad[i])) << "case " << i;
    EXPECT_FALSE(block::validate_block(nullptr, 12));
    // The sentinels and what truncates to them are exponents; IEEE infinities too.
    for (const double x : {2147483647.0, 2147483647.9, -2147483647.0, -2147483647.9, inf_d, -inf_d})
        EXPECT_TRUE(validate(with_double(6, x))) << x;
}

TEST(BlockWriter, RefusesToOverrun) {
    std::vector<unsigned char> buf(84);
    block::writer w(buf.data(), 84, 1, 1);
    w.element(2, 1);
    for (double x : {0.0, 2.0, 1.0, 3.0, 4.0, 5.0, 1.0, 1.0}) w.value(x);
    EXPECT_TRUE(w.complete());
    EXPECT_EQ(buf, two_one());
    EXPECT_THROW(w.value(0), std::length_error);
    EXPECT_THROW(w.element(1, 1), std::length_error);
    EXPECT_THROW(block::writer(buf.data(), 12, 1, 1), std::length_error);
}

// The values are checked in runs: a fault is found wherever it lies, with its own reason.
TEST(BlockValidate, FindsAFaultAnywhereInALongValueArea) {
    const std::int32_t n = 300;  // 1,800 doubles
    const std::vector<unsigned char> good = zeros_block(n);
    ASSERT_TRUE(validate(good));
    const std::int64_t values = 12 + 8 * n;
    const auto bits = [](std::uint64_t u) {
        double x;
        std::memcpy(&x, &u, 8);
        return x;
    };
    struct {
        double x;
        const char* reason;
    } faults[] = {
        {std::nan(""), "NaN in data block"},
        {-std::nan(""), "NaN in data block"},
        {bits(0x7ff0000000000001ULL), "NaN in data block"},  // the high half of +infinity
        {bits(0xfff0000000000001ULL), "NaN in data block"},
        {2147483648.0, "exponent outside the 32-bit range in data block"},
        {-2147483648.0, "exponent outside the 32-bit range in data block"},
        {1e300, "exponent outside the 32-bit range in data block"},
    };
    for (const std::int64_t at : {0, 255, 256, 257, 1000, 6 * n - 1})
        for (const auto& f : faults) {
            auto bad = good;
            std::memcpy(bad.data() + values + 8 * at, &f.x, 8);
            const block::check c = block::validate_block(bad.data(), static_cast<std::int64_t>(bad.size()));
            ASSERT_FALSE(c.ok()) << at << " " << f.x;
            EXPECT_STREQ(c.reason, f.reason) << at;
        }
    // The first value at fault gives the reason.
    auto two = good;
    const double range = 3e9, nan = std::nan("");
    std::memcpy(two.data() + values + 8 * 700, &range, 8);
    std::memcpy(two.data() + values + 8 * 900, &nan, 8);
    EXPECT_STREQ(block::validate_block(two.data(), static_cast<std::int64_t>(two.size())).reason,
                 "exponent outside the 32-bit range in data block");
    for (const double x : {2147483647.9, -2147483647.9, 0.5, -0.0, 1e-300})
        for (const std::int64_t at : {3, 256, 6 * n - 2}) {
            auto ok = good;
            std::memcpy(ok.data() + values + 8 * at, &x, 8);
            EXPECT_TRUE(validate(ok)) << x << " at " << at;
        }
}

// The checked copy: every length (runs of four and a remainder), the bytes copied as they
// are, and a fault refused wherever it lies with validate_values' reason.
TEST(BlockCopyValues, CopiesAndRefusesAtEveryPosition) {
    const double nan = std::nan(""), inf_d = std::numeric_limits<double>::infinity();
    for (std::int64_t n = 0; n <= 9; ++n) {
        std::vector<double> from(static_cast<std::size_t>(n));
        for (std::int64_t k = 0; k < n; ++k)
            from[static_cast<std::size_t>(k)] = k % 3 == 0 ? -inf_d : k % 3 == 1 ? -0.0 : 2147483647.5;
        std::vector<double> to(static_cast<std::size_t>(n) + 1, 7.0);
        const auto* src = reinterpret_cast<const unsigned char*>(from.data());
        auto* dst = reinterpret_cast<unsigned char*>(to.data());
        ASSERT_TRUE(block::copy_values(dst, src, n)) << n;
        if (n > 0) {
            EXPECT_EQ(std::memcmp(to.data(), from.data(), static_cast<std::size_t>(8 * n)), 0) << n;
        }
        EXPECT_EQ(to.back(), 7.0) << "wrote past " << n;
        for (std::int64_t at = 0; at < n; ++at)
            for (const double x : {nan, -2147483648.0, 2147483648.0}) {
                auto bad = from;
                bad[static_cast<std::size_t>(at)] = x;
                const auto* b = reinterpret_cast<const unsigned char*>(bad.data());
                const block::check c = block::copy_values(dst, b, n);
                EXPECT_STREQ(c.reason, x != x ? "NaN in data block"
                                              : "exponent outside the 32-bit range in data block")
                    << n << " " << at;
                EXPECT_STREQ(block::validate_values(b, n).reason, c.reason);
            }
    }
}

// The count table is summed in runs: a bad count is found in a run as in the rest.
TEST(BlockValidate, FindsABadCountAnywhereInALongCountTable) {
    const std::int32_t n = 300;  // 600 counts: a run of 512 and a rest
    const std::vector<unsigned char> good = zeros_block(n);
    ASSERT_TRUE(validate(good));
    struct {
        std::int32_t count;
        const char* reason;
    } faults[] = {
        {-1, "negative monomial count in data block"},
        {INT32_MIN, "negative monomial count in data block"},
        {2, "truncated data block"},
        {1 << 22, "truncated data block"},
        {0, "data block longer than its contents"},
    };
    for (const std::int64_t at : {0, 255, 511, 512, 599})
        for (const auto& f : faults) {
            auto bad = good;
            std::memcpy(bad.data() + 12 + 4 * at, &f.count, 4);
            EXPECT_STREQ(block::validate_structure(bad.data(), static_cast<std::int64_t>(bad.size())).reason,
                         f.reason)
                << at << " " << f.count;
        }
}
