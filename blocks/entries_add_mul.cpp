// a + b and a * b from the host: the shapes are checked on the blocks' headers, then the
// decoded operands are added or multiplied as matrices and the result written back.
#include <optional>
#include <string>

#include "blocks/codec.h"
#include "blocks/entries.h"
#include "blocks/entry.h"

using namespace quorvane;

namespace {

// The block at a position, validated against its host length; empty after an error 999
// naming the argument. The host calls these entries only for values of the type, but a
// value of the type can still be a damaged block.
std::optional<block::view> view_arg(std::int32_t pos, const char* label) {
    block::check why;
    auto v = entry::block_arg(pos, &why);
    if (!v)
        entry::fail((std::string(label) + " : argument " + std::to_string(pos) +
                     " is not a valid matrix (" + (why.reason ? why.reason : "no data block") +
                     ")")
                        .c_str());
    return v;
}

template <class Consistent, class Operation>
int binary(const char* label, const char* inconsistent, Consistent consistent, Operation op) {
    return entry::guard(label, [&] {
        const auto a = view_arg(1, label);
        if (!a) return 0;
        const auto b = view_arg(2, label);
        if (!b) return 0;
        if (!consistent(*a, *b)) return entry::fail(inconsistent);
        const smatrix A = codec::read(*a);
        const smatrix B = codec::read(*b);
        return entry::put_result(3, codec::write(op(A, B)));
    });
}

}  // namespace

extern "C" int intadd(const char*) {
    return binary(
        "addition", "inconsistent addition",
        [](const block::view& a, const block::view& b) {
            return a.rows() == b.rows() && a.cols() == b.cols();
        },
        [](const smatrix& A, const smatrix& B) { return oplus(A, B); });
}

extern "C" int intmul(const char*) {
    return binary(
        "multiplication", "inconsistent multiplication",
        [](const block::view& a, const block::view& b) { return a.cols() == b.rows(); },
        [](const smatrix& A, const smatrix& B) { return otimes(A, B); });
}
