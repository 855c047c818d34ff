// a + b and a * b from the host: the shapes are checked on the blocks' headers, then the
// decoded operands are added or multiplied as matrices and the result written back.
#include "gateway/binary.h"
#include "gateway/entries.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" int intadd(const char* fname) {
    return entry::binary(
        fname, msg::add_label, msg::inconsistent_add,
        [](const block::view& a, const block::view& b) {
            return a.rows() == b.rows() && a.cols() == b.cols();
        },
        false, [](const smatrix& A, const smatrix& B) { return oplus(A, B); });
}

extern "C" int intmul(const char* fname) {
    return entry::binary(
        fname, msg::mul_label, msg::inconsistent_mul,
        [](const block::view& a, const block::view& b) { return a.cols() == b.rows(); }, false,
        [](const smatrix& A, const smatrix& B) { return otimes(A, B); });
}
