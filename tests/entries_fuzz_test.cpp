// Every entry of the table on outside input it was never meant for: damaged blocks, and
// well-formed blocks whose exponents sit at and near the limits. Whatever happens, the
// call ends (the sanitizer build sees any read past a block or undefined arithmetic),
// and a result is a well-formed block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "blocks/block.h"
#include "gateway/gateway.h"
#include "support/testhost.h"

using namespace quorvane;

namespace {

constexpr double oo = INFINITY;

::testing::AssertionResult result_is_a_block(const test::host& host) {
    const auto res = host.result_bytes();
    // No bytes counts as success, because a refused call leaves no block to check. A block that
    // fails validation is the one case reported.
    if (res.empty() || block::validate_block(res.data(), static_cast<std::int64_t>(res.size())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "malformed result block";
}

}  // namespace

TEST(EntriesFuzz, DamagedBlocksAreRefusedOrReadSafely) {
    auto& host = test::host::get();
    std::mt19937_64 rng(5);
    std::vector<std::vector<unsigned char>> pool;
    // The pool starts with nine blocks produced by the table itself, from 1 x 1 to 3 x 3. Damage
    // then starts from valid data and can get past the first checks.
    for (std::int32_t r = 1; r <= 3; ++r)
        for (std::int32_t c = 1; c <= 3; ++c) {
            host.reset();
            host.arg_int(1, {r});
            host.arg_int(2, {c});
            host.call(5);
            pool.push_back(host.result_bytes());
        }
    // Adds a block with a two-monomial p, a real period, an empty p and infinite exponents.
    pool.push_back(test::block_of(1, 2, {{{{0, 1}, {2, 3}}, {{4, 6}}, 2, 3}, {{}, {{-1, oo}}, 0, oo}}));
    for (int round = 0; round < 20000; ++round) {
        host.reset();
        // All four positions are filled whatever the function takes, because the argument count is
        // drawn separately below.
        for (std::int32_t pos = 1; pos <= 4; ++pos) {
            if (rng() % 4 == 0) {
                // Values from -1 to 3, so indices and sizes include zero and a negative number.
                host.arg_int(pos, {static_cast<std::int32_t>(rng() % 5) - 1});
                continue;
            }
            auto b = pool[rng() % pool.size()];
            // Zero to three changes are applied one after the other; with zero the block stays
            // valid.
            for (int m = static_cast<int>(rng() % 4); m > 0; --m) {
                switch (rng() % 3) {
                case 0:  // one byte
                    // An earlier cut may have left no bytes, and the modulo needs a size above
                    // zero.
                    if (!b.empty()) b[rng() % b.size()] = static_cast<unsigned char>(rng());
                    break;
                case 1:  // cut or lengthened
                    // The new size runs from 0 to seven bytes more than the old one; added bytes
                    // are zero.
                    b.resize(rng() % (b.size() + 8));
                    break;
                default:  // a small integer anywhere, such as a count
                    // Four bytes must fit: the offset is at most size - 4, so a block of 4 bytes
                    // can be changed at offset 0 alone. memcpy is used because the offset need not
                    // be aligned.
                    if (b.size() >= 4) {
                        const std::int32_t v = static_cast<std::int32_t>(rng() % 7) - 2;
                        std::memcpy(b.data() + rng() % (b.size() - 3), &v, 4);
                    }
                }
            }
            host.arg_block(pos, b);
        }
        // Function and argument count are drawn independently, so many calls have the wrong count.
        // The check below therefore asks for no error, just that a block, if there is one, is
        // well-formed.
        host.call(static_cast<std::int32_t>(1 + rng() % 18), static_cast<std::int32_t>(1 + rng() % 4));
        ASSERT_TRUE(result_is_a_block(host)) << "round " << round;
    }
}

TEST(EntriesFuzz, ExponentsAtTheLimitsGiveValuesOrClearErrors) {
    auto& host = test::host::get();
    std::mt19937_64 rng(9);
    auto exponent = [&](bool period) -> double {
        switch (rng() % 6) {
        case 0: return oo;
        case 1: return period ? 0 : -oo;
        case 2: {  // anywhere in the finite range
            // The subtraction is done in 64 bits and gives -2147483647 to 2147483646. A period
            // takes the absolute value, so it can reach 2147483647.
            const double v = static_cast<double>(static_cast<std::int64_t>(rng() % 4294967294u) - 2147483647);
            return period ? std::fabs(v) : v;
        }
        case 3: {  // next to a sentinel
            // Gives 2147483642 to 2147483646, so that sums and products of exponents cross the
            // sentinel.
            const double v = 2147483646.0 - static_cast<double>(rng() % 5);
            return period || rng() % 2 ? v : -v;
        }
        default: {
            const int v = static_cast<int>(rng() % 21) - 10;
            return period ? std::abs(v) : v;
        }
        }
    };
    auto element = [&] {
        test::block_element e;
        for (int i = static_cast<int>(rng() % 3); i > 0; --i) e.p.push_back({exponent(false), exponent(false)});
        for (int i = static_cast<int>(rng() % 3); i > 0; --i) e.q.push_back({exponent(false), exponent(false)});
        e.nu = exponent(true);
        e.tau = exponent(true);
        return e;
    };
    // ^ + * / \ stargd prcaus == [,] [;] '
    const std::int32_t fins[] = {1, 4, 8, 9, 10, 11, 16, 17, 6, 7, 13};
    for (int round = 0; round < 2000; ++round) {
        host.reset();
        const std::int32_t fin = fins[rng() % std::size(fins)];
        const std::int32_t n = static_cast<std::int32_t>(1 + rng() % 2);
        std::vector<test::block_element> a, b;
        for (std::int32_t i = 0; i < n * n; ++i) {
            a.push_back(element());
            b.push_back(element());
        }
        host.arg_block(1, test::block_of(n, n, a));
        host.arg_block(2, test::block_of(n, n, b));
        // stargd (11), transposition (13) and prcaus (16) take one argument; for them the second
        // block is set but not counted.
        host.call(fin, fin == 11 || fin == 13 || fin == 16 ? 1 : 2);
        ASSERT_TRUE(result_is_a_block(host)) << "round " << round;
        // Either a result or error 999 with a message, never both, never neither.
        ASSERT_NE(host.result_pos() != 0, !host.errors().empty()) << "round " << round;
        // An error must come with printed text, so that the user learns why the call failed.
        if (!host.errors().empty()) {
            ASSERT_FALSE(host.printed().empty()) << "round " << round;
        }
    }
}
