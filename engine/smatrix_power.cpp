// The identity matrix and the ⊗ power of a square matrix.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/smatrix.h>

#include "engine/internal/detail.h"
#include "engine/internal/frames.h"
#include "engine/internal/matrix_work.h"

namespace quorvane {
namespace {

using detail::wide;

// The first monomial of a series (least γ exponent, the greatest δ exponent there). The
// map from a series to it turns ⊕ into the lexicographic least and ⊗ into the sum of
// exponents, so the first monomials of the entries of A^k form the k-th power of those of
// A in that semiring, found with exact exponents before any series product. Exponents
// stay below k·2^31 ≤ 2^95 in magnitude; the infinities are far beyond.
struct lead {
    static constexpr wide inf = wide(1) << 120;
    bool none = true;  // ε
    wide g = 0, d = 0;  // g = −inf for ⊤; d = +inf for a saturated first monomial or ⊤
};

wide add(wide x, wide y) {
    if (x <= -lead::inf || y <= -lead::inf) return -lead::inf;
    if (x >= lead::inf || y >= lead::inf) return lead::inf;
    return x + y;
}

lead lead_of(const series& s) {
    if (detail::is_zero(s)) return {};
    if (s.shape() == canonical_shape::top) return {false, -lead::inf, lead::inf};
    const gd m = s.p().first() != gd::epsilon() ? s.p().first() : s.q().first();
    return {false, m.g, m.d == plus_inf ? lead::inf : wide(m.d)};
}

void accumulate(lead& acc, const lead& x, const lead& y) {
    if (x.none || y.none) return;
    const wide g = add(x.g, y.g), d = add(x.d, y.d);
    if (acc.none || g < acc.g || (g == acc.g && d > acc.d)) acc = {false, g, d};
}

using leads = std::vector<lead>;

leads product(const leads& a, const leads& b, std::int32_t n) {
    leads r(a.size());
    for (std::int32_t i = 0; i < n; ++i) {
        check_interrupt();
        for (std::int32_t k = 0; k < n; ++k) {
            const lead& x = a[static_cast<std::size_t>(i * n + k)];
            if (x.none) continue;
            for (std::int32_t j = 0; j < n; ++j)
                accumulate(r[static_cast<std::size_t>(i * n + j)], x, b[static_cast<std::size_t>(k * n + j)]);
        }
    }
    return r;
}

// taille_incorrecte 2 when the first monomial of an entry of A^k has a finite exponent
// outside the range: the canonical form of that entry writes it.
void check_first_monomials(const smatrix& a, std::uint64_t k) {
    const std::int32_t n = a.rows();
    leads base(static_cast<std::size_t>(n) * n);
    wide largest = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const lead x = lead_of(a(i, j));
            base[static_cast<std::size_t>(i * n + j)] = x;
            if (x.none) continue;
            if (x.g > -lead::inf) largest = std::max(largest, x.g < 0 ? -x.g : x.g);
            if (x.d < lead::inf) largest = std::max(largest, x.d < 0 ? -x.d : x.d);
        }
    // Every finite exponent of a product of k entries lies within k times the largest.
    if (wide(k) * largest < plus_inf) return;
    leads result;
    bool started = false;
    for (std::uint64_t bits = k;;) {
        if (bits & 1) {
            result = started ? product(result, base, n) : base;
            started = true;
        }
        bits >>= 1;
        if (bits == 0) break;
        base = product(base, base, n);
    }
    for (const lead& x : result) {
        if (x.none) continue;
        const bool g_out = x.g > -lead::inf && (x.g <= minus_inf || x.g >= plus_inf);
        const bool d_out = x.d < lead::inf && (x.d <= minus_inf || x.d >= plus_inf);
        if (g_out || d_out)
            throw taille_incorrecte(size_code::exponent_range,
                                    "exponent overflow: a monomial of the power leaves the exponent range");
    }
}

// mem_limite 0 when an entry of A^k provably holds more than max_monomials monomials, for
// a matrix of polynomials (whose powers are polynomials, which write every corner).
//
// Let m0 be the first monomial of a diagonal entry A_ii and m* the one of greatest slope
// from it, Δ = m* − m0 (both exponents ≥ 1), and h(m) = Δg·m.d − Δd·m.g, so that
// h(m0) = h(m*) = μ is the greatest h over A_ii. When no cycle of the graph of A has a
// mean h above μ per edge (the max-plus matrix of the greatest h of each entry, less μ,
// has no positive cycle), every closed walk of k edges from i, a sum of cycles, gives
// h ≤ k·μ, while A_ii^k ≼ (A^k)_ii holds the k + 1 products m0^(k−j) ⊗ m*^j, of
// h = k·μ and distinct γ exponents. A monomial of greatest h is dominated by no other
// (one with γ at most and δ at least its own, and not equal, has a greater h), so all
// k + 1 are corners of (A^k)_ii. The test costs n^3 per diagonal entry, far below one
// product of entries of that size, and runs only when k + 1 passes the limit.
void check_size_of_power(const smatrix& a, std::uint64_t k) {
    if (wide(k) + 1 <= detail::max_monomials) return;
    const std::int32_t n = a.rows();
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const series& x = a(i, j);
            if (detail::is_zero(x)) continue;
            if (x.shape() != canonical_shape::polynomial) return;
            for (const poly* part : {&x.p(), &x.q()})
                for (const gd& m : *part)
                    if (m != gd::epsilon() && (!is_finite(m.g) || !is_finite(m.d))) return;
        }
    constexpr wide none = -(wide(1) << 110), cap = wide(1) << 100;
    std::vector<wide> w(nn);
    for (std::int32_t i = 0; i < n; ++i) {
        const poly P = detail::as_poly(a(i, i));
        if (detail::is_zero(a(i, i)) || P.size() < 2) continue;
        const gd m0 = P.first();
        gd top = P[1];
        for (const gd& m : P)  // greatest slope (m.d − m0.d) / (m.g − m0.g), all positive
            if (m != m0 && (wide(m.d) - m0.d) * (wide(top.g) - m0.g) > (wide(top.d) - m0.d) * (wide(m.g) - m0.g)) top = m;
        const wide dg = wide(top.g) - m0.g, dd = wide(top.d) - m0.d;
        const wide mu = dg * m0.d - dd * m0.g;
        for (std::int32_t r = 0; r < n; ++r)
            for (std::int32_t c = 0; c < n; ++c) {
                wide best = none;
                const series& x = a(r, c);
                if (!detail::is_zero(x))
                    for (const poly* part : {&x.p(), &x.q()})
                        for (const gd& m : *part)
                            if (m != gd::epsilon()) best = std::max(best, dg * m.d - dd * m.g - mu);
                w[static_cast<std::size_t>(r) * n + c] = best;
            }
        // Max-plus closure (Floyd–Warshall); sums are capped so that a positive cycle
        // cannot overflow them.
        bool positive = false;
        for (std::int32_t v = 0; v < n && !positive; ++v) {
            check_interrupt();
            for (std::int32_t r = 0; r < n; ++r) {
                const wide rv = w[static_cast<std::size_t>(r) * n + v];
                if (rv == none) continue;
                for (std::int32_t c = 0; c < n; ++c) {
                    const wide vc = w[static_cast<std::size_t>(v) * n + c];
                    if (vc == none) continue;
                    wide& rc = w[static_cast<std::size_t>(r) * n + c];
                    rc = std::max(rc, std::min(rv + vc, cap));
                }
            }
            for (std::int32_t r = 0; r < n; ++r) positive = positive || w[static_cast<std::size_t>(r) * n + r] > 0;
        }
        if (!positive) detail::too_many("the result");
    }
}

