// series(p, q, r), [a, b], [a; b], a(i, j), x(i, j) = a, a' and a == b through the test
// host: arguments in, printed text, error 999 and result bytes out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "support/testhost.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_ASAN 1
#endif
#endif

#ifndef QUORVANE_ASAN
#include <sys/resource.h>
#include <unistd.h>
#endif

using quorvane::test::bytes;

namespace {

using elem = quorvane::test::block_element;
using mono = elem::mono;
using quorvane::test::block_of;

constexpr double oo = std::numeric_limits<double>::infinity();
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
const std::vector<std::int32_t> error_999 = {999};

using block = std::vector<unsigned char>;


// Canonical elements, distinct from one another and from the default element D.
const mono eps{oo, -oo};
const elem D{{eps}, {eps}, 0, 0};
const elem A{{{1, 2}}, {{3, 4}}, 0, 0};
const elem B{{{1, 2}}, {{3, oo}}, 0, oo};
const elem C{{{0, 0}}, {{2, 3}}, 2, 2};
const elem E{{eps}, {{0, 0}, {1, 3}}, 3, 5};
const elem T{{eps}, {{-oo, oo}}, 0, 0};
const elem F{{eps}, {{4, 4}}, 0, 0};

class Entries : public ::testing::Test {
protected:
    quorvane::test::host& host = quorvane::test::host::get();
    void SetUp() override { host.reset(); }

    void expect_result(std::int32_t pos, const block& want) { EXPECT_TRUE(host.returned(pos, want)); }
    void expect_error(const std::string& message) { EXPECT_TRUE(host.failed_with(message)); }
};

}  // namespace

TEST_F(Entries, SeriesBuildsTheCanonicalElement) {
    struct {
        std::vector<double> p;  // column-major m x 2: the g values, then the d values
        std::vector<double> q;
        std::vector<double> r;  // absent: series called with fewer arguments
        int rhs;
        elem want;
    } cases[] = {
        // series(P) is P; series(P, Q) is P ⊕ Q: the period is e.
        {{1, 3, 2, 4}, {}, {}, 1, A},
        {{1, 2}, {3, 4}, {}, 2, A},
        {{3, 1, 4, 2}, {1, 2}, {}, 2, A},
        {{1, 2}, {3, 4}, {0, 0}, 3, A},
        // Truncation toward zero; infinities stand for the sentinels.
        {{1.9, 2.7}, {3.2, oo}, {}, 2, B},
        {{0, 0}, {2, 3}, {2, 2}, 3, C},
        {{oo, -oo}, {0, 1, 0, 3}, {3, 5}, 3, E},
        {{-oo, oo}, {}, {}, 1, T},
        // The sentinels themselves are the infinities, as stored in a block.
        {{-2147483647.0, 2147483647.0}, {}, {}, 1, T},
        // Unrolled over two periods with the period doubled: the same series.
        {{oo, -oo}, {0, 1, 3, 4, 0, 3, 5, 8}, {6, 10}, 3, E},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_double(1, c.p, static_cast<std::int32_t>(c.p.size() / 2), 2);
        if (c.rhs >= 2) host.arg_double(2, c.q, static_cast<std::int32_t>(c.q.size() / 2), 2);
        if (c.rhs >= 3) host.arg_double(3, c.r, 1, 2);
        host.call_entry(intseries, "series");
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        expect_result(4, block_of(1, 1, {c.want}));
    }
}

// series(text): the display's notation, both spellings of an infinity, read back into the
// same canonical element as the numbers give; a text that is no series names the place.
TEST_F(Entries, SeriesOfText) {
    const struct {
        const char* text;
        elem want;
    } cases[] = {
        {"g^1d^2+(g^3d^4)[g^0d^0]*", A},
        {"g^3d^4+g^1d^2", A},
        {"g^1d^2+(g^3d^+oo)[g^0d^+oo]*", B},
        {"g^1d^2+(g^3d^+\xB0\xB0)[g^0d^+\xB0\xB0]*", B},
        {"eps+(g^0d^0+g^1d^3)[g^3d^5]*", E},
        {"Top", T},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_string(1, c.text);
        host.call_entry(intseries, "series");
        SCOPED_TRACE(c.text);
        expect_result(4, block_of(1, 1, {c.want}));
    }
    host.reset();
    host.arg_string(1, "g^1d^");
    host.call_entry(intseries, "series");
    expect_error("series : expected an exponent (digits, +oo or -oo) at position 5, found the end");
}

