// The identity matrix and the ⊗ power of a square matrix.
#include <cstdint>
#include <string>

#include "engine/smatrix.h"

#include "engine/internal/matrix_work.h"

namespace quorvane {

smatrix identity(std::int32_t rows, std::int32_t cols) {
    smatrix r(rows, cols);
    for (std::int32_t i = 0; i < r.rows(); ++i)
        for (std::int32_t j = 0; j < r.cols(); ++j) r(i, j) = i == j ? series::unit() : series::zero();
    return r;
}

smatrix power(const smatrix& a, std::uint64_t k) {
    if (a.rows() != a.cols())
        throw taille_incorrecte(size_code::shape, "power : the matrix is " + std::to_string(a.rows()) +
                                                      " x " + std::to_string(a.cols()) +
                                                      ", not square");
    if (k == 0) return identity(a.rows(), a.cols());
    // Invariant: result ⊗ base^k is the power asked for. The result starts at the first
    // set bit's power rather than at the identity, which saves the product by E, and the
    // base is not squared past the highest set bit.
    smatrix base = a;
    while ((k & 1) == 0) {
        base = otimes(base, base);
        k >>= 1;
    }
    smatrix result = base;
    for (k >>= 1; k != 0; k >>= 1) {
        base = otimes(base, base);
        if (k & 1) result = otimes(result, base);
    }
    return result;
}

}  // namespace quorvane
