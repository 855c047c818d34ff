// The dispatcher, smatrix, the size report and the display, driven through the test host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <stdexcept>
#include <vector>

#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "support/testhost.h"

using quorvane::test::bytes;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// Fin values count from 1, so Fin n selects gateway::table[n - 1]: 3 is "%qvne_p", 5 is "smatrix"
// and 18 is "%c_%qvne_p".
constexpr std::int32_t fin_display = 3, fin_smatrix = 5, fin_size = 18;

// All tests share the one host object, so SetUp resets it to keep arguments, output and errors
// from leaking between tests. The helpers made and shown reset it too: call them before placing a
// test's own arguments, and read any earlier results first.
class Gateway : public ::testing::Test {
protected:
    quorvane::test::host& host = quorvane::test::host::get();
    void SetUp() override { host.reset(); }

    // The block that smatrix(rows, cols) returns.
    std::vector<unsigned char> made(std::int32_t rows, std::int32_t cols) {
        host.reset();
        host.arg_int(1, {rows});
        host.arg_int(2, {cols});
        host.call(fin_smatrix);
        return host.result_bytes();
    }
    std::string shown(const std::vector<unsigned char>& block) {
        host.reset();
        host.arg_block(1, block);
        host.call(fin_display);
        return host.printed();
    }
};

// The whole error list is compared with this, so a second error fails a test just as a missing one
// does.
const std::vector<std::int32_t> error_999 = {999};

}  // namespace

// The block is three int32 (tag 258, rows, columns), then a pair of counts for every entry, then
// the doubles of every entry. For 2 by 3 that is 12 + 6 * 8 + 6 * 48 = 348 bytes.
TEST_F(Gateway, SmatrixWritesTheDefaultBlockByteForByte) {
    host.arg_int(1, {2});
    host.arg_int(2, {3});
    host.call(fin_smatrix);
    EXPECT_EQ(host.result_pos(), 4);
    EXPECT_TRUE(host.errors().empty());
    bytes want;
    want.i32(258).i32(2).i32(3);
    // All counts come before the first double, hence two loops. Each default entry stores one
    // monomial in p and one in q.
    for (int k = 0; k < 6; ++k) want.i32(1).i32(1);
    // The first two pairs are the monomials of p and q, both (inf, -inf), which prints as eps. The
    // last pair is the period, g^0d^0.
    for (int k = 0; k < 6; ++k) want.f64s({inf, -inf, inf, -inf, 0, 0});
    EXPECT_EQ(host.result_bytes().size(), 348u);
    EXPECT_EQ(host.result_bytes(), want.get());
}

TEST_F(Gateway, SmatrixErrors) {
    // The last case sits just past the limit: 56 * 38347923 + 12 = 2147483700, while int32 ends at
    // 2147483647. One row fewer gives 2147483644, which fits. In the case before it, rows * cols
    // alone is already 2^32.
    struct {
        std::vector<std::int32_t> a;
        std::int32_t a_rows, a_cols;
        std::int32_t b;
        const char* message;
    } cases[] = {
        {{2, 3}, 1, 2, 3, "smatrix : row/column must be scalar"},
        {{}, 0, 0, 3, "smatrix : row/column must be scalar"},
        {{0}, 1, 1, 3, "smatrix : invalid row/column size"},
        {{3}, 1, 1, -1, "smatrix : invalid row/column size"},
        // 56 rows cols + 12 beyond int32: refused, never an overflowed size.
        {{65536}, 1, 1, 65536, "smatrix : invalid row/column size"},
        {{38347923}, 1, 1, 1, "smatrix : invalid row/column size"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, c.a, c.a_rows, c.a_cols);
        host.arg_int(2, {c.b});
        host.call(fin_smatrix);
        EXPECT_EQ(host.printed(), c.message);
        EXPECT_EQ(host.errors(), error_999);
        // A refused call leaves no result, so the position stays 0 instead of the 4 seen on
        // success.
        EXPECT_EQ(host.result_pos(), 0);
    }
    // A wrong argument count is the host's own error; the entry adds nothing.
    host.reset();
    host.arg_int(1, {2});
    host.call(fin_smatrix);
    EXPECT_EQ(host.host_errors().size(), 1u);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(host.printed(), "");
}

