// stargd(a) and prcaus(a) through the test host: checks and messages, result blocks byte
// for byte, and engine failures reported as error 999.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/testhost.h"

using quorvane::test::bytes;

namespace {

using elem = quorvane::test::block_element;
using mono = elem::mono;
using quorvane::test::block_of;

constexpr double oo = std::numeric_limits<double>::infinity();
constexpr std::int32_t fin_stargd = 11, fin_prcaus = 16;
const std::vector<std::int32_t> error_999 = {999};

using block = std::vector<unsigned char>;


const mono eps{oo, -oo};
const elem zero{{eps}, {eps}, 0, 0};
const elem unit{{eps}, {{0, 0}}, 0, 0};

class Entries : public ::testing::Test {
protected:
    quorvane::test::host& host = quorvane::test::host::get();
    void SetUp() override { host.reset(); }

    void run(std::int32_t fin, const block& a) {
        host.reset();
        host.arg_block(1, a);
        host.call(fin);
    }
    void expect_result(const block& want) { EXPECT_TRUE(host.returned(2, want)); }
    void expect_failure(const std::string& message) { EXPECT_TRUE(host.failed_with(message)); }
};

}  // namespace

TEST_F(Entries, StarResults) {
    struct Case {
        const char* name;
        block a, want;
    } cases[] = {
        // (γ^2δ^3)* = (ε; e; γ^2δ^3).
        {"1 x 1", block_of(1, 1, {{{eps}, {{2, 3}}, 0, 0}}), block_of(1, 1, {{{eps}, {{0, 0}}, 2, 3}})},
        // Only A(0, 1) = a: e on the diagonal, a above it, zero below.
        {"2 x 2 with one path", block_of(2, 2, {zero, {{eps}, {{1, 2}}, 1, 1}, zero, zero}),
         block_of(2, 2, {unit, {{eps}, {{1, 2}}, 1, 1}, zero, unit})},
        // γ^0δ^1 on a cycle 0 → 1 → 0 saturates both diagonal entries.
        {"cycle without events", block_of(2, 2, {zero, {{eps}, {{0, 1}}, 0, 0}, {{eps}, {{0, 0}}, 0, 0}, zero}),
         block_of(2, 2, {{{eps}, {{0, oo}}, 0, oo}, {{eps}, {{0, oo}}, 0, oo}, {{eps}, {{0, oo}}, 0, oo},
                         {{eps}, {{0, oo}}, 0, oo}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(fin_stargd, c.a);
        expect_result(c.want);
    }
}

TEST_F(Entries, PrcausResults) {
    run(fin_prcaus, block_of(1, 3, {{{eps}, {{-5, 0}}, 1, 1}, {{eps}, {{-oo, oo}}, 0, 0}, {{{-1, 1}}, {{0, 5}}, 1, 1}}));
    expect_result(block_of(1, 3, {{{eps}, {{0, 5}}, 1, 1}, {{eps}, {{0, oo}}, 0, oo}, {{eps}, {{0, 5}}, 1, 1}}));
}

TEST_F(Entries, Checks) {
    // The tag is tested first, without a look at the shape.
    run(fin_stargd, block_of(2, 3, {zero, zero, zero, zero, zero, zero}, 259));
    expect_failure("star : bad type: argument 1 is not a valid matrix (not a data block (wrong type tag))");
    run(fin_stargd, block_of(2, 3, {zero, zero, zero, zero, zero, zero}));
    expect_failure("star : number of rows and columns differ");
    run(fin_prcaus, block_of(1, 1, {zero}, 259));
    expect_failure("prcaus : bad type: argument 1 is not a valid matrix (not a data block (wrong type tag))");
    // A block cut short is no value of the type either.
    block cut = block_of(1, 1, {zero});
    cut.pop_back();
    run(fin_prcaus, cut);
    expect_failure("prcaus : bad type: argument 1 is not a valid matrix (truncated data block)");
    // Both take exactly one argument; the host reports a wrong count itself.
    host.reset();
    host.arg_block(1, block_of(1, 1, {zero}));
    host.arg_block(2, block_of(1, 1, {zero}));
    host.call(fin_stargd);
    EXPECT_EQ(host.printed(), "");
    EXPECT_FALSE(host.host_errors().empty());
    EXPECT_EQ(host.result_pos(), 0);
}

// The star of a series with a negative event and no rising combination has no periodic
// form: the entry reports the engine's reason instead of a value.
TEST_F(Entries, StarWithoutPeriodicFormIsReported) {
    run(fin_stargd, block_of(1, 1, {{{eps}, {{-1, -1}}, 0, 0}}));
    EXPECT_EQ(host.printed().rfind("stargd : ", 0), 0u) << host.printed();
    EXPECT_NE(host.printed().find("not an ultimately periodic series"), std::string::npos) << host.printed();
    EXPECT_EQ(host.errors(), error_999);
    EXPECT_EQ(host.result_pos(), 0);
}