TEST_F(Entries, SeriesBlockBuilder) {
    // Host matrices in the value area: p 2 x 2 and q 1 x 2, column-major.
    host.arg_double(1, {1, 3, 2, 4}, 2, 2);
    host.arg_double(2, {5, 6}, 1, 2);
    host.arg_double(3, {7, 8}, 1, 2);
    com_.rhs = 3;
    std::int32_t slot[3], rows, cols;
    for (std::int32_t pos = 1; pos <= 3; ++pos)
        ASSERT_TRUE(getrhsvar_(&pos, "d", &rows, &cols, &slot[pos - 1], 1));
    const auto built = [&](std::int32_t p_rows, std::int32_t q_rows, std::int32_t r_rows) {
        char* out = reinterpret_cast<char*>(1);
        sci_to_quorvane(slot[0], p_rows, slot[1], q_rows, slot[2], r_rows, &out);
        block b;
        if (out) b.assign(out, out + 36 + 16 * (p_rows + q_rows));
        std::free(out);
        return b;
    };
    // Copied unconverted, the runs in host order; no period given means e.
    EXPECT_EQ(built(2, 1, 1),
              bytes().i32(258).i32(1).i32(1).i32(2).i32(1).f64s({1, 3, 2, 4, 5, 6, 7, 8}).get());
    EXPECT_EQ(built(2, 0, 0), bytes().i32(258).i32(1).i32(1).i32(2).i32(0).f64s({1, 3, 2, 4, 0, 0}).get());
    EXPECT_EQ(built(0, 0, 0), bytes().i32(258).i32(1).i32(1).i32(0).i32(0).f64s({0, 0}).get());
    // Row counts no block can be made from.
    EXPECT_TRUE(built(2, 1, 2).empty());
    EXPECT_TRUE(built(-1, 1, 1).empty());
    EXPECT_TRUE(built(1, -1, 1).empty());
}

