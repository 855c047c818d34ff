// A seeded generator of matrices shaped like timed event graphs, shared by the matrix
// benchmarks.
#pragma once

#include <cstdint>
#include <random>

#include "engine/series.h"
#include "engine/smatrix.h"

namespace bench {

// n transitions; x_i depends on two or three x_j through γ^m δ^t, m in {0, 1} and t in
// 1 … max_delay. Every arc j → i with j ≥ i carries a token (m = 1), so every circuit does
// and no diagonal star saturates. The same n gives the same matrix.
inline quorvane::smatrix event_graph(std::int32_t n, std::int32_t max_delay) {
    using namespace quorvane;
    std::mt19937 rng(static_cast<std::uint32_t>(n));
    smatrix a(n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) a(i, j) = series::zero();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t arcs = 2 + static_cast<std::int32_t>(rng() % 2);
        for (std::int32_t k = 0; k < arcs; ++k) {
            const std::int32_t j = static_cast<std::int32_t>(rng() % n);
            const std::int32_t m = j >= i ? 1 : static_cast<std::int32_t>(rng() % 2);
            const std::int32_t t = 1 + static_cast<std::int32_t>(rng() % max_delay);
            a(i, j) = oplus(a(i, j), series(gd(m, t)));
        }
    }
    return a;
}

}  // namespace bench