TEST_F(Gateway, SizeReport) {
    const auto b = made(2, 3);
    host.reset();
    host.arg_block(1, b);
    host.call(fin_size);
    EXPECT_EQ(host.printed(), "nb de lignes 2 nbre de colonnes 3 \r\n");
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(host.result_pos(), 0);
}

// The default monomials are stored with count 1, so they are printed as eps and not left out.
// Entries appear row by row, each on its own line ending in \r\n.
TEST_F(Gateway, DisplayOfDefaultMatrices) {
    EXPECT_EQ(shown(made(1, 1)), "[1,1] eps+(eps)[g^0d^0]*\r\n");
    const std::string line = "eps+(eps)[g^0d^0]*\r\n";
    EXPECT_EQ(shown(made(2, 2)),
              "[1,1] " + line + "[1,2] " + line + "[2,1] " + line + "[2,2] " + line);
}

// Within one polynomial all g exponents come before all d exponents: the q values 3, 5, 4, inf
// read as g^3d^4 and g^5d^+inf. With both counts 0, the plus sign and the parentheses vanish too
// and only the period is left.
TEST_F(Gateway, DisplayPrintsCountsAsStored) {
    // [1,1]: p = g^1d^2, q = g^3d^4 + g^5d^+inf, period g^2d^3;
    // [1,2]: no monomial in p or q.
    const auto b = bytes()
                       .i32(258).i32(1).i32(2).i32(1).i32(2).i32(0).i32(0)
                       .f64s({1, 2, 3, 5, 4, inf, 2, 3})
                       .f64s({1, 1});
    EXPECT_EQ(shown(b), "[1,1] g^1d^2+(g^3d^4+g^5d^+\xB0\xB0)[g^2d^3]*\r\n[1,2] [g^1d^1]*\r\n");
}

TEST_F(Gateway, MonomialPrinterTable) {
    // Some literals are split before "d" because d is a hex digit: written in one piece, the
    // escape \xB0 would swallow it. Infinite exponents of opposite sign print as a single word,
    // eps or Top.
    struct { double g, d; const char* out; } rows[] = {
        {3, 5, "g^3d^5"},
        {-2, -7, "g^-2d^-7"},
        {inf, 4, "g^+\xB0\xB0" "d^4"},
        {-inf, 4, "g^+\xB0\xB0" "d^4"},
        {-2, inf, "g^-2d^+\xB0\xB0"},
        {6, -inf, "g^6d^-\xB0\xB0"},
        {inf, -inf, "eps"},
        {-inf, inf, "Top"},
        {inf, inf, "g^+\xB0\xB0" "d^+\xB0\xB0"},
        {-inf, -inf, "g^-\xB0\xB0" "d^-\xB0\xB0"},
    };
    for (const auto& r : rows) {
        host.reset();
        aff_eps(r.g, r.d);
        EXPECT_EQ(host.printed(), r.out) << r.g << " " << r.d;
    }
}