TEST_F(Entries, SeriesErrors) {
    const std::string shape = "series : inconsistent row/column dimension";
    struct {
        std::vector<double> p;
        std::int32_t p_rows, p_cols;
        std::vector<double> q;
        std::int32_t q_rows, q_cols;
        std::vector<double> r;
        std::int32_t r_cols;
        std::string message;
    } cases[] = {
        {{1, 2}, 1, 2, {3, 4}, 1, 2, {1, 1, 1}, 3, shape},
        {{1, 2, 3}, 1, 3, {3, 4}, 1, 2, {1, 1}, 2, shape},
        {{1, 2}, 1, 2, {3}, 1, 1, {1, 1}, 2, shape},
        {{1, 2}, 1, 2, {3, 4}, 1, 2, {-1, 2}, 2, "series : a period exponent is negative"},
        {{1, 2}, 1, 2, {3, 4}, 1, 2, {2, -1}, 2, "series : a period exponent is negative"},
        {{1, qnan}, 1, 2, {3, 4}, 1, 2, {1, 1}, 2, "series : an exponent is NaN"},
        {{1, 2}, 1, 2, {3, 4}, 1, 2, {1, qnan}, 2, "series : an exponent is NaN"},
        {{1, 2}, 1, 2, {3e10, 4}, 1, 2, {1, 1}, 2,
         "series : an exponent is outside the 32-bit integer range"},
        // -2147483648 lies beyond the sentinel -2147483647: no infinity, no exponent.
        {{0, -2147483648.0}, 1, 2, {3, 4}, 1, 2, {1, 1}, 2,
         "series : an exponent is outside the 32-bit integer range"},
        {{1, 2}, 1, 2, {-2147483648.5, 4}, 1, 2, {1, 1}, 2,
         "series : an exponent is outside the 32-bit integer range"},
        {{1, 2}, 1, 2, {3, 4}, 1, 2, {-2147483648.0, 1}, 2,
         "series : an exponent is outside the 32-bit integer range"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_double(1, c.p, c.p_rows, c.p_cols);
        host.arg_double(2, c.q, c.q_rows, c.q_cols);
        host.arg_double(3, c.r, 1, c.r_cols);
        host.call_entry(intseries, "series");
        expect_error(c.message);
    }
    // Argument counts are the host's to report.
    host.reset();
    host.call_entry(intseries, "series", 0);
    EXPECT_EQ(host.host_errors().size(), 1u);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(Entries, Concatenation) {
    struct {
        quorvane_entry entry;
        block a, b, want;
    } cases[] = {
        // [a, b]: a 2 x 1 and b 1 x 1; below b its column holds the default element.
        {intconcac, block_of(2, 1, {A, B}), block_of(1, 1, {C}), block_of(2, 2, {A, C, B, D})},
        {intconcac, block_of(1, 2, {A, B}), block_of(2, 1, {C, E}),
         block_of(2, 3, {A, B, C, D, D, E})},
        {intconcac, block_of(1, 1, {A}), block_of(1, 1, {B}), block_of(1, 2, {A, B})},
        // [a; b]: a 1 x 2 and b 1 x 1.
        {intconcal, block_of(1, 2, {A, B}), block_of(1, 1, {C}), block_of(2, 2, {A, B, C, D})},
        {intconcal, block_of(2, 1, {A, B}), block_of(1, 2, {C, E}),
         block_of(3, 2, {A, D, B, D, C, E})},
        // An operand without elements is the empty matrix, whatever dimension its block
        // names: the result is the other operand.
        {intconcac, bytes().i32(258).i32(65536).i32(0).get(), block_of(1, 1, {A}), block_of(1, 1, {A})},
        {intconcal, block_of(2, 1, {A, B}), bytes().i32(258).i32(0).i32(40000).get(), block_of(2, 1, {A, B})},
        {intconcal, bytes().i32(258).i32(7).i32(0).get(), bytes().i32(258).i32(0).i32(9).get(),
         bytes().i32(258).i32(0).i32(0).get()},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_block(1, c.a);
        host.arg_block(2, c.b);
        host.call_entry(c.entry, "cat");
        expect_result(3, c.want);
    }
}

TEST_F(Entries, ConcatenationCanonizesItsOperands) {
    // p given unsorted and with a dominated monomial.
    const elem raw{{{5, 6}, {2, 3}, {4, 1}}, {}, 0, 0};
    host.arg_block(1, block_of(1, 1, {raw}));
    host.arg_block(2, block_of(1, 1, {A}));
    host.call_entry(intconcac, "cat");
    expect_result(3, block_of(1, 2, {{{{2, 3}}, {{5, 6}}, 0, 0}, A}));
}

// Records that are already what the writer stores are copied; every other one that is read
// is decoded and canonized, also when it has a canonical shape in values the writer would
// not store.
TEST_F(Entries, RearrangedElementsAreCanonicalWhetherCopiedOrRebuilt) {
    const std::vector<elem> given = {
        A,
        {{{-0.0, 2}}, {{3, 4}}, 0, 0},                      // -0: written back as 0
        {{{5, 6}, {2, 3}, {4, 1}}, {}, 0, 0},               // unsorted, dominated, q empty
        {{eps}, {{0, 0}, {1, 3}, {3, 5}, {4, 8}}, 6, 10},  // not the least period
        {{{1.5, 2}}, {{3, 4}}, 0, 0},                       // truncated to 1
        C,
    };
    const std::vector<elem> canonical = {
        A, {{{0, 2}}, {{3, 4}}, 0, 0}, {{{2, 3}}, {{5, 6}}, 0, 0}, E, {{{1, 2}}, {{3, 4}}, 0, 0}, C,
    };
    const block t = block_of(2, 3, given);
    const auto at = [&](int i, int j) { return canonical[static_cast<std::size_t>(3 * i + j)]; };

    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            host.reset();
            host.arg_int(1, {i + 1});
            host.arg_int(2, {j + 1});
            host.arg_block(3, t);
            host.call_entry(intext, "ext");
            expect_result(4, block_of(1, 1, {at(i, j)}));
        }

    host.reset();
    host.arg_block(1, t);
    host.call_entry(inttransp, "transp");
    expect_result(2, block_of(3, 2, {at(0, 0), at(1, 0), at(0, 1), at(1, 1), at(0, 2), at(1, 2)}));

    host.reset();
    host.arg_block(1, t);
    host.arg_block(2, block_of(1, 1, {given[2]}));
    host.call_entry(intconcal, "cat");
    expect_result(3, block_of(3, 3, {at(0, 0), at(0, 1), at(0, 2), at(1, 0), at(1, 1), at(1, 2),
                                      canonical[2], D, D}));

    // An insertion reads only the value: the target's other elements are copied as they
    // are, unread, and canonized when something reads them.
    const auto kept = [&](int i, int j) { return given[static_cast<std::size_t>(3 * i + j)]; };
    struct {
        std::int32_t i, j;
        block want;
    } insertions[] = {
        {2, 2, block_of(2, 3, {kept(0, 0), kept(0, 1), kept(0, 2), kept(1, 0), F, kept(1, 2)})},
        {3, 4, block_of(3, 4, {kept(0, 0), kept(0, 1), kept(0, 2), D, kept(1, 0), kept(1, 1),
                               kept(1, 2), D, D, D, D, F})},
    };
    for (const auto& c : insertions) {
        host.reset();
        host.arg_int(1, {c.i});
        host.arg_int(2, {c.j});
        host.arg_block(3, block_of(1, 2, {{{eps}, {{4, 2}, {4, 4}}, 0, 0}, given[3]}));  // F, raw
        host.arg_block(4, t);
        host.call_entry(intinsgdgd, "insgdgd");
        expect_result(5, c.want);
    }
}

TEST_F(Entries, Extraction) {
    const block a = block_of(2, 2, {A, B, C, E});
    struct {
        std::vector<std::int32_t> i, j;
        const char* message;  // null: success
        elem want;
    } cases[] = {
        {{2}, {1}, nullptr, C},
        {{1}, {2}, nullptr, B},
        {{2}, {2}, nullptr, E},
        {{3}, {1}, "ext : invalid index number: row 3 of a 2 x 2 matrix", D},
        {{1}, {3}, "ext : invalid index number: column 3 of a 2 x 2 matrix", D},
        {{0}, {1}, "ext : invalid index number: row 0 of a 2 x 2 matrix", D},
        {{1}, {-5}, "ext : invalid index number: column -5 of a 2 x 2 matrix", D},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, c.i);
        host.arg_int(2, c.j);
        host.arg_block(3, a);
        host.call_entry(intext, "ext");
        if (c.message)
            expect_error(c.message);
        else
            expect_result(4, block_of(1, 1, {c.want}));
    }
}

