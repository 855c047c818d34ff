// The entries a ^ b (lower bound), a \ b (left residuation) and a / b (right residuation).
// Shapes are checked on the block headers before anything is decoded. a \ b is the
// greatest X with A ⊗ X ≼ B, the left residuation of B by A, so its wrapper reads b
// first; a / b is the greatest X with X ⊗ B ≼ A.
#include <cstdint>
#include <optional>
#include <string>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "blocks/entries.h"
#include "blocks/entry.h"
#include "engine/smatrix.h"

namespace quorvane {

namespace {

// The block at a position, validated; empty after an error 999 naming the argument.
std::optional<block::view> view_arg(std::int32_t pos, const char* label) {
    block::check why;
    auto v = entry::block_arg(pos, &why);
    if (!v) {
        const std::string msg = std::string(label) + " : argument " + std::to_string(pos) +
                                " is not a valid matrix (" +
                                (why.reason ? why.reason : "no data block") + ")";
        entry::fail(msg.c_str());
    }
    return v;
}

enum class shape_rule { same, rows, cols };

bool consistent(shape_rule rule, const block::view& a, const block::view& b) {
    switch (rule) {
    case shape_rule::same: return a.rows() == b.rows() && a.cols() == b.cols();
    case shape_rule::rows: return a.rows() == b.rows();
    case shape_rule::cols: return a.cols() == b.cols();
    }
    return false;
}

// The frame of the three entries: both blocks, the shape test, then op(first, second)
// with the operands in the order the operation takes them, the result at position 3.
template <class Op>
int two_operand(const char* label, shape_rule rule, const char* inconsistent,
                bool swap, Op op) {
    return entry::guard(label, [&] {
        const auto va = view_arg(1, label);
        if (!va) return 0;
        const auto vb = view_arg(2, label);
        if (!vb) return 0;
        if (!consistent(rule, *va, *vb)) return entry::fail(inconsistent);
        const smatrix first = codec::read(swap ? *vb : *va);
        const smatrix second = codec::read(swap ? *va : *vb);
        return entry::put_result(3, codec::write(op(first, second)));
    });
}

}  // namespace

}  // namespace quorvane

using quorvane::shape_rule;
using quorvane::smatrix;

extern "C" int intinf(const char*) {
    return quorvane::two_operand("inf", shape_rule::same, "inf : inconsistent inf", false,
                                 [](const smatrix& a, const smatrix& b) { return inf(a, b); });
}

extern "C" int intlfrac(const char*) {
    return quorvane::two_operand(
        "lfrac", shape_rule::rows, "inconsistent left division", true,
        [](const smatrix& b, const smatrix& a) { return lfrac(b, a); });
}

extern "C" int intrfrac(const char*) {
    return quorvane::two_operand(
        "rfrac", shape_rule::cols, "inconsistent right division", false,
        [](const smatrix& a, const smatrix& b) { return rfrac(a, b); });
}