// "Bad Type: ", then what the checker found, as every other entry names it.
TEST_F(Gateway, BadBlocksAreBadTypeWithoutReadingPastTheEnd) {
    // A 1 by 1 block has 12 header bytes and 8 count bytes, so its doubles start at offset 20: p
    // at 20 and 28, q at 36 and 44, the period at 52 and 60, 68 bytes in all. The edits below rely
    // on these offsets and use memcpy because the doubles are not aligned.
    const auto good = made(1, 1);
    auto nan_block = good;
    const double nan = std::nan("");
    std::memcpy(nan_block.data() + 20, &nan, 8);
    auto tag = good;
    tag[0] = 1;
    // -2147483648 is no infinity (those are +-2147483647) and no exponent either.
    auto beyond = good;
    const double min32 = -2147483648.0;
    std::memcpy(beyond.data() + 28, &min32, 8);
    // The last case claims 1000 monomials in p but carries only six doubles, so the counts must be
    // checked against the block's length before the exponents are read.
    const std::pair<std::vector<unsigned char>, const char*> bad[] = {
        {tag, "not a data block (wrong type tag)"},
        {beyond, "exponent outside the 32-bit range in data block"},
        // truncated: the sanitizer run sees any overread
        {{good.begin(), good.end() - 1}, "truncated data block"},
        {{good.begin(), good.begin() + 8}, "truncated data block"},
        {nan_block, "NaN in data block"},
        {bytes().i32(258).i32(1).i32(1).i32(1000).i32(1).f64s({0, 0, 0, 0, 0, 0}), "truncated data block"},
    };
    // The size report prints only rows and columns, yet it must refuse the same blocks with the
    // same words, even for a NaN deep in the data.
    for (std::int32_t fin : {fin_display, fin_size}) {
        for (const auto& [b, reason] : bad) {
            host.reset();
            host.arg_block(1, b);
            host.call(fin);
            EXPECT_EQ(host.printed(), std::string("Bad Type: ") + reason) << "fin " << fin;
            EXPECT_EQ(host.errors(), error_999);
        }
        // A numeric argument where a block is expected.
        host.reset();
        host.arg_double(1, {1.0});
        host.call(fin);
        EXPECT_EQ(host.printed(), "Bad Type: no data block");
    }
    // A period with a negative exponent, which every decoding entry refuses: the display
    // refuses it too and prints none of the value.
    for (const auto& [nu, tau] : {std::pair{-1.0, 1.0}, {1.0, -1.0}, {-inf, 0.0}, {0.0, -inf}}) {
        auto b = good;
        std::memcpy(b.data() + 52, &nu, 8);
        std::memcpy(b.data() + 60, &tau, 8);
        host.reset();
        host.arg_block(1, b);
        host.call(fin_display);
        EXPECT_EQ(host.printed(), "Bad Type: a period exponent is negative") << nu << " " << tau;
        EXPECT_EQ(host.errors(), error_999);
    }
}

TEST_F(Gateway, DispatcherClampsRhsAndRoutesByFin) {
    const auto b = made(1, 1);
    host.reset();
    host.arg_block(1, b);
    // A block is in place, but the negative Rhs must reach the entry as 0. The entry is still
    // routed to, so its name appears among the calls.
    host.call(fin_size, -1);
    EXPECT_EQ(host.rhs_seen(), 0);
    EXPECT_EQ(host.gateway_calls(), std::vector<std::string>{"%c_%qvne_p"});
    // Rhs 0 then fails the entry's own count check, reported by the host.
    EXPECT_EQ(host.host_errors().size(), 1u);

    host.reset();
    host.arg_int(1, {1});
    host.arg_int(2, {1});
    host.call(fin_smatrix);
    EXPECT_EQ(host.gateway_calls(), std::vector<std::string>{"smatrix"});
}