TEST_F(Entries, InsertionIntoAMatrix) {
    struct {
        std::int32_t i, j;
        block value, target, want;
    } cases[] = {
        // x(3, 2) = a on a 2 x 2 x: grows to 3 x 2, the new row's first cell default.
        {3, 2, block_of(1, 1, {F}), block_of(2, 2, {A, B, C, E}),
         block_of(3, 2, {A, B, C, E, D, F})},
        // Only a's first element is used.
        {2, 2, block_of(2, 2, {F, A, A, A}), block_of(2, 2, {A, B, C, E}),
         block_of(2, 2, {A, B, C, F})},
        {1, 1, block_of(1, 1, {F}), block_of(1, 1, {A}), block_of(1, 1, {F})},
        {1, 3, block_of(1, 1, {F}), block_of(2, 1, {A, B}), block_of(2, 3, {A, D, F, B, D, D})},
        // The replaced element need not be canonical, only the ones kept.
        {1, 2, block_of(1, 1, {F}), block_of(2, 2, {A, {{{5, 6}, {2, 3}, {4, 1}}, {}, 0, 0}, C, E}),
         block_of(2, 2, {A, F, C, E})},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, {c.i});
        host.arg_int(2, {c.j});
        host.arg_block(3, c.value);
        host.arg_block(4, c.target);
        host.call_entry(intinsgdgd, "insgdgd");
        expect_result(5, c.want);
    }
}

TEST_F(Entries, InsertionIntoANumericMatrix) {
    struct {
        std::int32_t i, j;
        block value, want;
    } cases[] = {
        {2, 3, block_of(1, 1, {F}), block_of(2, 3, {D, D, D, D, D, F})},
        {1, 1, block_of(1, 2, {A, B}), block_of(1, 1, {A})},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, {c.i});
        host.arg_int(2, {c.j});
        host.arg_block(3, c.value);
        host.arg_double(4, {7, 8});  // the numeric target, not read
        host.call_entry(intinsgdi, "insgdi");
        expect_result(4, c.want);
    }
}

