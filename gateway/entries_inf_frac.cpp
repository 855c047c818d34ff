// a ^ b, a \ b and a / b from the host. The residuations take the dividend first:
// a \ b, the greatest X with A ⊗ X ≼ B, is lfrac(B, A); a / b, the greatest X with
// X ⊗ B ≼ A, is rfrac(A, B).
#include "gateway/binary.h"
#include "gateway/entries.h"

using namespace quorvane;

extern "C" int intinf(const char*) {
    return entry::binary(
        "inf", "inf : inconsistent inf",
        [](const block::view& a, const block::view& b) {
            return a.rows() == b.rows() && a.cols() == b.cols();
        },
        false, [](const smatrix& A, const smatrix& B) { return inf(A, B); });
}

extern "C" int intlfrac(const char*) {
    return entry::binary(
        "lfrac", "inconsistent left division",
        [](const block::view& a, const block::view& b) { return a.rows() == b.rows(); }, true,
        [](const smatrix& B, const smatrix& A) { return lfrac(B, A); });
}

extern "C" int intrfrac(const char*) {
    return entry::binary(
        "rfrac", "inconsistent right division",
        [](const block::view& a, const block::view& b) { return a.cols() == b.cols(); }, false,
        [](const smatrix& A, const smatrix& B) { return rfrac(A, B); });
}