// Every row refuses an argument count outside its range before it reads anything, with
// the host's own message under the row's name, and adds nothing of its own.
TEST_F(Gateway, EveryRowRefusesAWrongArgumentCount) {
    // The range for Fin n is at index n - 1, in table order. A new row needs its range here at the
    // same position.
    const struct {
        std::int32_t min, max;
    } counts[] = {{2, 2}, {1, 3}, {1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
                  {2, 2}, {1, 1}, {2, 3}, {1, 1}, {3, 4}, {3, 4}, {1, 1}, {2, 2}, {1, 1},
                  {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 2}, {1, 1}, {1, 1}, {1, 1},
                  {1, 4}, {1, 1}, {2, 2}, {2, 2}, {1, 1}, {1, 1}, {3, 4},
                  {1, 1}, {1, 1}, {1, 4}, {1, 4}, {1, 1}, {1, 1}};
    // ASSERT stops the test on a size mismatch, since the loop below would otherwise index past
    // the end of counts.
    ASSERT_EQ(std::size(counts), static_cast<std::size_t>(quorvane::gateway::table_rows));
    for (std::int32_t fin = 1; fin <= quorvane::gateway::table_rows; ++fin) {
        const auto [min, max] = counts[fin - 1];
        const std::string want = std::string("77: ") + quorvane::gateway::table[fin - 1].name +
                                 ": Wrong number of input argument(s): " + std::to_string(min) +
                                 " to " + std::to_string(max) + " expected.";
        // Tries the nearest count on either side: for series, 1 to 3, that is 0 and 4. Every min
        // is at least 1; with a min of 0, min - 1 would be clamped to 0 and accepted. No arguments
        // are placed, so the refusal must rest on Rhs alone.
        for (const std::int32_t rhs : {min - 1, max + 1}) {
            host.reset();
            host.call(fin, rhs);
            EXPECT_EQ(host.host_errors(), std::vector<std::string>{want}) << "Fin " << fin << ", Rhs " << rhs;
            EXPECT_TRUE(host.errors().empty()) << "Fin " << fin;
            EXPECT_EQ(host.printed(), "") << "Fin " << fin;
            EXPECT_EQ(host.result_pos(), 0) << "Fin " << fin;
        }
    }
}

// The position of a name is its Fin, so a row inserted in the middle would renumber all later
// functions. New rows belong at the end.
TEST_F(Gateway, TableHoldsTheEighteenNamesInOrder) {
    // The eighteen rows of the library's first functions, then the toolbox's later ones.
    const char* names[] = {"%qvne_p_qvne", "series", "%qvne_p", "%qvne_a_qvne", "smatrix",
                           "%qvne_c_qvne", "%qvne_f_qvne", "%qvne_m_qvne", "%qvne_r_qvne",
                           "%qvne_l_qvne", "stargd", "%qvne_e", "%qvne_t", "%qvne_i_s",
                           "%qvne_i_qvne", "prcaus", "%qvne_o_qvne", "%c_%qvne_p",
                           "%qvne_n_qvne", "%qvne_1_qvne", "%qvne_2_qvne", "%qvne_3_qvne",
                           "%qvne_4_qvne", "%qvne_p_s", "eyegd", "seriesparts", "%qvne_string",
                           "qvne2exp", "teg", "cycletime", "dater", "counter", "slope",
                           "dates2series", "simulate", "howard", "critical", "deadlock",
                           "quorvane_tegmodel", "%qvnemodel_p", "transfer"};
    ASSERT_EQ(quorvane::gateway::table_rows, static_cast<std::int32_t>(std::size(names)));
    for (std::int32_t fin = 1; fin <= quorvane::gateway::table_rows; ++fin) {
        EXPECT_STREQ(quorvane::gateway::table[fin - 1].name, names[fin - 1]);
        // Every row shares the routine sci_gateway; what differs is the entry, spot-checked below
        // for the three functions this fixture calls.
        EXPECT_EQ(quorvane::gateway::table[fin - 1].routine, &sci_gateway);
    }
    EXPECT_EQ(quorvane::gateway::table[4].entry, &intsmatrix);
    EXPECT_EQ(quorvane::gateway::table[17].entry, &intcqvne);
    EXPECT_EQ(quorvane::gateway::table[2].entry, &intdisp);
}

TEST_F(Gateway, FinOutsideTheTableIsAClearError) {
    // Covers zero, a negative number, the first number past the last row and a very large one.
    // None may reach an entry, so the list of calls stays empty.
    for (std::int32_t fin : {0, -3, quorvane::gateway::table_rows + 1, 1 << 30}) {
        host.reset();
        host.call(fin, 0);
        EXPECT_TRUE(host.gateway_calls().empty());
        EXPECT_EQ(host.errors(), error_999);
        EXPECT_NE(host.printed().find("no function number"), std::string::npos);
    }
}

TEST_F(Gateway, NoExceptionLeavesAnEntry) {
    // An entry that throws is reported as error 999 naming the function.
    host.call_entry(
        [](const char*) -> int {
            // guard catches the exception and turns its what() text into "probe : boom", built
            // from the name passed here.
            return quorvane::entry::guard("probe", []() -> int { throw std::runtime_error("boom"); });
        },
        "probe");
    EXPECT_EQ(host.printed(), "probe : boom");
    EXPECT_EQ(host.errors(), error_999);
}
