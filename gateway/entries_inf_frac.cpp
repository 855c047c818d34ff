// a ^ b, a \ b and a / b from the host: a \ b is the greatest X with A ⊗ X ≼ B, a / b
// the greatest X with X ⊗ B ≼ A.
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "operations/algebra.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

template <class Op>
int binary(const char* fname, const char* label, Op op) {
    return entry::run(label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        return entry::write_result(3, op(entry::value_arg(1), entry::value_arg(2)));
    });
}

}  // namespace

extern "C" int intinf(const char* fname) { return binary(fname, msg::inf_label, ops::inf); }
extern "C" int intlfrac(const char* fname) { return binary(fname, msg::lfrac_label, ops::ldiv); }
extern "C" int intrfrac(const char* fname) { return binary(fname, msg::rfrac_label, ops::rdiv); }
