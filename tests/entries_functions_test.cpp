// The toolbox's later functions through the test host: a ~= b and the order comparisons,
// A ^ k, eyegd, seriesparts, string and qvne2exp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "support/fixtures.h"
#include "support/testhost.h"

namespace {

using namespace quorvane;
using elem = test::block_element;
using mono = elem::mono;
using test::block_of;
using bytes_t = std::vector<unsigned char>;  // a block's bytes

constexpr double oo = std::numeric_limits<double>::infinity();
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

// Canonical elements: the zero series, a polynomial, a saturated polynomial, a periodic
// series, another one, the top.
const mono eps{oo, -oo};
// Fields are p, q, nu, tau, with each monomial a pair (g, d). A polynomial keeps its last monomial
// in q with period 0 0, as A does with (3, 4). Z holds ε in both p and q, while E and T have an ε
// transient and start directly in q.
const elem Z{{eps}, {eps}, 0, 0};
const elem A{{{1, 2}}, {{3, 4}}, 0, 0};
const elem B{{{1, 2}}, {{3, oo}}, 0, oo};
const elem C{{{0, 0}}, {{2, 3}}, 2, 2};
const elem E{{eps}, {{0, 0}, {1, 3}}, 3, 5};
const elem T{{eps}, {{-oo, oo}}, 0, 0};

// The block from codec::write belongs to the local b and goes away on return, so its bytes are
// copied into the vector handed back.
bytes_t bytes_of(const smatrix& m) {
    const quorvane::block::owned b = codec::write(m);
    return {b.bytes.get(), b.bytes.get() + b.size};
}
// The result of open is dereferenced without a check, so b must be a well-formed block. Damaged
// bytes belong in a host call, where the error path is tested, not here.
smatrix matrix_of(const bytes_t& b) {
    return codec::read(*quorvane::block::view::open(b.data(), static_cast<std::int64_t>(b.size())));
}

// The fixture holds only a reference to the host, so arguments, results and errors stay there
// until reset. SetUp clears them before each test, and a test that makes several calls resets
// between them.
class Functions : public ::testing::Test {
protected:
    test::host& host = test::host::get();
    void SetUp() override { host.reset(); }

