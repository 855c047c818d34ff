// Causal projection of a matrix, entry by entry.
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane {

smatrix prcaus(const smatrix& a) {
    smatrix r(a.rows(), a.cols());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) r(i, j) = prcaus(a(i, j));
    return r;
}

}  // namespace quorvane