TEST_F(Entries, InsertionErrors) {
    const block one = block_of(1, 1, {F});
    const block empty = bytes().i32(258).i32(0).i32(0).get();
    struct {
        quorvane_entry entry;
        std::vector<std::int32_t> i, j;
        block value;
        std::string message;
    } cases[] = {
        {intinsgdgd, {0}, {1}, one, "insgdgd : invalid index: row 0 (indices start at 1)"},
        {intinsgdgd, {1}, {-1}, one, "insgdgd : invalid index: column -1 (indices start at 1)"},
        {intinsgdgd, {1, 0}, {1}, one, "insgdgd : invalid index: row 0 (indices start at 1)"},
        {intinsgdi, {0}, {1}, one, "insgdi : invalid index: row 0 (indices start at 1)"},
        {intinsgdi, {1}, {2, -3}, one, "insgdi : invalid index: column -3 (indices start at 1)"},
        // A value of several elements fills exactly as many cells.
        {intinsgdgd, {1, 2}, {1}, block_of(1, 3, {A, B, C}),
         "insgdgd : a 1 x 3 value does not fit 2 x 1 indexed cells"},
        {intinsgdgd, {1, 2}, {1, 2}, block_of(1, 4, {A, B, C, E}),
         "insgdgd : a 1 x 4 value does not fit 2 x 2 indexed cells"},
        {intinsgdi, {1}, {1, 2, 3}, block_of(2, 1, {A, B}),
         "insgdi : a 2 x 1 value does not fit 1 x 3 indexed cells"},
        {intinsgdi, {2}, {0}, one, "insgdi : invalid index: column 0 (indices start at 1)"},
        // A value with no element (only an outside block can be one).
        {intinsgdgd, {1}, {1}, empty, "insgdgd : the inserted value is an empty matrix"},
        {intinsgdi, {1}, {1}, empty, "insgdi : the inserted value is an empty matrix"},
        // A growth no block can hold is refused before anything is built.
        {intinsgdgd, {1 << 30}, {1 << 30}, one, "insgdgd : result too large for a data block"},
        {intinsgdi, {INT32_MAX}, {2}, one, "insgdi : result too large for a data block"},
    };
    for (const auto& c : cases) {
        host.reset();
        host.arg_int(1, c.i);
        host.arg_int(2, c.j);
        host.arg_block(3, c.value);
        host.arg_block(4, block_of(1, 1, {A}));
        host.call_entry(c.entry, "ins");
        expect_error(c.message);
    }
}

// a(I, J) and a(K) on a 2 x 3 matrix whose cells, numbered column-major as the host
// numbers them, are 1 A, 2 E, 3 B, 4 F, 5 C, 6 T.
TEST_F(Entries, ExtractionOfSubmatricesAndCellNumbers) {
    const block a = block_of(2, 3, {A, B, C, E, F, T});
    const block empty = bytes().i32(258).i32(0).i32(0).get();
    struct index {
        std::vector<std::int32_t> v;
        std::int32_t rows = -1, cols = -1;
    };
    struct {
        std::vector<index> indices;  // one: cell numbers, in their shape
        const char* message;         // null: success
        block want;
    } cases[] = {
        {{{{2, 1}}, {{3, 1}}}, nullptr, block_of(2, 2, {T, E, C, A})},
        {{{{1, 1}}, {{2}}}, nullptr, block_of(2, 1, {B, B})},
        {{{{}, 0, 0}, {{1}}}, nullptr, empty},
        {{{{6, 1, 4}}}, nullptr, block_of(1, 3, {T, A, F})},
        {{{{6, 1, 4}, 3, 1}}, nullptr, block_of(3, 1, {T, A, F})},
        {{{{1, 2, 3, 4}, 2, 2}}, nullptr, block_of(2, 2, {A, B, E, F})},
        {{{{}, 0, 0}}, nullptr, empty},
        {{{{7}}}, "ext : invalid index number: index 7 of a 2 x 3 matrix", {}},
        {{{{0, 1}}}, "ext : invalid index number: index 0 of a 2 x 3 matrix", {}},
        {{{{3}}, {{1, 2}}}, "ext : invalid index number: row 3 of a 2 x 3 matrix", {}},
        {{{{1}}, {{0, 1}}}, "ext : invalid index number: column 0 of a 2 x 3 matrix", {}},
    };
    for (const auto& c : cases) {
        host.reset();
        std::int32_t pos = 1;
        for (const index& i : c.indices) host.arg_int(pos++, i.v, i.rows, i.cols);
        host.arg_block(pos, a);
        host.call_entry(intext, "ext");
        if (c.message)
            expect_error(c.message);
        else
            expect_result(4, c.want);
    }
}

