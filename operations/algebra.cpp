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

// The frame of the two-operand functions: both operands checked, then the shapes, then
// op on the values. Decoding follows the order of first: the left residuation decodes
// its dividend b first, as it takes it first.
template <class Op>
smatrix binary(const char* function, const char* label, const char* inconsistent, const char* op_text,
               rule r, const matrix_arg& a, const matrix_arg& b, bool b_first, Op op) {
    return run(function, label, [&] {
        const operand A = open_operand(a, function, 1, label);
        const operand B = open_operand(b, function, 2, label);
        if (!fits(r, A, B)) throw failure(function, kind::shape, inconsistent, shapes(A, op_text, B));
        const smatrix& first = b_first ? B.value() : A.value();
        const smatrix& second = b_first ? A.value() : B.value();
        return b_first ? op(second, first) : op(first, second);
    });
}

}  // namespace

smatrix add(const matrix_arg& a, const matrix_arg& b) {
    return binary("add", msg::add_label, msg::inconsistent_add, "+", rule::same, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return oplus(x, y); });
}

smatrix mul(const matrix_arg& a, const matrix_arg& b) {
    return binary("mul", msg::mul_label, msg::inconsistent_mul, "*", rule::chain, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return otimes(x, y); });
}

smatrix inf(const matrix_arg& a, const matrix_arg& b) {
    return binary("inf", msg::inf_label, msg::inconsistent_inf, "^", rule::same, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return quorvane::inf(x, y); });
}

smatrix ldiv(const matrix_arg& a, const matrix_arg& b) {
    return binary("ldiv", msg::lfrac_label, msg::inconsistent_lfrac, "\\", rule::same_rows, a, b, true,
                  [](const smatrix& x, const smatrix& y) { return lfrac(y, x); });
}

smatrix rdiv(const matrix_arg& a, const matrix_arg& b) {
    return binary("rdiv", msg::rfrac_label, msg::inconsistent_rfrac, "/", rule::same_cols, a, b, false,
                  [](const smatrix& x, const smatrix& y) { return rfrac(x, y); });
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

}  // namespace quorvane::ops
