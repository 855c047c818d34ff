/*
 * Compares two matrices element by element under one of six relations and returns a table of 0/1
 * flags. Both operands are opened in argument order and their shapes settled before a value is
 * taken. Each pair of series then goes through one predicate, and the relation's text serves the
 * shape error message.
 */
#include "operations/compare.h"

#include <string>

#include <quorvane/operators.h>
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

namespace {

// Builds all six relations from == and leq: ge and gt swap the operands, and lt and gt also
// require the two to differ.
bool holds(relation r, const series& a, const series& b) {
    switch (r) {
        case relation::eq: return a == b;
        case relation::ne: return !(a == b);
        case relation::le: return leq(a, b);
        case relation::lt: return !(a == b) && leq(a, b);
        case relation::ge: return leq(b, a);
        case relation::gt: return !(a == b) && leq(b, a);
    }
    return false;
}

}  // namespace

const char* relation_text(relation r) {
    switch (r) {
        case relation::eq: return "==";
        case relation::ne: return "~=";
        case relation::le: return "<=";
        case relation::lt: return "<";
        case relation::ge: return ">=";
        case relation::gt: return ">";
    }
    return "==";
}

truth_table compare(const matrix_arg& a, const matrix_arg& b, relation r) {
    return run("compare", msg::comp_label, [&] {
        const operand A = open_operand(a, "compare", 1, msg::comp_label);
        const operand B = open_operand(b, "compare", 2, msg::comp_label);
        const bool same = A.rows() == B.rows() && A.cols() == B.cols();
        // A 1 x 1 operand is compared with every element of the other, as a number is.
        const bool a_scalar = !same && A.rows() == 1 && A.cols() == 1;
        // At most one scalar flag can be true, since two 1 x 1 operands already count as the same
        // shape.
        const bool b_scalar = !same && B.rows() == 1 && B.cols() == 1;
        if (!same && !a_scalar && !b_scalar)
            throw failure("compare", kind::shape, msg::inconsistent_comp,
                          "shapes " + shape_text(A.rows(), A.cols()) + " " + relation_text(r) + " " +
                              shape_text(B.rows(), B.cols()));
        const smatrix& x = A.value();
        const smatrix& y = B.value();
        truth_table t;
        // The result takes the shape of the operand that is not scalar: 1 x 1 against 2 x 3 gives
        // 2 x 3.
        t.rows = a_scalar ? y.rows() : x.rows();
        t.cols = a_scalar ? y.cols() : x.cols();
        // Widening before the product keeps it from overflowing int32.
        t.holds.reserve(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols));
        // Column by column: with 2 rows, element (1, 2) lands at index 1 + 2 * 2 = 5.
        for (std::int32_t j = 0; j < t.cols; ++j)
            for (std::int32_t i = 0; i < t.rows; ++i) {
                const series& u = a_scalar ? x(0, 0) : x(i, j);
                const series& v = b_scalar ? y(0, 0) : y(i, j);
                t.holds.push_back(holds(r, u, v) ? 1 : 0);
            }
        return t;
    });
}

}  // namespace quorvane::ops
