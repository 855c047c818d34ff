// parse_series: every text a host displays read back to its value (the engine's own text
// and the Scilab display's, over random series of every shape), sums of parts, and the
// refusals naming their position.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include <quorvane/errors.h>
#include <quorvane/parse.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "operations/text.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"

using namespace quorvane;

namespace {

// The search resumes past the inserted text, so a replacement that contains the searched text is
// not replaced again. `from` must not be empty: an empty string matches at every position and the
// loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The Scilab display's text of s: "+°°" as two 0xB0 bytes.
std::string displayed(const series& s) {
    // The display works on matrices, so the series travels as the single entry of a 1 by 1 matrix.
    // The encoded block stays in a named local because its bytes are handed over as a raw pointer.
    smatrix m(1, 1);
    m(0, 0) = s;
    const block::owned b = codec::write(m);
    return ops::strings(ops::matrix_arg::block(b.bytes.get(), b.size), notation::infinity::degrees).at[0];
}

// Builds the expected series p + q r* through init rather than the parser, so parsed text is
// compared with a value obtained independently. An empty list stands for ε.
series value_of(const std::vector<gd>& p, const std::vector<gd>& q, gd r) {
    series s;
    s.init(test::to_engine(test::to_reference(p)), test::to_engine(test::to_reference(q)), r);
    return s;
}

// "" when parse_series accepts text, else the message of its taille_incorrecte notation.
std::string refusal(const std::string& text) {
    // Only taille_incorrecte is caught; another exception type leaves the helper and fails the
    // calling test.
    try {
        parse_series(text);
    } catch (const taille_incorrecte& e) {
        // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(e.code, static_cast<std::int32_t>(size_code::notation)) << text;
        return e.what();
    }
    return "";
}

}  // namespace

// The fixed seed repeats the same 3000 series on every run, and SCOPED_TRACE adds the text at
// fault to a failure.
TEST(Parse, EveryDisplayedTextReadsBackToItsValue) {
    std::mt19937_64 rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        // Every third series may use exponents up to 1000, the others stay within 12.
        const reference::RandomOptions big{.max_exp = n % 3 == 0 ? 1000 : 12};
        const series s = test::to_engine(reference::random_series(rng, big));
        const std::string text = to_string(s, text_form::full);
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_series(text), s);
        // Here infinity arrives as two single 0xB0 bytes; the next check spells the same sign as
        // two UTF-8 pairs, so both encodings must be read.
        EXPECT_EQ(parse_series(displayed(s)), s);
        EXPECT_EQ(parse_series(replaced(text, "oo", "\xC2\xB0\xC2\xB0")), s);  // the display's UTF-8
        // Blanks around tokens must not matter: "eps+(g^0d^3)[g^0d^0]*" is read as " eps + (
        // g^0d^3)[g^0d^0] *" with a newline at the end.
        EXPECT_EQ(parse_series(" " + replaced(replaced(text, "+(", " + ( "), "]*", "] *") + "\n"), s);
        const std::string compact = to_string(s, text_form::compact);
        SCOPED_TRACE(compact);
        EXPECT_EQ(parse_series(compact), s);
        EXPECT_LE(compact.size(), text.size());
    }
}

TEST(Parse, CompactFormLeavesOutWhatIsImplied) {
    const gd e = gd::unit();
    const struct {
        series s;
        const char* want;
    } cases[] = {
        {series::zero(), "eps"},
        {series::top(), "Top"},
        {series::unit(), "e"},
        {value_of({{0, 3}}, {}, e), "d^3"},
        {value_of({{2, 0}}, {}, e), "g^2d^0"},
        {value_of({{0, 3}, {2, 7}}, {}, e), "d^3+g^2d^7"},
        {value_of({{1, 2}}, {{3, 4}}, {1, 2}), "g^1d^2+(g^3d^4)(g^1d^2)*"},
        {value_of({}, {{0, 0}}, {1, 3}), "(e)(g^1d^3)*"},
        {value_of({{1, 2}}, {{3, plus_inf}}, e), "g^1d^2+g^3d^+oo"},
        {value_of({}, {{0, plus_inf}}, e), "d^+oo"},
    };
    // Checked in both directions. The table fixes what may go: a zero γ exponent (g^0d^3 becomes
    // d^3), an ε transient and a unit period with its star. A zero δ exponent stays beside a
    // nonzero γ, as in g^2d^0, and g^0d^0 alone becomes e.
    for (const auto& c : cases) {
        EXPECT_EQ(to_string(c.s, text_form::compact), c.want);
        EXPECT_EQ(parse_series(c.want), c.s) << c.want;
    }
}