// An extraction reads only the cells it takes: a damaged cell elsewhere is never looked
// at, and one that is taken is refused with its reason.
TEST_F(Entries, IndexingReadsOnlyTheCellsItTakes) {
    block a = block_of(1, 3, {A, B, C});
    std::memcpy(a.data() + 12 + 24 + 2 * 48, &qnan, 8);  // C's p, the third record
    host.arg_int(1, {1, 2});
    host.arg_block(2, a);
    host.call_entry(intext, "ext");
    expect_result(4, block_of(1, 2, {A, B}));

    host.reset();
    host.arg_int(1, {1});
    host.arg_int(2, {3, 1});
    host.arg_block(3, a);
    host.call_entry(intext, "ext");
    expect_error("ext : argument 3 is not a valid matrix (NaN in data block)");

    // An insertion checks every value of its target, so that its result is a valid block,
    // and copies the cells it keeps as they are: canonical or not, they are not rebuilt.
    host.reset();
    host.arg_int(1, {1});
    host.arg_int(2, {1, 2});
    host.arg_block(3, block_of(1, 1, {F}));
    host.arg_block(4, a);
    host.call_entry(intinsgdgd, "insgdgd");
    expect_error("insgdgd : argument 4 is not a valid matrix (NaN in data block)");
    host.reset();  // one cell, checked as the target is copied
    host.arg_int(1, {1});
    host.arg_int(2, {1});
    host.arg_block(3, block_of(1, 1, {F}));
    host.arg_block(4, a);
    host.call_entry(intinsgdgd, "insgdgd");
    expect_error("insgdgd : argument 4 is not a valid matrix (NaN in data block)");

    const elem raw{{{5, 6}, {2, 3}, {4, 1}}, {}, 0, 0};  // unsorted, a dominated monomial
    host.reset();
    host.arg_int(1, {1});
    host.arg_block(2, block_of(1, 1, {F}));
    host.arg_block(3, block_of(1, 2, {A, raw}));
    host.call_entry(intinsgdgd, "insgdgd");
    expect_result(5, block_of(1, 2, {F, raw}));
}

TEST_F(Entries, InsertionOfSubmatricesAndCellNumbers) {
    const block x = block_of(2, 2, {A, B, C, E});  // cells 1 A, 2 C, 3 B, 4 E
    struct index {
        std::vector<std::int32_t> v;
        std::int32_t rows = -1, cols = -1;
    };
    struct {
        std::vector<index> indices;
        block value, target, want;
    } cases[] = {
        // x(1:2, 1) = [F; T], and the same value given as a row.
        {{{{1, 2}}, {{1}}}, block_of(2, 1, {F, T}), x, block_of(2, 2, {F, B, T, E})},
        {{{{1, 2}}, {{1}}}, block_of(1, 2, {F, T}), x, block_of(2, 2, {F, B, T, E})},
        // x(1, :) = F: one value into many cells; x(:, 3) = [F; T] grows a column.
        {{{{1}}, {{1, 2}}}, block_of(1, 1, {F}), x, block_of(2, 2, {F, F, C, E})},
        {{{{1, 2}}, {{3}}}, block_of(2, 1, {F, T}), x, block_of(2, 3, {A, B, F, C, E, T})},
        // A 2 x 2 value fills the cells column by column; a repeated index takes the last.
        {{{{2, 1}}, {{2, 1}}}, block_of(2, 2, {F, T, D, C}), x, block_of(2, 2, {C, D, T, F})},
        {{{{1, 1}}, {{1}}}, block_of(2, 1, {F, T}), x, block_of(2, 2, {T, B, C, E})},
        // Growth past both sizes leaves default cells.
        {{{{3}}, {{1, 3}}}, block_of(1, 1, {F}), x, block_of(3, 3, {A, B, D, C, E, D, F, D, F})},
        // Cell numbers: inside, into a row (grows the row), into a 1 x 1 (grows a column).
        {{{{4, 1}}}, block_of(1, 2, {F, T}), x, block_of(2, 2, {T, B, C, F})},
        {{{{4}}}, block_of(1, 1, {F}), block_of(1, 2, {A, B}), block_of(1, 4, {A, B, D, F})},
        {{{{3}}}, block_of(1, 1, {F}), block_of(1, 1, {A}), block_of(3, 1, {A, D, F})},
        // No cell named: the target as it is.
        {{{{}, 0, 0}, {{1}}}, block_of(1, 1, {F}), x, x},
    };
    for (const auto& c : cases) {
        host.reset();
        std::int32_t pos = 1;
        for (const index& i : c.indices) host.arg_int(pos++, i.v, i.rows, i.cols);
        host.arg_block(pos++, c.value);
        host.arg_block(pos, c.target);
        host.call_entry(intinsgdgd, "insgdgd");
        expect_result(5, c.want);
    }

    // Into a numeric target, which is not read: the cells named, in a new matrix.
    host.reset();
    host.arg_int(1, {2, 3});
    host.arg_block(2, block_of(1, 2, {F, T}));
    host.arg_double(3, {1, 2, 3, 4}, 2, 2);
    host.call_entry(intinsgdi, "insgdi");
    expect_result(4, block_of(3, 1, {D, F, T}));

    // A cell number beyond a matrix (not a vector) cannot say where it grows.
    host.reset();
    host.arg_int(1, {5});
    host.arg_block(2, block_of(1, 1, {F}));
    host.arg_block(3, x);
    host.call_entry(intinsgdgd, "insgdgd");
    expect_error("insgdgd : a cell number beyond the cells of a matrix cannot grow it (only a vector grows)");
}

