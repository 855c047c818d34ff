// Text of engine values: the display notation, written from the engine values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/smatrix.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"
#include "support/testhost.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

constexpr std::int32_t fin_display = 3;

template <class T>
std::string streamed(const T& x) {
    std::ostringstream os;
    os << x;
    return os.str();
}

// What the host shows for the block of m, read back as the engine reads every host
// argument (decoded, each element canonized) and written again, with the two 0xB0
// bytes of an infinity as "oo" and the CRs dropped.
std::string host_display(const smatrix& m) {
    char* raw = nullptr;
    smatrix_to_block(m, &raw);
    const std::unique_ptr<char, decltype(&std::free)> raw_owned(raw, &std::free);
    char* shown = nullptr;
    const std::int32_t shown_size = smatrix_to_block(block_to_smatrix(raw), &shown);
    const std::unique_ptr<char, decltype(&std::free)> shown_owned(shown, &std::free);

    test::host& h = test::host::get();
    h.reset();
    h.arg_block(1, std::vector<unsigned char>(shown, shown + shown_size));
    h.call(fin_display);
    EXPECT_TRUE(h.errors().empty());
    std::string out;
    const std::string& text = h.printed();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text.compare(i, 2, "\xB0\xB0") == 0) {
            out += "oo";
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The notation read back into a reference series; std::invalid_argument on any other text.
reference::Val parse_exponent(const std::string& t) {
    if (t == "+oo") return reference::pos_inf;
    if (t == "-oo") return reference::neg_inf;
    return std::stoll(t);
}
reference::Mono parse_mono(const std::string& t) {
    if (t == "eps") return {reference::pos_inf, reference::neg_inf};
    if (t == "Top") return {reference::neg_inf, reference::pos_inf};
    const std::size_t d = t.find("d^");
    if (t.rfind("g^", 0) != 0 || d == std::string::npos) throw std::invalid_argument(t);
    return {parse_exponent(t.substr(2, d - 2)), parse_exponent(t.substr(d + 2))};
}
// Monomials joined by "+"; a sign right after "^" belongs to an exponent.
std::vector<reference::Mono> parse_terms(const std::string& t) {
    std::vector<reference::Mono> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || (t[i] == '+' && i > 0 && t[i - 1] != '^')) {
            out.push_back(parse_mono(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}
// p's monomials each followed by "+", then "(" q ")[" r "]*".
reference::Series parse_series(const std::string& t) {
    const std::size_t open = t.find("+("), close = t.find(")["), end = t.rfind("]*");
    if (open == std::string::npos || close == std::string::npos || close < open ||
        end != t.size() - 2)
        throw std::invalid_argument(t);
    const std::vector<reference::Mono> r = parse_terms(t.substr(close + 2, end - close - 2));
    if (r.size() != 1) throw std::invalid_argument(t);
    return {parse_terms(t.substr(0, open)), parse_terms(t.substr(open + 2, close - open - 2)),
            r[0]};
}

}  // namespace

TEST(Print, MonomialsPolynomialsAndSeries) {
    const gd inf_g{plus_inf, 4}, minus_g{minus_inf, 4};
    const struct {
        std::string got, want;
    } cases[] = {
        {to_string(gd(3, 5)), "g^3d^5"},
        {to_string(gd(-2, plus_inf)), "g^-2d^+oo"},
        {to_string(gd(0, minus_inf)), "g^0d^-oo"},
        {to_string(eps), "eps"},
        {to_string(top), "Top"},
        {to_string(gd(plus_inf, plus_inf)), "g^+ood^+oo"},
        {to_string(gd(minus_inf, minus_inf)), "g^-ood^-oo"},
        {to_string(inf_g), "g^+ood^4"},
        // The display shows this one as "g^+°°d^4"; no canonical value holds it, and a
        // lone monomial keeps its sign.
        {to_string(minus_g), "g^-ood^4"},
        {to_string(gd(-2147483646, 2147483646)), "g^-2147483646d^2147483646"},
        {to_string(gd(-2147483647 - 1, 0)), "g^-2147483648d^0"},  // INT32_MIN is finite

        // Polynomials print their canonical form.
        {to_string(poly()), "eps"},
        {to_string(raw_poly({{2, 4}, {1, 1}, {0, 1}, {2, 3}})), "g^0d^1+g^2d^4"},
        {to_string(raw_poly({{3, 1}, {3, plus_inf}, {0, 0}})), "g^0d^0+g^3d^+oo"},
        {to_string(frac(poly_of({{1, 1}, {4, 6}}), gd(1, 1))), "g^0d^0+g^3d^5"},
        {to_string(raw_poly({top, {2, 2}})), "Top"},

        // Series: the five canonical shapes, and raw fields shown in canonical form.
        {to_string(series(), text_form::full), "eps+(eps)[g^0d^0]*"},
        {to_string(series::top(), text_form::full), "eps+(Top)[g^0d^0]*"},
        {to_string(series::unit(), text_form::full), "eps+(g^0d^0)[g^0d^0]*"},
        {to_string(series_of({{0, 1}, {2, 4}}, {}, e), text_form::full), "g^0d^1+(g^2d^4)[g^0d^0]*"},
        {to_string(series_of({{1, 2}, {3, plus_inf}}, {}, e), text_form::full), "g^1d^2+(g^3d^+oo)[g^0d^+oo]*"},
        {to_string(series_of({{-3, -1}}, {{0, 0}, {1, 2}}, {3, 5}), text_form::full), "g^-3d^-1+(g^0d^0+g^1d^2)[g^3d^5]*"},
        {to_string(series_of({{0, 0}}, {{0, 0}, {1, 2}}, {2, 4}), text_form::full), "eps+(g^0d^0)[g^1d^2]*"},
        {to_string(quorvane::detail::from_fields(raw_poly({{5, 1}}), raw_poly({{0, 0}, {1, 2}}), {2, 4}, quorvane::detail::fields::raw), text_form::full),
         "eps+(g^0d^0)[g^1d^2]*"},
        {to_string(quorvane::detail::from_fields(raw_poly({{1, 3}}), raw_poly({top}), {1, 1}, quorvane::detail::fields::raw), text_form::full),
         "eps+(Top)[g^0d^0]*"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Print, MatricesOneLinePerElementInRowMajorOrder) {
    smatrix m(2, 2);
    m(0, 1) = series_of({}, {{1, 3}}, e);
    m(1, 0) = series_of({}, {{0, 0}}, {1, 2});
    EXPECT_EQ(to_string(m, text_form::full),
              "[1,1] eps+(eps)[g^0d^0]*\n"
              "[1,2] eps+(g^1d^3)[g^0d^0]*\n"
              "[2,1] eps+(g^0d^0)[g^1d^2]*\n"
              "[2,2] eps+(eps)[g^0d^0]*");
    EXPECT_EQ(to_string(smatrix(3, 1), text_form::full), "[1,1] eps+(eps)[g^0d^0]*\n[2,1] eps+(eps)[g^0d^0]*\n"
                                        "[3,1] eps+(eps)[g^0d^0]*");
    EXPECT_EQ(to_string(smatrix(0, 0)), "[]");
    EXPECT_EQ(to_string(smatrix(0, 3)), "[]");
}

// The stream form is to_string's text, and a field width applies to the whole of it.
TEST(Print, StreamsWriteTheSameText) {
    smatrix m(1, 2);
    m(0, 0) = series_of({{0, 1}}, {{2, 2}}, {1, 1});
    const poly p = raw_poly({{1, 2}, {0, 0}});
    const series s = quorvane::detail::from_fields(raw_poly({{0, 0}}), raw_poly({{0, 0}, {1, 2}}), {2, 4}, quorvane::detail::fields::raw);
    EXPECT_EQ(streamed(gd(1, -7)), to_string(gd(1, -7)));
    EXPECT_EQ(streamed(p), to_string(p));
    EXPECT_EQ(streamed(s), "(e)(g^1d^2)*");
    EXPECT_EQ(streamed(m), to_string(m));
    std::ostringstream os;
    os << std::setw(10) << gd(3, 5) << '|' << std::left << std::setw(8) << eps << '|';
    EXPECT_EQ(os.str(), "    g^3d^5|eps     |");
}

// Random matrices of every shape of element, given as raw fields: the text is what the
// host shows for the same matrix, and it reads back as the same value.
TEST(Print, MatchesTheHostDisplayAndReadsBackAsTheSameValue) {
    const std::uint64_t seed = 20261221;
    std::mt19937_64 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::uniform_int_distribution<std::int32_t> dim(1, 3);
    for (int round = 0; round < 60; ++round) {
        const std::int32_t rows = dim(rng), cols = dim(rng);
        smatrix m(rows, cols);
        std::vector<reference::Series> inputs;
        for (std::int32_t i = 0; i < rows; ++i) {
            for (std::int32_t j = 0; j < cols; ++j) {
                const reference::Series in = reference::random_series(
                    rng, {.causal = round % 3 == 0, .max_monomials = 1 + round % 5});
                inputs.push_back(in);
                m(i, j) = quorvane::detail::from_fields(to_engine(in.p), to_engine(in.q), to_engine(in.r), quorvane::detail::fields::raw);
            }
        }
        const std::string shown = host_display(m);
        const std::string text = to_string(m, text_form::full);
        ASSERT_EQ(text + "\n", shown);

        std::istringstream lines(text);
        std::string line;
        for (const reference::Series& in : inputs) {
            ASSERT_TRUE(std::getline(lines, line));
            const std::string body = line.substr(line.find("] ") + 2);
            SCOPED_TRACE(reference::to_string(in) + " printed " + body);
            const reference::Series back = parse_series(body);
            EXPECT_EQ(reference::diff(reference::sample(back, -60, 400),
                                      reference::sample(in, -60, 400), -60, 400),
                      "");
        }
        EXPECT_FALSE(std::getline(lines, line));
    }
}