// A program's to_string and stream give the compact form; the display's full form is asked
// for by name. Both read back as the value.
TEST(Parse, CompactByDefaultFullOnRequest) {
    const gd e = gd::unit();
    const struct {
        series s;
        const char* compact;
        const char* full;
    } cases[] = {
        {series::zero(), "eps", "eps+(eps)[g^0d^0]*"},
        {value_of({{0, 3}}, {}, e), "d^3", "eps+(g^0d^3)[g^0d^0]*"},
        {value_of({{1, 2}}, {{3, 4}}, {1, 2}), "g^1d^2+(g^3d^4)(g^1d^2)*", "g^1d^2+(g^3d^4)[g^1d^2]*"},
    };
    // The column count and the loop bound below both equal the number of cases, so a new case
    // needs all three changed.
    smatrix m(1, 3);
    std::string compact_lines, full_lines;
    for (std::int32_t j = 0; j < 3; ++j) {
        const auto& c = cases[j];
        EXPECT_EQ(to_string(c.s), c.compact);
        EXPECT_EQ(to_string(c.s, text_form::full), c.full);
        std::ostringstream os;
        os << c.s;
        EXPECT_EQ(os.str(), c.compact);
        EXPECT_EQ(parse_series(to_string(c.s)), c.s) << c.compact;
        EXPECT_EQ(parse_series(to_string(c.s, text_form::full)), c.s) << c.full;
        m(0, j) = c.s;
        // Labels count from 1 while j counts from 0; a newline goes between entries and none after
        // the last.
        const std::string label = "[1," + std::to_string(j + 1) + "] ";
        compact_lines += (j > 0 ? "\n" : "") + label + c.compact;
        full_lines += (j > 0 ? "\n" : "") + label + c.full;
    }
    EXPECT_EQ(to_string(m), compact_lines);
    EXPECT_EQ(to_string(m, text_form::full), full_lines);
    std::ostringstream os;
    os << m;
    EXPECT_EQ(os.str(), compact_lines);
}

TEST(Parse, PartsAddUp) {
    const gd e = gd::unit();
    // The last case shows absorption: (g^0d^1)[g^1d^1]* holds g^2kd^(2k+1), which dominates each
    // g^2kd^k of the second part, so only the first remains. Where a degree byte is followed by d,
    // the literal is split, otherwise the hex escape would take the d as one more digit.
    const struct {
        const char* text;
        series want;
    } cases[] = {
        {"eps", series::zero()},
        {"Top", series::top()},
        {"g^3d^5", value_of({{3, 5}}, {}, e)},
        {"g^-2d^-3", value_of({{-2, -3}}, {}, e)},
        {"g^+oo d^5", series::zero()},
        {"g^1d^+\xB0\xB0", value_of({{1, plus_inf}}, {}, e)},
        {"g^-\xC2\xB0\xC2\xB0" "d^+\xB0\xC2\xB0", series::top()},
        {"g^-2147483646d^2147483646", value_of({{-2147483646, 2147483646}}, {}, e)},
        {"(g^0d^0+g^1d^4)", value_of({{0, 0}, {1, 4}}, {}, e)},
        {"g^0d^21+g^1d^32+(g^2d^43)[g^1d^12]*", value_of({{0, 21}, {1, 32}}, {{2, 43}}, {1, 12})},
        {"eps+(eps)[g^0d^0]*", series::zero()},
        // Parts of one period share it; parts of two periods add up.
        {"(g^0d^1)[g^1d^2]*+g^5d^0+(g^0d^3)[g^1d^2]*", value_of({{5, 0}}, {{0, 1}, {0, 3}}, {1, 2})},
        {"(g^0d^1)[g^1d^1]*+(g^0d^0)[g^2d^1]*", value_of({}, {{0, 1}}, {1, 1})},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_series(c.text), c.want) << c.text << " gives " << to_string(parse_series(c.text));
}