    // The booleans of entry(a, b), column-major.
    std::vector<std::int32_t> compared(quorvane_entry entry, const bytes_t& a, const bytes_t& b) {
        // Resetting here lets a test call this repeatedly. The result stays in the host after the
        // return, so a caller can still ask for its dimensions. With two arguments, the result is
        // expected at position 3, the next one.
        host.reset();
        host.arg_block(1, a);
        host.arg_block(2, b);
        host.call_entry(entry, "%qvne_x_qvne");
        EXPECT_TRUE(host.errors().empty()) << host.printed();
        EXPECT_EQ(host.result_pos(), 3);
        return host.result_bool();
    }
};

struct comparison {
    quorvane_entry entry;
    const char* op;
};
// The order matters: the want table of ComparisonsFollowTheDioidOrder is matched to these rows by
// index.
const comparison comparisons[] = {{intcomp, "=="}, {intne, "~="}, {intle, "<="},
                                  {intge, ">="}, {intlt, "<"},   {intgt, ">"}};

TEST_F(Functions, ComparisonsFollowTheDioidOrder) {
    // Column-major (1,1), (2,1), (1,2), (2,2): equal (written raw on the left: the same
    // value as A), a > b (B saturates A's last monomial), a < b (ε lies below all), and
    // incomparable (C passes δ^4 after its start, which δ^4 passes).
    const elem raw_A{{{3, 4}}, {{1, 2}}, 0, 0};
    const elem d4{{eps}, {{0, 4}}, 0, 0};
    // block_of takes its elements row by row, while the booleans come back column by column. The
    // third pair here, B against A, is therefore element (2,1) and the second boolean; Z against E
    // is (1,2) and the third.
    const bytes_t a = block_of(2, 2, {raw_A, Z, B, C});
    const bytes_t b = block_of(2, 2, {A, E, A, d4});
    // One row per operator, in the order of comparisons. For the incomparable last element only ~=
    // yields 1, so <= is not the negation of >: both give 0 there.
    const std::vector<std::int32_t> want[] = {
        {1, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}};
    for (std::size_t n = 0; n < std::size(comparisons); ++n) {
        SCOPED_TRACE(comparisons[n].op);
        std::int32_t rows = 0, cols = 0;
        EXPECT_EQ(compared(comparisons[n].entry, a, b), want[n]);
        // Reads the result of the call just made again, this time for its shape: the booleans
        // alone would not tell a 2 x 2 result from a 1 x 4 one.
        host.result_bool(&rows, &cols);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(cols, 2);
    }
}

TEST_F(Functions, ComparisonsShareTheShapeRuleOfEquality) {
    for (const comparison& c : comparisons) {
        SCOPED_TRACE(c.op);
        host.reset();
        // 1 x 2 and 2 x 1 hold the same number of elements, and the same ones, so a check that
        // compared only counts or contents would miss the mismatch.
        host.arg_block(1, block_of(1, 2, {A, B}));
        host.arg_block(2, block_of(2, 1, {A, B}));
        host.call_entry(c.entry, "%qvne_x_qvne");
        EXPECT_TRUE(host.failed_with("comp : inconsistent comparaison"));
    }
    host.reset();
    host.arg_block(1, block_of(1, 1, {A}, 259));
    host.arg_block(2, block_of(1, 1, {A}));
    host.call_entry(intle, "%qvne_3_qvne");
    // rfind with start 0 can match only at the beginning, so this is a prefix test; the reason
    // printed after the parenthesis is left open.
    EXPECT_EQ(host.printed().rfind("comp : argument 1 is not a valid matrix (", 0), 0u) << host.printed();
}

// a <= b against the dater reference, a ≼ b exactly when D_a ≤ D_b everywhere; the pairs
// (a, a ⊕ b) and (a ∧ b, a) make the comparable cases common.
TEST_F(Functions, OrderMatchesTheReference) {
    constexpr test::window w{-80, 480, -60, 400};
    // The fixed seed makes the draws repeatable, and the trace names the round and both series, so
    // a failing case can be found again.
    std::mt19937_64 rng(20261221);
    int comparable = 0;
    for (int round = 0; round < 150; ++round) {
        const auto [x, y] = w.draw_pair(rng, round);
        const series pairs[][2] = {{x.s, y.s}, {x.s, oplus(x.s, y.s)}, {inf(x.s, y.s), x.s}};
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(testing::Message() << "round " << round << ": " << x.text << " and " << y.text);
            smatrix ma(1, 1), mb(1, 1);
            ma(0, 0) = a;
            mb(0, 0) = b;
            const bool want = w.below(w.sample(a), w.sample(b));
            // Equality is order in both directions. When want is false, equal is false too, which
            // gives the right expectations for incomparable pairs: < yields 0 and ~= yields 1.
            const bool equal = want && w.below(w.sample(b), w.sample(a));
            comparable += want;
            ASSERT_EQ(compared(intle, bytes_of(ma), bytes_of(mb)), std::vector<std::int32_t>{want});
            // The operands are swapped here: b >= a must agree with a <= b.
            ASSERT_EQ(compared(intge, bytes_of(mb), bytes_of(ma)), std::vector<std::int32_t>{want});
            ASSERT_EQ(compared(intlt, bytes_of(ma), bytes_of(mb)), std::vector<std::int32_t>{want && !equal});
            ASSERT_EQ(compared(intne, bytes_of(ma), bytes_of(mb)), std::vector<std::int32_t>{!equal});
        }
    }
    // Guards against a test that passes mostly on incomparable pairs. Of the three pairs in a
    // round, two are ordered by construction, which gives 2 * 150 = 300, so passing 300 needs at
    // least one drawn pair (x, y) that is itself ordered.
    EXPECT_GT(comparable, 300);
}

