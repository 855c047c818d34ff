// stargd(a) and prcaus(a): the two unary algebraic entries.
#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/messages.h"
#include "engine/smatrix.h"

using namespace quorvane;
namespace msg = gateway::messages;

// The Kleene star of a square matrix, at position 2.
extern "C" int intstargd(const char* fname) {
    return entry::guard(msg::stargd_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto a = entry::block_arg(1);
        if (!a) return entry::fail(msg::stargd_bad_type);
        if (a->rows() != a->cols()) return entry::fail(msg::stargd_not_square);
        return entry::put_result(2, codec::write(star(codec::read(*a))));
    });
}

// The causal projection, entry by entry, at position 2.
extern "C" int intprcaus(const char* fname) {
    return entry::guard(msg::prcaus_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto a = entry::block_arg(1);
        if (!a) return entry::fail(msg::prcaus_bad_type);
        return entry::put_result(2, codec::write(prcaus(codec::read(*a))));
    });
}