TEST(Parse, ManyTermsAreGatheredBeforeTheCanonicalForm) {
    // 40000 top-level terms, the first dominating none: one canonical form, not 40000 sums.
    std::string text;
    std::vector<gd> ms;
    // Both exponents grow with k, so no term dominates another and all 40000 must survive in the
    // result.
    for (int k = 0; k < 40000; ++k) {
        text += (k ? "+g^" : "g^") + std::to_string(k) + "d^" + std::to_string(2 * k);
        ms.push_back(gd(k, 2 * k));
    }
    EXPECT_EQ(parse_series(text), value_of(ms, {}, gd::unit()));
}

// Positions are byte offsets from 0, taken after skipped blanks: in "g^1d^2 + h" the h is at 9.
// The quoted rest is cut after 12 bytes, so "2147483647d^0" shows as "2147483647d^...", and a byte
// outside ASCII appears as an escape.
TEST(Parse, RefusalsNameThePosition) {
    const struct {
        std::string text, want;
    } cases[] = {
        {"", "expected a monomial (g^..d^.., d^.., e, eps or Top) at position 0, found the end"},
        {"g^1", "expected 'd^' at position 3, found the end"},
        {"g^1d^", "expected an exponent (digits, +oo or -oo) at position 5, found the end"},
        {"g^1d^2+", "expected a monomial (g^..d^.., d^.., e, eps or Top) at position 7, found the end"},
        {"g^1d^2g^3d^4", "expected '+' or the end at position 6, found \"g^3d^4\""},
        {"(g^1d^2", "expected ')' at position 7, found the end"},
        {"(g^1d^2)[g^1d^1", "expected ']' at position 15, found the end"},
        {"(g^1d^2)[g^1d^1]", "expected '*' after the period at position 16, found the end"},
        {"g^1.5d^2", "expected 'd^' at position 3, found \".5d^2\""},
        {"(g^1d^2)(g^1d^1", "expected ')' at position 15, found the end"},
        {"(g^1d^2)(g^1d^1)", "expected '*' after the period at position 16, found the end"},
        {"g^oo d^1", "expected an exponent (digits, +oo or -oo) at position 2, found \"oo d^1\""},
        {"g^+\xB0" "d^1", "expected an exponent (digits, +oo or -oo) at position 3, found \"\\xB0d^1\""},
        {"g^1d^2 + h", "expected a monomial (g^..d^.., d^.., e, eps or Top) at position 9, found \"h\""},
        {"g^0d^0+g^0d^0+g^0d^0x", "expected '+' or the end at position 20, found \"x\""},
        {"g^0d^0+g^0d^0+g^0d^0+g^0d^0x", "expected '+' or the end at position 27, found \"x\""},
        {"g^1d^2 @ 0123456789abcdef", "expected '+' or the end at position 7, found \"@ 0123456789...\""},
        // Finite exponents stay inside the range, however many digits they have.
        {"g^2147483647d^0", "expected an exponent from -2147483646 to 2147483646 (or +oo, -oo) at position 2, found \"2147483647d^...\""},
        {"g^0d^-" + std::string(5000, '9'), "expected an exponent from -2147483646 to 2147483646 (or +oo, -oo) at position 5, found \"-99999999999...\""},
    };
    // Accepted text makes refusal return "", which differs from every expected message, so a
    // missing refusal fails too.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.want) << c.text;
    // A negative period is the engine's own refusal of it.
    try {
        // This text is well formed, so the error carries negative_period instead of notation. The
        // refusal helper expects notation and cannot serve here; ADD_FAILURE covers the case where
        // nothing is thrown.
        parse_series("(g^0d^0)[g^-1d^1]*");
        ADD_FAILURE() << "a negative period was read";
    } catch (const taille_incorrecte& e) {
        EXPECT_EQ(e.code, static_cast<std::int32_t>(size_code::negative_period));
    }
}
