// a ^ b, a \ b and a / b from the host. The residuations take the dividend first:
// a \ b, the greatest X with A ⊗ X ≼ B, is lfrac(B, A); a / b, the greatest X with
// X ⊗ B ≼ A, is rfrac(A, B).
#include "gateway/binary.h"
#include "gateway/entries.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" int intinf(const char* fname) {
    return entry::binary(
        fname, msg::inf_label, msg::inconsistent_inf,
        [](const block::view& a, const block::view& b) {
            return a.rows() == b.rows() && a.cols() == b.cols();
        },
        false, [](const smatrix& A, const smatrix& B) { return inf(A, B); });
}

extern "C" int intlfrac(const char* fname) {
    return entry::binary(
        fname, msg::lfrac_label, msg::inconsistent_lfrac,
        [](const block::view& a, const block::view& b) { return a.rows() == b.rows(); }, true,
        [](const smatrix& B, const smatrix& A) { return lfrac(B, A); });
}

extern "C" int intrfrac(const char* fname) {
    return entry::binary(
        fname, msg::rfrac_label, msg::inconsistent_rfrac,
        [](const block::view& a, const block::view& b) { return a.cols() == b.cols(); }, false,
        [](const smatrix& A, const smatrix& B) { return rfrac(A, B); });
}