// x(I, J) = [] and x(K) = []: the value is the empty numeric matrix.
TEST_F(Entries, Deletion) {
    const block x = block_of(2, 3, {A, B, C, E, F, T});  // cells 1 A, 2 E, 3 B, 4 F, 5 C, 6 T
    const block empty = bytes().i32(258).i32(0).i32(0).get();
    struct index {
        std::vector<std::int32_t> v;
        std::int32_t rows = -1, cols = -1;
    };
    struct {
        std::vector<index> indices;
        const char* message;
        block want;
    } cases[] = {
        {{{{1}}, {{1, 2, 3}}}, nullptr, block_of(1, 3, {E, F, T})},
        {{{{1, 2}}, {{3, 1}}}, nullptr, block_of(2, 1, {B, F})},
        {{{{2, 1}}, {{1, 2, 3}}}, nullptr, empty},
        {{{{}, 0, 0}, {{1}}}, nullptr, x},
        // Cell numbers: what is left, column-major, as a column.
        {{{{2, 5}}}, nullptr, block_of(4, 1, {A, B, F, T})},
        {{{{1, 2, 3, 4, 5, 6}}}, nullptr, empty},
        {{{{1}}, {{1}}}, "delete : only whole rows or whole columns can be deleted", {}},
        {{{{3}}, {{1, 2, 3}}}, "delete : invalid index number: row 3 of a 2 x 3 matrix", {}},
        {{{{7}}}, "delete : invalid index number: index 7 of a 2 x 3 matrix", {}},
    };
    for (const auto& c : cases) {
        host.reset();
        std::int32_t pos = 1;
        for (const index& i : c.indices) host.arg_int(pos++, i.v, i.rows, i.cols);
        host.arg_double(pos++, {}, 0, 0);
        host.arg_block(pos, x);
        host.call_entry(intinsgdgd, "insgdgd");
        if (c.message)
            expect_error(c.message);
        else
            expect_result(5, c.want);
    }
    // A row stays a row.
    host.reset();
    host.arg_int(1, {2});
    host.arg_double(2, {}, 0, 0);
    host.arg_block(3, block_of(1, 3, {A, B, C}));
    host.call_entry(intinsgdgd, "insgdgd");
    expect_result(5, block_of(1, 2, {A, C}));
}

TEST_F(Entries, Transposition) {
    host.arg_block(1, block_of(2, 3, {A, B, C, E, F, T}));
    host.call_entry(inttransp, "%qvne_t");
    expect_result(2, block_of(3, 2, {A, E, B, F, C, T}));

    host.reset();
    host.arg_block(1, block_of(1, 1, {C}));
    host.arg_block(2, block_of(1, 1, {C}));
    host.call_entry(inttransp, "%qvne_t");
    EXPECT_EQ(host.host_errors().size(), 1u);  // two arguments
    EXPECT_EQ(host.result_pos(), 0);
}

