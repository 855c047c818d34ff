// a ^ b, a \ b and a / b through the test host: shape messages and error 999, the operand
// order of each residuation, and result blocks byte for byte against the engine's own
// matrix operations written by the codec.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "gateway/entries.h"
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "support/testhost.h"

using namespace quorvane;

namespace {

using bytes_t = std::vector<unsigned char>;
const std::vector<std::int32_t> error_999 = {999};

poly mono(const std::vector<gd>& ms) {
    poly P;
    P.assign(static_cast<std::uint32_t>(ms.size()), ms.data(), poly::raw);
    P.simplify();
    return P;
}

// A rows x cols matrix of distinct periodic series, some non-causal, so that a swapped
// operand order or a transposed index changes the result.
smatrix sample_matrix(std::int32_t rows, std::int32_t cols, std::int32_t seed) {
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i) {
        for (std::int32_t j = 0; j < cols; ++j) {
            const std::int32_t k = seed + 3 * i + 7 * j;
            m(i, j) = series(mono({gd(k % 5 - 2, k % 7)}), mono({gd(k % 3 + 4, k % 11 + 8)}),
                             gd(k % 2 + 1, k % 3 + 1));
        }
    }
    return m;
}

bytes_t block_of(const smatrix& m) {
    const block::owned b = codec::write(m);
    return bytes_t(b.bytes.get(), b.bytes.get() + b.size);
}

class EntriesInfFrac : public ::testing::Test {
protected:
    test::host& host = test::host::get();
    void SetUp() override { host.reset(); }

    void run(quorvane_entry entry, const char* name, const smatrix& a, const smatrix& b) {
        host.reset();
        host.arg_block(1, block_of(a));
        host.arg_block(2, block_of(b));
        host.call_entry(entry, name);
    }
};

}  // namespace

TEST_F(EntriesInfFrac, ResultsAndOperandOrder) {
    const smatrix a = sample_matrix(2, 3, 1), b = sample_matrix(2, 3, 5);
    run(intinf, "inf", a, b);
    EXPECT_TRUE(host.errors().empty()) << host.printed();
    EXPECT_EQ(host.result_pos(), 3);
    EXPECT_EQ(host.result_bytes(), block_of(inf(a, b)));

    // a \ b: the greatest X with A ⊗ X ≼ B, the left residuation of B by A; a.cols x b.cols.
    const smatrix l = sample_matrix(2, 4, 9);
    run(intlfrac, "lfrac", a, l);
    EXPECT_TRUE(host.errors().empty()) << host.printed();
    EXPECT_EQ(host.result_pos(), 3);
    const smatrix want_l = lfrac(l, a);
    EXPECT_EQ(want_l.rows(), 3);
    EXPECT_EQ(want_l.cols(), 4);
    EXPECT_EQ(host.result_bytes(), block_of(want_l));

    // a / b: the greatest X with X ⊗ B ≼ A, a.rows x b.rows.
    const smatrix r = sample_matrix(4, 3, 2);
    run(intrfrac, "rfrac", a, r);
    EXPECT_TRUE(host.errors().empty()) << host.printed();
    const smatrix want_r = rfrac(a, r);
    EXPECT_EQ(want_r.rows(), 2);
    EXPECT_EQ(want_r.cols(), 4);
    EXPECT_EQ(host.result_bytes(), block_of(want_r));
}

TEST_F(EntriesInfFrac, OneByOneHoldsTheSeriesResiduation) {
    const smatrix a = sample_matrix(1, 1, 3), b = sample_matrix(1, 1, 8);
    run(intlfrac, "lfrac", a, b);
    smatrix want(1, 1);
    want(0, 0) = frac(b(0, 0), a(0, 0));  // b's element by a's
    EXPECT_EQ(host.result_bytes(), block_of(want));
    run(intrfrac, "rfrac", a, b);
    want(0, 0) = frac(a(0, 0), b(0, 0));  // a's element by b's
    EXPECT_EQ(host.result_bytes(), block_of(want));
}

TEST_F(EntriesInfFrac, InconsistentShapes) {
    struct {
        quorvane_entry entry;
        const char* name;
        std::int32_t ar, ac, br, bc;
        const char* message;
    } cases[] = {
        {intinf, "inf", 1, 2, 2, 1, "inf : inconsistent inf"},
        {intinf, "inf", 2, 2, 2, 3, "inf : inconsistent inf"},
        {intlfrac, "lfrac", 2, 3, 3, 4, "inconsistent left division"},
        {intrfrac, "rfrac", 2, 3, 4, 2, "inconsistent right division"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        run(c.entry, c.name, sample_matrix(c.ar, c.ac, 1), sample_matrix(c.br, c.bc, 2));
        EXPECT_TRUE(host.failed_with(c.message));
    }
}

TEST_F(EntriesInfFrac, DamagedBlockIsAnError) {
    bytes_t bad = block_of(sample_matrix(1, 1, 1));
    bad.resize(bad.size() - 8);  // truncated value area
    host.arg_block(1, bad);
    host.arg_block(2, block_of(sample_matrix(1, 1, 2)));
    host.call_entry(intinf, "inf");
    EXPECT_EQ(host.errors(), error_999);
    EXPECT_NE(host.printed().find("inf : argument 1"), std::string::npos) << host.printed();
    EXPECT_EQ(host.result_pos(), 0);
}

TEST_F(EntriesInfFrac, EngineErrorsReachTheHostAsError999) {
    // A lower bound whose transient would need about 10^9 monomials.
    smatrix a(1, 1), b(1, 1);
    a(0, 0) = series(poly(), mono({gd(0, 1000000000)}), gd(1, 1));
    b(0, 0) = series(poly(), mono({gd(0, 0)}), gd(1, 2));
    run(intinf, "inf", a, b);
    EXPECT_EQ(host.errors(), error_999);
    EXPECT_NE(host.printed().find("inf : "), std::string::npos) << host.printed();
    EXPECT_EQ(host.result_pos(), 0);
}
