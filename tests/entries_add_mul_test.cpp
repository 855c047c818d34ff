// a + b and a * b through the test host: shape errors, results byte for byte, engine
// errors reported as error 999, damaged blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "support/testhost.h"

namespace {

using namespace quorvane;
using bytes_t = std::vector<unsigned char>;
// Passed to host.call to pick the operation, so one loop can run sums and products alike.
constexpr std::int32_t fin_add = 4, fin_mul = 8;

// Copies the bytes out while the owned block is still alive; the returned vector does not depend
// on it.
bytes_t block_of(const smatrix& m) {
    const block::owned o = codec::write(m);
    return bytes_t(o.bytes.get(), o.bytes.get() + o.size);
}

// A rows x cols matrix whose element (i, j) is ε ⊕ γ^i δ^(j + k) ⊗ (γ^1 δ^(k + 1))*.
smatrix sample(std::int32_t rows, std::int32_t cols, std::int32_t k) {
    // k shifts the dates and sets the period, so operands built with different k differ. In
    // sample(2, 2, 3), element (1, 0) has q = γ^1 δ^3 and period γ^1 δ^4.
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j).init(gd(), gd(i, j + k), gd(1, k + 1));
    return m;
}

// Resets the host before loading arguments 1 and 2, so that output, errors and result of an
// earlier case cannot be taken for this one's. The reference returned is to the host itself: read
// it before the next run.
test::host& run(std::int32_t fin, const bytes_t& a, const bytes_t& b) {
    auto& host = test::host::get();
    host.reset();
    host.arg_block(1, a);
    host.arg_block(2, b);
    host.call(fin);
    return host;
}

TEST(EntriesAddMul, ResultsAreTheMatrixOperations) {
    struct ok_case {
        const char* what;
        std::int32_t fin;
        smatrix a, b, want;
    };
    const smatrix A22 = sample(2, 2, 0), B22 = sample(2, 2, 3);
    const smatrix A23 = sample(2, 3, 1), B31 = sample(3, 1, 2);
    const std::vector<ok_case> cases = {
        {"a + b", fin_add, A22, B22, oplus(A22, B22)},
        {"a * b, 2 x 3 by 3 x 1", fin_mul, A23, B31, otimes(A23, B31)},
        {"a * b, square", fin_mul, A22, B22, otimes(A22, B22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& host = run(c.fin, block_of(c.a), block_of(c.b));
        EXPECT_EQ(host.printed(), "");
        EXPECT_TRUE(host.errors().empty());
        // The result takes the position after the two arguments; the refused calls below expect 0
        // here instead.
        EXPECT_EQ(host.result_pos(), 3);
        EXPECT_EQ(host.result_bytes(), block_of(c.want));
    }
    // The expected blocks come from otimes itself, so a wrong shape there would match on both
    // sides. The shape is therefore pinned separately: 2 x 3 by 3 x 1 gives 2 x 1.
    EXPECT_EQ(otimes(A23, B31).rows(), 2);
    EXPECT_EQ(otimes(A23, B31).cols(), 1);
}

TEST(EntriesAddMul, InconsistentShapes) {
    struct bad_case {
        const char* what;
        std::int32_t fin;
        smatrix a, b;
        const char* message;
    };
    // The sums disagree in one dimension at a time, first columns, then rows. The product fails on
    // its inner dimension, 3 against 2.
    const std::vector<bad_case> cases = {
        {"sum, 2 x 2 and 2 x 3", fin_add, sample(2, 2, 0), sample(2, 3, 0), "inconsistent addition"},
        {"sum, 2 x 2 and 3 x 2", fin_add, sample(2, 2, 0), sample(3, 2, 0), "inconsistent addition"},
        {"product, 2 x 3 by 2 x 1", fin_mul, sample(2, 3, 0), sample(2, 1, 0),
         "inconsistent multiplication"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& host = run(c.fin, block_of(c.a), block_of(c.b));
        EXPECT_EQ(host.printed(), c.message);
        EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
        EXPECT_EQ(host.result_pos(), 0);
    }
}

// Engine errors reach the user as error 999 with a message naming the operation.
TEST(EntriesAddMul, EngineErrorsAreReported) {
    smatrix big(1, 1), one(1, 1), wide_a(1, 1), wide_b(1, 1);
    // Multiplying adds exponents: (plus_inf - 5) + 10 goes past the largest finite date.
    big(0, 0).init(gd(), gd(0, plus_inf - 5), gd(0, 0));
    one(0, 0).init(gd(), gd(0, 10), gd(0, 0));
    // Both series have slope 1, but 1201 and 1213 share no factor, so their periods first coincide
    // at 1201 * 1213 = 1456813, which makes the product's pattern very long.
    wide_a(0, 0).init(gd(), gd(0, 0), gd(1201, 1201));
    wide_b(0, 0).init(gd(), gd(0, 0), gd(1213, 1213));
    struct error_case {
        const char* what;
        std::int32_t fin;
        smatrix a, b;
        std::string prefix;
    };
    const std::vector<error_case> cases = {
        {"exponent range", fin_mul, big, one, "multiplication : "},
        {"polynomial limit", fin_mul, wide_a, wide_b, "multiplication : series product: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& host = run(c.fin, block_of(c.a), block_of(c.b));
        // rfind from position 0 is a starts-with test; the wording after the prefix is left free.
        EXPECT_EQ(host.printed().rfind(c.prefix, 0), 0u) << host.printed();
        EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
        EXPECT_EQ(host.result_pos(), 0);
    }
}

TEST(EntriesAddMul, DamagedBlocksAreRefused) {
    const bytes_t good = block_of(sample(1, 1, 0));
    bytes_t truncated = good;
    // Cuts one 8-byte exponent off the end while the header and counts still describe the full
    // element. The first argument stays valid, so the message must name argument 2.
    truncated.resize(good.size() - 8);
    auto& host = run(fin_add, good, truncated);
    EXPECT_EQ(host.printed().rfind("addition : argument 2 is not a valid matrix (", 0), 0u)
        << host.printed();
    EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
    EXPECT_EQ(host.result_pos(), 0);
}

}  // namespace