TEST_F(Entries, Comparison) {
    // Column-major: (1,1), (2,1), (1,2), (2,2).
    host.arg_block(1, block_of(2, 2, {A, B, C, E}));
    host.arg_block(2, block_of(2, 2, {A, F, C, E}));
    host.call_entry(intcomp, "comp");
    std::int32_t rows = 0, cols = 0;
    EXPECT_EQ(host.result_bool(&rows, &cols), (std::vector<std::int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(host.result_pos(), 3);
    EXPECT_TRUE(host.errors().empty());

    // Two representations of one value compare equal: both sides are canonized.
    host.reset();
    host.arg_block(1, block_of(1, 3, {{{{5, 6}, {2, 3}}, {}, 0, 0}, E, D}));
    host.arg_block(2, block_of(1, 3, {{{{2, 3}}, {{5, 6}}, 0, 0},
                                      {{eps}, {{0, 0}, {1, 3}, {3, 5}, {4, 8}}, 6, 10},
                                      {{{oo, 7}}, {}, 0, 0}}));
    host.call_entry(intcomp, "comp");
    EXPECT_EQ(host.result_bool(&rows, &cols), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 3);

    for (const auto& [a, b] : {std::pair{block_of(1, 2, {A, B}), block_of(2, 1, {A, B})},
                              std::pair{block_of(1, 2, {A, B}), block_of(1, 3, {A, B, A})}}) {
        host.reset();
        host.arg_block(1, a);
        host.arg_block(2, b);
        host.call_entry(intcomp, "comp");
        expect_error("comp : inconsistent comparaison");
    }
}

TEST_F(Entries, DamagedBlocksAreRefusedWithTheirReason) {
    const block good = block_of(1, 1, {A});
    block tag = good;
    tag[0] = 7;
    block nan_value = good;
    std::memcpy(nan_value.data() + 20, &qnan, 8);
    block beyond = good;  // -2147483648: beyond the sentinel -2147483647
    const double min32 = -2147483648.0;
    std::memcpy(beyond.data() + 28, &min32, 8);
    const block truncated(good.begin(), good.end() - 1);
    const block longer = [&] {
        block b = good;
        b.push_back(0);
        return b;
    }();
    const block huge_count = bytes().i32(258).i32(1).i32(1).i32(1 << 28).i32(1).f64s({1, 2});
    struct {
        block b;
        const char* reason;
        bool in_values = false;  // in the values, not the structure
    } bad[] = {
        {tag, "not a data block (wrong type tag)"},
        {nan_value, "NaN in data block", true},
        {beyond, "exponent outside the 32-bit range in data block", true},
        {truncated, "truncated data block"},
        {longer, "data block longer than its contents"},
        {huge_count, "truncated data block"},
        {{}, "truncated data block"},
    };
    struct {
        quorvane_entry entry;
        const char* label;
        std::int32_t pos;  // the damaged argument
        std::int32_t nargs;
    } entries[] = {
        {intconcac, "concac", 2, 2}, {intconcal, "concal", 1, 2}, {inttransp, "transp", 1, 1},
        {intext, "ext", 3, 3},       {intinsgdgd, "insgdgd", 4, 4}, {intinsgdi, "insgdi", 3, 4},
        {intcomp, "comp", 2, 2},
    };
    for (const auto& e : entries)
        for (const auto& d : bad) {
            host.reset();
            for (std::int32_t pos = 1; pos <= e.nargs; ++pos) {
                if (pos == e.pos)
                    host.arg_block(pos, d.b);
                else if ((e.entry == intext || e.entry == intinsgdgd || e.entry == intinsgdi) &&
                         pos <= 2)
                    host.arg_int(pos, {1});
                else if (e.entry == intinsgdi && pos == 4)
                    host.arg_double(pos, {5});  // the numeric target
                else
                    host.arg_block(pos, good);
            }
            host.call_entry(e.entry, e.label);
            // x(1, 1) = a replaces the target's only element: the damaged values are gone
            // and the result is valid.
            if (d.in_values && e.entry == intinsgdgd) {
                expect_result(5, good);
                continue;
            }
            expect_error(std::string(e.label) + " : argument " + std::to_string(e.pos) +
                         " is not a valid matrix (" + d.reason + ")");
        }
    // A negative period inside a block is the user's error too.
    host.reset();
    host.arg_block(1, block_of(1, 1, {{{{1, 1}}, {{2, 2}}, -1, 2}}));
    host.call_entry(inttransp, "%qvne_t");
    expect_error("transp : a period exponent is negative");
}

TEST_F(Entries, RefusedOutputNamesNoResult) {
    host.arg_block(1, block_of(1, 1, {A}));
    host.refuse_create(true);
    host.call_entry(inttransp, "%qvne_t");
    EXPECT_EQ(host.result_pos(), 0);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(host.host_errors().size(), 1u);
}

#ifndef QUORVANE_ASAN
// In a child process: limits the address space to what is in use plus 256 MB, asks
// x(3000, 3000) = a of a numeric x (a block of about 504 MB, written straight into the
// host's variable), and exits 0 when the host's refusal ended the entry with no result.
[[noreturn]] void writer_out_of_memory_child() {
    auto& host = quorvane::test::host::get();
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit lim{now + (rlim_t{256} << 20), now + (rlim_t{256} << 20)};
    if (pages == 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(2);
    host.reset();
    host.arg_int(1, {3000});
    host.arg_int(2, {3000});
    host.arg_block(3, block_of(1, 1, {F}));
    host.arg_double(4, {5});
    host.call_entry(intinsgdi, "insgdi");
    const bool ok = host.printed().empty() && host.host_errors().size() == 1 &&
                    host.result_pos() == 0;
    _exit(ok ? 0 : 1);
}
#endif

// An allocation failure for the result is an error, and the process goes on.
// The sanitizers' allocators do not run under an address space limit, so the case is
// left to the plain build.
TEST_F(Entries, WriterOutOfMemoryIsAnErrorNotAnExit) {
#ifdef QUORVANE_ASAN
    GTEST_SKIP() << "address space limits do not apply under AddressSanitizer";
#else
    EXPECT_EXIT(writer_out_of_memory_child(), ::testing::ExitedWithCode(0), "");
#endif
}