TEST_F(Functions, PowerOfASquareValue) {
    const bytes_t a = block_of(2, 2, {A, C, Z, E});
    const smatrix m = matrix_of(a);
    for (const double k : {0.0, 1.0, 3.0}) {
        host.reset();
        host.arg_block(1, a);
        host.arg_double(2, {k});
        host.call_entry(intpower, "%qvne_p_s");
        // The reference is plain repeated multiplication from the identity, so k = 0 expects the
        // identity and k = 1 expects a itself.
        smatrix want = identity(2, 2);
        for (int n = 0; n < k; ++n) want = otimes(want, m);
        EXPECT_TRUE(host.returned(3, bytes_of(want))) << "k = " << k;
    }
}

TEST_F(Functions, PowerErrors) {
    // Two values and no value both fail as non-scalar. 18446744073709551616 is 2^64, exactly
    // representable as a double and a whole number, so it reaches the range check, not the integer
    // check. The 1 x 2 value with k = 0 shows that the shape is checked even when no product is
    // needed.
    struct {
        bytes_t a;
        std::vector<double> k;
        const char* message;
    } cases[] = {
        {block_of(1, 1, {A}), {1, 2}, "power : the exponent must be a scalar"},
        {block_of(1, 1, {A}), {}, "power : the exponent must be a scalar"},
        {block_of(1, 1, {A}), {1.5}, "power : the exponent must be a non-negative integer"},
        {block_of(1, 1, {A}), {-1}, "power : the exponent must be a non-negative integer"},
        {block_of(1, 1, {A}), {qnan}, "power : the exponent must be a non-negative integer"},
        {block_of(1, 1, {A}), {oo}, "power : the exponent must be a non-negative integer"},
        {block_of(1, 1, {A}), {18446744073709551616.0}, "power : the exponent must be below 2^64"},
        {block_of(1, 2, {A, B}), {2}, "power : number of rows and columns differ"},
        {block_of(1, 2, {A, B}), {0}, "power : number of rows and columns differ"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_block(1, c.a);
        host.arg_double(2, c.k);
        host.call_entry(intpower, "%qvne_p_s");
        EXPECT_TRUE(host.failed_with(c.message));
    }
    // A product whose exponents pass the sentinels is an error, not a wrong value.
    host.reset();
    // The d exponent would be 3 * 10^9, beyond the signed 32-bit maximum of 2147483647.
    host.arg_block(1, block_of(1, 1, {{{eps}, {{0, 3}}, 0, 0}}));
    host.arg_double(2, {1e9});
    host.call_entry(intpower, "%qvne_p_s");
    EXPECT_EQ(host.errors(), std::vector<std::int32_t>{999});
    EXPECT_EQ(host.printed().rfind("power : exponent overflow", 0), 0u) << host.printed();
}

TEST_F(Functions, Eyegd) {
    // One argument n asks for an n x n identity; two give rows and columns, so {3, 1} expects 3 x
    // 1.
    for (const auto& [args, rows, cols] :
         {std::tuple{std::vector<std::int32_t>{2, 3}, 2, 3}, {{3}, 3, 3}, {{3, 1}, 3, 1}}) {
        host.reset();
        for (std::size_t k = 0; k < args.size(); ++k) host.arg_int(static_cast<std::int32_t>(k + 1), {args[k]});
        host.call_entry(inteyegd, "eyegd");
        // The result is expected at position 3 even for {3}, where only one argument was passed.
        EXPECT_TRUE(host.returned(3, bytes_of(identity(rows, cols)))) << rows << " x " << cols;
    }
    // 65536 x 65536 is 2^32 elements, a count that wraps to 0 in 32-bit arithmetic, so the size
    // check must not rely on such a product.
    struct {
        std::vector<std::int32_t> first;
        std::int32_t second;  // 0: absent
        const char* message;
    } cases[] = {
        {{1, 2}, 0, "eyegd : row/column must be scalar"},
        {{2}, 0, ""},  // filled below with the not-scalar second argument
        {{0}, 0, "eyegd : invalid row/column size"},
        {{3}, -1, "eyegd : invalid row/column size"},
        {{65536}, 65536, "eyegd : invalid row/column size"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, c.first);
        // The empty message marks the case whose second argument has two values; second cannot
        // express that, as it holds one integer and uses 0 for absent.
        if (c.message[0] == '\0')
            host.arg_int(2, {1, 2});
        else if (c.second != 0)
            host.arg_int(2, {c.second});
        host.call_entry(inteyegd, "eyegd");
        EXPECT_TRUE(host.failed_with(c.message[0] ? c.message : "eyegd : row/column must be scalar"));
    }
}

// seriesparts gives the canonical parts, and series() of them gives the value back.
TEST_F(Functions, SeriespartsRoundTrip) {
    // The periodic part of C starts at (2, 3) and steps by (2, 2), giving (2, 3), (4, 5), (6, 7)
    // and so on. Here the first two are moved into p and q starts at (6, 7), so the value is the
    // same.
    const elem raw_C{{{0, 0}, {2, 3}, {4, 5}}, {{6, 7}}, 2, 2};  // C unrolled, as a user may write it
    for (const auto& [e, want] : {std::pair{Z, Z}, {A, A}, {B, B}, {C, C}, {E, E}, {T, T}, {raw_C, C}}) {
        host.reset();
        host.arg_block(1, block_of(1, 1, {e}));
        host.set_lhs(3);
        host.call_entry(intseriesparts, "seriesparts");
        ASSERT_TRUE(host.errors().empty()) << host.printed();
        std::int32_t rows[3], cols[3];
        std::vector<double> parts[3];
        for (std::int32_t k = 1; k <= 3; ++k) {
            // The three outputs follow the single input, at positions 2, 3 and 4.
            EXPECT_EQ(host.result_pos(k), k + 1);
            parts[k - 1] = host.result_doubles(k, &rows[k - 1], &cols[k - 1]);
            EXPECT_EQ(cols[k - 1], 2);
        }
        // Each part is a two-column matrix stored column by column, so the g exponents come first,
        // then the d exponents. For E, q is (0, 0), (1, 3) and is expected as 0, 1, 0, 3.
        std::vector<double> p, q;
        for (const mono& m : want.p) p.push_back(m.g);
        for (const mono& m : want.p) p.push_back(m.d);
        for (const mono& m : want.q) q.push_back(m.g);
        for (const mono& m : want.q) q.push_back(m.d);
        EXPECT_EQ(parts[0], p);
        EXPECT_EQ(parts[1], q);
        EXPECT_EQ(parts[2], (std::vector<double>{want.nu, want.tau}));

        host.reset();
        // The row counts just read are passed back with the values, since a flat list of doubles
        // does not say how many monomials it holds.
        for (std::int32_t k = 1; k <= 3; ++k) host.arg_double(k, parts[k - 1], rows[k - 1], 2);
        host.call_entry(intseries, "series");
        EXPECT_TRUE(host.returned(4, block_of(1, 1, {want})));
    }

    host.reset();
    host.arg_block(1, block_of(2, 1, {A, B}));
    host.call_entry(intseriesparts, "seriesparts");
    EXPECT_TRUE(host.failed_with(
        "seriesparts : a 1 x 1 value is expected, not 2 x 1 (take one element with a(i, j))"));
    host.reset();
    host.arg_block(1, block_of(1, 1, {A}));
    // One output more than the three parts. This is expected as an error of the host, read through
    // host_errors, and no result may be set.
    host.set_lhs(4);
    host.call_entry(intseriesparts, "seriesparts");
    EXPECT_EQ(host.host_errors().size(), 1u);
    EXPECT_EQ(host.result_pos(), 0);
}

// string(a) holds the display's lines without their labels, in the host's column-major
// order, as the block stores them (the display does not canonize either).
TEST_F(Functions, StringIsTheDisplayText) {
    // Deliberately not canonical: p is out of order and q is empty. Both texts must show the
    // monomials as stored, with (5, 6) ahead of (2, 3).
    const elem raw{{{5, 6}, {2, 3}}, {}, 1, 1};
    const bytes_t a = block_of(2, 3, {Z, A, B, C, E, raw});
    host.arg_block(1, a);
    host.call(3);  // the display
    std::vector<std::string> lines;
    std::istringstream shown(host.printed());
    for (std::string line; std::getline(shown, line);) {
        ASSERT_EQ(line.back(), '\r');
        // The label is six characters only while both indices have one digit; a larger matrix in
        // this test would need another way to strip it.
        lines.push_back(line.substr(6, line.size() - 7));  // "[i,j] " and the CR
    }
    ASSERT_EQ(lines.size(), 6u);
    host.reset();
    host.arg_block(1, a);
    host.call_entry(intstring, "%qvne_string");
    std::int32_t rows = 0, cols = 0;
    EXPECT_EQ(host.result_strings(&rows, &cols),
              (std::vector<std::string>{lines[0], lines[3], lines[1], lines[4], lines[2], lines[5]}));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(lines[2], "g^1d^2+(g^3d^+\xB0\xB0)[g^0d^+\xB0\xB0]*");
    EXPECT_EQ(lines[5], "g^5d^6+g^2d^3+[g^1d^1]*");

    host.reset();
    host.arg_block(1, block_of(1, 1, {{{{1, 2}}, {{3, 4}}, 1, -1}}));
    host.call_entry(intstring, "%qvne_string");
    EXPECT_TRUE(host.failed_with("string : a period exponent is negative"));
}

TEST_F(Functions, Qvne2expWritesASeriesCall) {
    const elem raw_A{{{3, 4}}, {{1, 2}}, 0, 0};
    // Unlike string, the text is canonical: raw_A comes out as [1 2],[3 4]. A zero period is left
    // out, and then an ε transient is dropped too, as in series([-3 -7]). With a period, the ε
    // must stay to keep the argument positions, as E shows.
    struct {
        bytes_t a;
        const char* want;
    } cases[] = {
        {block_of(1, 1, {Z}), "series([%inf -%inf])"},
        {block_of(1, 1, {T}), "series([-%inf %inf])"},
        {block_of(1, 1, {raw_A}), "series([1 2],[3 4])"},
        {block_of(1, 1, {B}), "series([1 2],[3 %inf],[0 %inf])"},
        {block_of(1, 1, {{{eps}, {{-3, -7}}, 0, 0}}), "series([-3 -7])"},
        {block_of(2, 2, {C, E, A, Z}),
         "[series([0 0],[2 3],[2 2]),series([%inf -%inf],[0 0;1 3],[3 5]);"
         "series([1 2],[3 4]),series([%inf -%inf])]"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_block(1, c.a);
        host.call_entry(intqvne2exp, "qvne2exp");
        std::int32_t rows = 0, cols = 0;
        EXPECT_EQ(host.result_strings(&rows, &cols), std::vector<std::string>{c.want});
        // Even a 2 x 2 matrix gives a single string, with commas between columns and semicolons
        // between rows.
        EXPECT_EQ(rows * cols, 1);
        EXPECT_TRUE(host.errors().empty());
    }
}

// The new rows on outside input: exponents at and next to the sentinels, and damaged
// blocks. Every call ends with a result or with error 999 after a message, never both;
// a block result is well-formed (the sanitizer build sees any read past a block).
TEST_F(Functions, ExtremeAndDamagedBlocksGiveResultsOrClearErrors) {
    std::mt19937_64 rng(21);
    // A period exponent never comes out negative here: -oo becomes 0 and small values lose their
    // sign. The large values are 2147483644 to 2147483646, of either sign outside a period.
    const auto exponent = [&](bool period) -> double {
        switch (rng() % 5) {
        case 0: return oo;
        case 1: return period ? 0 : -oo;
        case 2: {
            const double v = 2147483646.0 - static_cast<double>(rng() % 3);
            return period || rng() % 2 ? v : -v;
        }
        default: {
            const int v = static_cast<int>(rng() % 21) - 10;
            return period ? std::abs(v) : v;
        }
        }
    };
    // p and q get zero to two monomials each, unsorted and possibly empty, so most entries see
    // input that is not canonical.
    const auto element = [&] {
        elem e;
        for (int i = static_cast<int>(rng() % 3); i > 0; --i) e.p.push_back({exponent(false), exponent(false)});
        for (int i = static_cast<int>(rng() % 3); i > 0; --i) e.q.push_back({exponent(false), exponent(false)});
        e.nu = exponent(true);
        e.tau = exponent(true);
        return e;
    };
    // ~= < > <= >= ^k seriesparts string qvne2exp
    const std::int32_t fins[] = {19, 20, 21, 22, 23, 24, 26, 27, 28};
    for (int round = 0; round < 3000; ++round) {
        host.reset();
        const std::int32_t fin = fins[rng() % std::size(fins)];
        // The matrices are square, so ^k is not turned away for its shape before it reaches the
        // exponents.
        const std::int32_t n = static_cast<std::int32_t>(1 + rng() % 2);
        std::vector<elem> a, b;
        for (std::int32_t i = 0; i < n * n; ++i) {
            a.push_back(element());
            b.push_back(element());
        }
        bytes_t first = block_of(n, n, a);
        // One round in four overwrites a random byte, and one in eight cuts the block to a shorter
        // length, possibly zero. Both can happen in one round; the second operand is left
        // undamaged.
        if (rng() % 4 == 0) first[rng() % first.size()] = static_cast<unsigned char>(rng());
        if (rng() % 8 == 0) first.resize(rng() % first.size());
        host.arg_block(1, first);
        // Function 24 is ^k and takes a scalar from 0 to 4; 19 to 23 are the comparisons and take
        // a second block. The rest take one argument.
        if (fin == 24)
            host.arg_double(2, {static_cast<double>(rng() % 5)});
        else if (fin <= 23)
            host.arg_block(2, block_of(n, n, b));
        host.call(fin);
        SCOPED_TRACE(testing::Message() << "round " << round << ", function " << fin);
        ASSERT_TRUE(host.host_errors().empty());
        // Two booleans that must differ: exactly one of a result and an error is present.
        ASSERT_NE(host.result_pos() != 0, !host.errors().empty()) << host.printed();
        if (!host.errors().empty()) {
            ASSERT_FALSE(host.printed().empty());
        }
        const bytes_t r = host.result_bytes();
        if (!r.empty()) {
            ASSERT_TRUE(block::validate_block(r.data(), static_cast<std::int64_t>(r.size())));
        }
    }
}

}  // namespace

// A block without elements is the empty matrix whatever rows its header names: its
// critical graph has no arcs and a 0 x 0 adjacency, not one of the header's order.
TEST_F(Functions, CriticalOfAnEmptyBlockWithALargeHeader) {
    for (const std::int32_t lhs : {1, 2}) {
        host.reset();
        host.set_lhs(lhs);
        // Sizing the adjacency by the header would ask for 10^8 x 10^8 entries, so the entry has
        // to go by the missing elements.
        host.arg_block(1, test::block_of(100000000, 0, {}));
        host.call_entry(intcritical, "critical");
        EXPECT_TRUE(host.errors().empty()) << host.printed();
        // Starting at -1 makes the product 1 if the sizes are never written, so the check for 0
        // cannot pass by accident.
        std::int32_t rows = -1, cols = -1;
        host.result_doubles(1, &rows, &cols);
        EXPECT_EQ(rows * cols, 0);
        // The second output is set only when two are requested, at position 3 after the one input;
        // otherwise its position stays 0.
        EXPECT_EQ(host.result_pos(2), lhs == 2 ? 3 : 0);
    }
}
