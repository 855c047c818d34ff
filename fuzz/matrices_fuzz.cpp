// Well-formed small matrices through every matrix operation of the dispatcher. The input
// reads as
//   byte 0      the operation (one function number, or the identity checks below)
//   byte 1      shape of a: 1 to 3 rows and columns, sometimes 0 x 0
//   byte 2      shape of b: mostly one that fits a for the operation, sometimes any
//   bytes 3, 4  indices for extraction and insertion
//   then per element of a, then of b: a count byte (1 to 3 monomials in p, 0 to 3 in
//   q), two bytes per monomial and two for the period.
// Exponent bytes give -30 to 30 and the two infinities; periods 0 to 10 and +infinity.
// The matrices are written to blocks as they stand, not canonized, so the entries'
// reading is exercised as well. On top of the checks of every call: a call
// whose shapes fit succeeds with the shape it must have (the product, the star and the
// residuations may instead refuse a value with error 999), one whose shapes do not fit
// fails with error 999, and a ⊕ a, a ∧ a, (a')' and prcaus(prcaus(a)) compare equal to
// what they must.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "call_check.h"
#include <quorvane/poly.h>
#include "support/testhost.h"

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

struct shape {
    std::int32_t rows, cols;
};

std::int32_t exponent(std::uint8_t v) {
    if (v == 255) return plus_inf;
    if (v == 254) return minus_inf;
    return static_cast<std::int32_t>(v % 61) - 30;
}

// Periods stay at 10 and below: two periods of close rates, such as (γ^22 δ^23)* and
// (γ^23 δ^22)*, meet only after a transient of thousands of events, and the elimination
// of a 3 x 3 star multiplies such transients pairwise (half a second for one call
// without instrumentation, over 20 s with it). At 10 the longest transients are a few
// hundred monomials.
std::int32_t period_exponent(std::uint8_t v) { return v == 255 ? plus_inf : v % 11; }

poly monomials(reader& in, int n) {
    poly p;
    for (int k = 0; k < n; ++k) {
        const std::int32_t g = exponent(in.byte());
        p.add(gd(g, exponent(in.byte())));
    }
    return p;
}

// The fields of each element exactly as read, written to a block as they stand.
arg read_matrix(reader& in, shape s) {
    if (s.rows <= 0 || s.cols <= 0) s = {0, 0};
    std::vector<test::block_element> elements;
    const auto stored = [](const poly& x) {
        std::vector<test::block_element::mono> out;
        for (const gd& m : x) out.push_back({block::exponent_to_double(m.g), block::exponent_to_double(m.d)});
        return out;
    };
    for (std::int32_t k = 0; k < s.rows * s.cols; ++k) {
        const std::uint8_t c = in.byte();
        const poly p = monomials(in, 1 + c % 3);
        const poly q = monomials(in, (c / 3) % 4);  // none: q stays ε
        const std::int32_t nu = period_exponent(in.byte());
        const std::int32_t tau = period_exponent(in.byte());
        elements.push_back({stored(p), stored(q), block::exponent_to_double(nu), block::exponent_to_double(tau)});
    }
    arg a;
    a.bytes = test::block_of(s.rows, s.cols, elements);
    return a;
}

arg index_arg(std::int32_t v) {
    arg a;
    a.what = arg::ints;
    a.rows = a.cols = 1;
    a.i = {v};
    return a;
}

// The host numeric matrix that x(i, j) = a replaces; its values are never read.
arg numeric_target() {
    arg a;
    a.what = arg::doubles;
    a.rows = a.cols = 2;
    a.d = {1, 2, 3, 4};
    return a;
}

shape shape_of(const std::vector<unsigned char>& b) {
    return {block::load_i32(b.data() + 4), block::load_i32(b.data() + 8)};
}

shape any_shape(std::uint8_t v) {
    if (v >= 250) return {0, 0};
    return {1 + v % 3, 1 + (v / 3) % 3};
}

// A shape for b that the operation accepts beside a, its free dimension from v.
shape fitting_shape(std::int32_t fin, shape a, std::uint8_t v) {
    const std::int32_t free = a.rows == 0 ? 0 : 1 + v % 3;
    switch (fin) {
    case 8: return {a.cols, a.cols == 0 ? 0 : free};   // a * b
    case 9: return {a.cols == 0 ? 0 : free, a.cols};   // a / b
    case 10: return {a.rows, a.rows == 0 ? 0 : free};  // a \ b
    case 6: case 7: return any_shape(v);
    default: return a;
    }
}

shape mul_shape(std::int32_t r, std::int32_t c) { return r > 0 && c > 0 ? shape{r, c} : shape{0, 0}; }

