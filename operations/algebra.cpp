#include "operations/algebra.h"

#include <string>

#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

namespace {

// "2 x 2 + 2 x 3": the shapes at fault around the operator the user wrote.
std::string shapes(const operand& a, const char* op, const operand& b) {
    return shape_text(a.rows(), a.cols()) + " " + op + " " + shape_text(b.rows(), b.cols());
}

enum class rule { same, chain, same_rows, same_cols };

bool fits(rule r, const operand& a, const operand& b) {
    switch (r) {
        case rule::same: return a.rows() == b.rows() && a.cols() == b.cols();
        case rule::chain: return a.cols() == b.rows();
        case rule::same_rows: return a.rows() == b.rows();
        case rule::same_cols: return a.cols() == b.cols();
    }
    return false;
}

// Which operand may stand for a scalar, as a number does in Scilab: a 1 x 1 value with a
// matrix whose shape does not fit the rule acts on every element of the matrix.
enum class scalar { none, either, left, right };

bool is_scalar(const operand& x) { return x.rows() == 1 && x.cols() == 1; }

// each(x, y) applied to every element of the matrix with the 1 x 1 operand beside it, in
// the operands' order.
template <class Each>
smatrix broadcast(const smatrix& a, const smatrix& b, bool a_scalar, Each each) {
    const smatrix& m = a_scalar ? b : a;
    const series& s = a_scalar ? a(0, 0) : b(0, 0);
    smatrix out(m.rows(), m.cols());
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) out(i, j) = a_scalar ? each(s, m(i, j)) : each(m(i, j), s);
    return out;
}

// The frame of the two-operand functions: both operands checked, then the shapes, then
// op on the values (or each on the elements when a 1 x 1 operand stands for a scalar).
// Decoding follows the order of first: the left residuation decodes its dividend b first,
// as it takes it first.
template <class Op, class Each>
smatrix binary(const char* function, const char* label, const char* inconsistent, const char* op_text,
               rule r, scalar sc, const matrix_arg& a, const matrix_arg& b, bool b_first, Op op, Each each) {
    return run(function, label, [&] {
        const operand A = open_operand(a, function, 1, label);
        const operand B = open_operand(b, function, 2, label);
        bool a_scalar = false;
        if (!fits(r, A, B)) {
            const bool left = (sc == scalar::either || sc == scalar::left) && is_scalar(A);
            const bool right = (sc == scalar::either || sc == scalar::right) && is_scalar(B);
            if (!left && !right) throw failure(function, kind::shape, inconsistent, shapes(A, op_text, B));
            a_scalar = left;
        }
        const smatrix& first = b_first ? B.value() : A.value();
        const smatrix& second = b_first ? A.value() : B.value();
        const smatrix& x = b_first ? second : first;
        const smatrix& y = b_first ? first : second;
        if (!fits(r, A, B)) return broadcast(x, y, a_scalar, each);
        return op(x, y);
    });
}

}  // namespace

smatrix add(const matrix_arg& a, const matrix_arg& b) {
    return binary("add", msg::add_label, msg::inconsistent_add, "+", rule::same, scalar::either, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return oplus(x, y); },
                  [](const series& x, const series& y) { return oplus(x, y); });
}

// A 1 x 1 factor scales every element (⊗ of series commutes).
smatrix mul(const matrix_arg& a, const matrix_arg& b) {
    return binary("mul", msg::mul_label, msg::inconsistent_mul, "*", rule::chain, scalar::either, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return otimes(x, y); },
                  [](const series& x, const series& y) { return otimes(x, y); });
}

smatrix inf(const matrix_arg& a, const matrix_arg& b) {
    return binary("inf", msg::inf_label, msg::inconsistent_inf, "^", rule::same, scalar::either, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return quorvane::inf(x, y); },
                  [](const series& x, const series& y) { return quorvane::inf(x, y); });
}

smatrix ldiv(const matrix_arg& a, const matrix_arg& b) {
    // s \ M with s 1 x 1 is the residuation of the scaling by s: element by element.
    return binary("ldiv", msg::lfrac_label, msg::inconsistent_lfrac, "\\", rule::same_rows, scalar::left, a, b, true,
                  [](const smatrix& x, const smatrix& y) { return lfrac(y, x); },
                  [](const series& x, const series& y) { return frac(y, x); });
}

smatrix rdiv(const matrix_arg& a, const matrix_arg& b) {
    return binary("rdiv", msg::rfrac_label, msg::inconsistent_rfrac, "/", rule::same_cols, scalar::right, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return rfrac(x, y); },
                  [](const series& x, const series& y) { return frac(x, y); });
}

smatrix star(const matrix_arg& a) {
    return run("star", msg::stargd_label, [&] {
        const operand A = open_operand(a, "star", 1, msg::stargd_label, msg::stargd_bad_type);
        if (A.rows() != A.cols())
            throw failure("star", kind::shape, msg::stargd_not_square, shape_text(A.rows(), A.cols()));
        return quorvane::star(A.value());
    });
}

smatrix prcaus(const matrix_arg& a) {
    return run("prcaus", msg::prcaus_label, [&] {
        const operand A = open_operand(a, "prcaus", 1, msg::prcaus_label, msg::prcaus_bad_type);
        return quorvane::prcaus(A.value());
    });
}

smatrix power(const matrix_arg& a, std::uint64_t k) {
    return run("power", msg::power_label, [&] {
        const operand A = open_operand(a, "power", 1, msg::power_label);
        if (A.rows() != A.cols())
            throw failure("power", kind::shape, msg::power_not_square,
                          shape_text(A.rows(), A.cols()) + " is not square");
        return quorvane::power(A.value(), k);
    });
}

namespace of_series {

series add(const series& a, const series& b) { return run("add", msg::add_label, [&] { return oplus(a, b); }); }
series mul(const series& a, const series& b) { return run("mul", msg::mul_label, [&] { return otimes(a, b); }); }
series inf(const series& a, const series& b) {
    return run("inf", msg::inf_label, [&] { return quorvane::inf(a, b); });
}
series ldiv(const series& a, const series& b) { return run("ldiv", msg::lfrac_label, [&] { return frac(b, a); }); }
series rdiv(const series& a, const series& b) { return run("rdiv", msg::rfrac_label, [&] { return frac(a, b); }); }
series star(const series& a) { return run("star", msg::stargd_label, [&] { return quorvane::star(a); }); }
series prcaus(const series& a) { return run("prcaus", msg::prcaus_label, [&] { return quorvane::prcaus(a); }); }
series power(const series& a, std::uint64_t k) {
    return run("power", msg::power_label, [&] { return quorvane::power(a, k); });
}

}  // namespace of_series

}  // namespace quorvane::ops