bool same(const smatrix& a, const smatrix& b) {
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (a(i, j) != b(i, j)) return false;
    return true;
}

// A ≽ I: every diagonal entry is ≽ e.
bool above_identity(const smatrix& a) {
    for (std::int32_t i = 0; i < a.rows(); ++i)
        if (oplus(series::unit(), a(i, i)) != a(i, i)) return false;
    return true;
}

smatrix squarings(const smatrix& a, std::uint64_t k);

constexpr detail::exponents exponent{"exponent overflow: a monomial of the power leaves the exponent range"};

}  // namespace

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
    if (a.rows() == 1) {
        smatrix r(1, 1);
        r(0, 0) = power(a(0, 0), k);
        return r;
    }
    check_first_monomials(a, k);
    check_size_of_power(a, k);
    // In the frame of the potentials and common factors (engine/internal/frames.h); should
    // its squarings still pass the range, the matrix as given is tried.
    if (const detail::matrix_frame frame(a); frame) {
        smatrix x;
        try {
            x = squarings(frame.into(a), k);
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
            return squarings(a, k);
        }
        return frame.back(x, exponent);
    }
    return squarings(a, k);
}

namespace {

// A^k, k ≥ 1, by repeated squaring.
smatrix squarings(const smatrix& a, std::uint64_t k) {
    // For A ≽ I the powers grow with k (A^(m+1) = A^m ⊗ A ≽ A^m), so once A^2m = A^m every
    // later power is A^m and the squaring stops.
    const bool growing = above_identity(a);
    // Invariant: result ⊗ base^k is the power asked for. The result starts at the first
    // set bit's power rather than at the identity, which saves the product by E, and the
    // base is not squared past the highest set bit.
    smatrix base = a;
    smatrix result;
    bool started = false;
    for (std::uint64_t bits = k;;) {
        if (bits & 1) {
            result = started ? otimes(result, base) : base;
            started = true;
        }
        bits >>= 1;
        if (bits == 0) break;
        check_interrupt();
        smatrix square = otimes(base, base);
        if (growing && same(square, base)) return square;
        base = std::move(square);
    }
    return result;
}

}  // namespace

}  // namespace quorvane