// Whether the shapes fit, and if they do the shape of the result.
// A 1 x 1 operand beside a matrix whose shape does not fit stands for a scalar: the result
// has the matrix's shape.
bool fits(std::int32_t fin, shape a, shape b, std::int32_t i, std::int32_t j, shape& out) {
    const bool a_one = a.rows == 1 && a.cols == 1, b_one = b.rows == 1 && b.cols == 1;
    const auto scalar = [&](bool a_may, bool b_may) {
        if (a_may && a_one) return out = mul_shape(b.rows, b.cols), true;
        if (b_may && b_one) return out = mul_shape(a.rows, a.cols), true;
        return false;
    };
    switch (fin) {
    case 1: case 4: case 17:  // a ^ b, a + b, a == b
    case 19: case 20: case 21: case 22: case 23:  // a ~= b, a < b, a > b, a <= b, a >= b
        out = a;
        return (a.rows == b.rows && a.cols == b.cols) || scalar(true, true);
    case 6: out = mul_shape(std::max(a.rows, b.rows), a.cols + b.cols); return true;
    case 7: out = mul_shape(a.rows + b.rows, std::max(a.cols, b.cols)); return true;
    case 8: out = mul_shape(a.rows, b.cols); return a.cols == b.rows || scalar(true, true);
    case 9: out = mul_shape(a.rows, b.rows); return a.cols == b.cols || scalar(false, true);
    case 10: out = mul_shape(a.cols, b.cols); return a.rows == b.rows || scalar(true, false);
    case 11: out = a; return a.rows == a.cols;
    case 12: out = {1, 1}; return i >= 1 && i <= a.rows && j >= 1 && j <= a.cols;
    case 13: out = {a.cols, a.rows}; return true;
    case 14: out = {i, j}; return i >= 1 && j >= 1 && a.rows > 0;
    case 15: out = {std::max(b.rows, i), std::max(b.cols, j)}; return i >= 1 && j >= 1 && a.rows > 0;
    case 16: out = a; return true;
    default: out = a; return true;  // display and size report
    }
}

// x == y through the comparison entry; false when the call fails.
bool all_equal(const std::vector<unsigned char>& x, const std::vector<unsigned char>& y) {
    arg ax, ay;
    ax.bytes = x;
    ay.bytes = y;
    const call_result r = checked_call(17, 2, {ax, ay});
    if (r.how != outcome::result) return false;
    return std::all_of(r.booleans.begin(), r.booleans.end(), [](std::int32_t v) { return v == 1; });
}

// Identities every value meets; a call that fails with error 999 proves nothing either way.
void identities(const arg& a) {
    const auto must = [](bool ok, const char* what) {
        if (!ok) violation(17, std::string("identity does not hold: ") + what);
    };
    must(all_equal(a.bytes, a.bytes), "a == a");
    const call_result t = checked_call(13, 1, {a});
    must(t.how == outcome::result, "a' has a value");
    arg at;
    at.bytes = t.block;
    const call_result tt = checked_call(13, 1, {at});
    must(tt.how == outcome::result, "(a')' has a value");
    must(all_equal(tt.block, a.bytes), "(a')' == a");
    const call_result sum = checked_call(4, 2, {a, a});
    if (sum.how == outcome::result) must(all_equal(sum.block, a.bytes), "a + a == a");
    const call_result meet = checked_call(1, 2, {a, a});
    if (meet.how == outcome::result) must(all_equal(meet.block, a.bytes), "a ^ a == a");
    const call_result pc = checked_call(16, 1, {a});
    if (pc.how == outcome::result) {
        arg ap;
        ap.bytes = pc.block;
        const call_result pcc = checked_call(16, 1, {ap});
        if (pcc.how == outcome::result)
            must(all_equal(pcc.block, pc.block), "prcaus(prcaus(a)) == prcaus(a)");
    }
}

// Function numbers of the matrix operations; 0 stands for the identity checks.
const std::int32_t operations[] = {1, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 3, 18, 0,
                                   19, 20, 21, 22, 23};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader in(data, size);
    const std::int32_t fin = operations[in.byte() % std::size(operations)];
    const shape sa = any_shape(in.byte());
    const std::uint8_t sb = in.byte();
    const std::int32_t i = static_cast<std::int32_t>(in.byte() % 5);
    const std::int32_t j = static_cast<std::int32_t>(in.byte() % 5);
    const arg a = read_matrix(in, fin == 11 && sb < 192 ? shape{sa.rows, sa.rows} : sa);
    const shape a_shape = shape_of(a.bytes);
    const arg b = read_matrix(in, sb < 192 ? fitting_shape(fin, a_shape, sb) : any_shape(sb));
    const shape b_shape = shape_of(b.bytes);

    if (fin == 0) {
        identities(a);
        return 0;
    }
    std::vector<arg> args;
    std::int32_t rhs = 2;
    switch (fin) {
    case 11: case 13: case 16: case 3: case 18: args = {a}; rhs = 1; break;
    case 12: args = {index_arg(i), index_arg(j), a}; rhs = 3; break;
    case 14: args = {index_arg(i), index_arg(j), a, numeric_target()}; rhs = 4; break;
    case 15: args = {index_arg(i), index_arg(j), a, b}; rhs = 4; break;
    default: args = {a, b};
    }
    const call_result r = checked_call(fin, rhs, args);
    shape want{};
    const bool ok = fits(fin, a_shape, b_shape, i, j, want);
    if (!ok) {
        if (r.how != outcome::failed) violation(fin, "shapes that do not fit, and no error");
        return 0;
    }
    if (fin == 3 || fin == 18) {
        if (r.how != outcome::printed) violation(fin, "nothing printed");
        return 0;
    }
    // Only the product, the star and the residuations have values that no series of this
    // kind holds (they say so with error 999); every other operation has a result.
    if (r.how == outcome::failed && (fin == 8 || fin == 9 || fin == 10 || fin == 11)) return 0;
    if (r.how != outcome::result) violation(fin, "shapes that fit, and no result");
    const shape got = fin == 17 || (fin >= 19 && fin <= 23) ? shape{r.rows, r.cols} : shape_of(r.block);
    if (got.rows != want.rows || got.cols != want.cols)
        violation(fin, "result of " + std::to_string(got.rows) + " x " + std::to_string(got.cols) +
                           ", not " + std::to_string(want.rows) + " x " + std::to_string(want.cols));
    return 0;
}
