// Matrix sum and product over the series operations. ε terms are skipped: ε ⊗ x = ε and
// ε ⊕ x = x exactly, and canonical forms are unique, so leaving them out changes no field
// of any result. Each entry of the product still accumulates its terms from k = 0 up, with
// the partial sum as the first operand of the series sum, so every partial sum is the one
// of the full loop. Rows of the result are independent and run as parallel tasks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/smatrix.h>

#include "engine/internal/detail.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"

namespace quorvane {

namespace detail {
namespace {

// Operands of the one-canonization path: the exponents are so small, and the polynomials
// so short, that no step of the series sum or product on them can pass the exponent range
// or the polynomial limit. Those operations then throw nothing and, canonical forms being
// unique, the path gives the same fields.
constexpr std::int64_t small_exponent = std::int64_t{1} << 28;
constexpr std::uint32_t small_size = 256;
// Periods scanned before a periodic term is kept without proof that acc dominates it.
constexpr std::int64_t max_periods = 64;
constexpr std::int64_t no_date = INT64_MIN / 4;

bool small(std::int32_t e) { return e >= -small_exponent && e <= small_exponent; }

// p of a canonical periodic series: {ε} or a chain finite in both exponents, so its ends
// bound every exponent.
bool small(const poly& P) {
    if (P.size() > small_size) return false;
    if (P.first() == gd::epsilon()) return true;
    return small(P.first().g) && small(P.first().d) && small(P.last().g) && small(P.last().d);
}

bool small_periodic(const series& s) {
    return s.shape() == canonical_shape::periodic && small(s.p()) && small(s.q()) && small(s.r().g) &&
           small(s.r().d);
}

bool small_polynomial(const series& s) {
    return s.shape() == canonical_shape::polynomial && small(s.p()) && small(s.q());
}

// The latest date of the canonical periodic or polynomial series y among its monomials of
// event number at most g, or no_date. The transient part ends before q[0], from where the
// pattern alone decides (a polynomial's q is its last monomial, of the latest date).
std::int64_t date_at(const series& y, std::int64_t g) {
    const poly& q = y.q();
    const gd& r = y.r();
    if (r.g == 0 && g >= q.first().g) return q.first().d;
    if (g >= q.first().g) {
        const std::int64_t j = (g - q.first().g) / r.g;
        const std::int64_t at = g - j * r.g;
        const gd* last = std::upper_bound(q.begin(), q.end(), at,
                                          [](std::int64_t e, const gd& m) { return e < m.g; }) - 1;
        return last->d + j * r.d;
    }
    const poly& p = y.p();
    if (p.first() == gd::epsilon()) return no_date;
    const gd* it = std::upper_bound(p.begin(), p.end(), g, [](std::int64_t e, const gd& m) { return e < m.g; });
    return it == p.begin() ? no_date : (it - 1)->d;
}

// Whether y dominates m, or all of m ⊗ r* with y's period r. From q[0] on, y's dates grow
// by τ every ν events, as those of m ⊗ r^k do, so the first power at or after q[0] settles
// the rest. false when not proven within max_periods: the term is then kept, which is
// always exact.
bool dominated(const series& y, const gd& m, bool periodic) {
    if (!periodic) return date_at(y, m.g) >= m.d;
    const gd& r = y.r();
    const std::int64_t start = y.q().first().g;
    std::int64_t g = m.g, d = m.d;
    for (std::int64_t k = 0; k <= max_periods; ++k, g += r.g, d += r.d) {
        if (date_at(y, g) < d) return false;
        if (g >= start) return true;
    }
    return false;
}

struct scratch {
    std::vector<gd> p, q;
};

// Appends every monomial a ⊗ b (a in A, b in B, neither ε) that acc does not dominate.
void kept_products(const series& acc, bool acc_zero, const poly& A, const poly& B, bool periodic,
                   std::vector<gd>& out) {
    if (A.first() == gd::epsilon() || B.first() == gd::epsilon()) return;
    for (const gd& x : A)
        for (const gd& y : B) {
            const gd m(x.g + y.g, x.d + y.d);
            if (acc_zero || !dominated(acc, m, periodic)) out.push_back(m);
        }
}

// Appends the monomials of p ⊕ q of a canonical polynomial series.
void append_monomials(const series& y, std::vector<gd>& out) {
    for (const gd& m : y.p())
        if (m != gd::epsilon()) out.push_back(m);
    out.push_back(y.q().first());
}

// a ≼ acc ◦/ b; false when the quotient itself leaves the range.
bool below_quotient(const series& a, const series& acc, const series& b) {
    try {
        const series bound = frac(acc, b);
        return oplus(a, bound) == bound;
    } catch (const taille_incorrecte& e) {
        if (!out_of_range(e)) throw;
        return false;
    }
}

poly of_monomials(const std::vector<gd>& v) {
    poly P;
    if (!v.empty()) P.init(static_cast<std::uint32_t>(v.size()), v.data(), poly::raw);
    return P;
}

}  // namespace

void accumulate_product(series& acc, const series& a, const series& b) {
    const bool acc_zero = is_zero(acc);
    if (small_periodic(a) && small_periodic(b) && a.r() == b.r() &&
        (acc_zero || (small_periodic(acc) && acc.r() == a.r()))) {
        // With one period r, r* ⊗ r* = r*: a ⊗ b = a.p b.p ⊕ (a.p b.q ⊕ a.q b.p ⊕ a.q b.q) r*.
        thread_local scratch s;
        s.p.clear();
        s.q.clear();
        kept_products(acc, acc_zero, a.p(), b.p(), false, s.p);
        kept_products(acc, acc_zero, a.p(), b.q(), true, s.q);
        kept_products(acc, acc_zero, a.q(), b.p(), true, s.q);
        kept_products(acc, acc_zero, a.q(), b.q(), true, s.q);
        if (s.p.empty() && s.q.empty()) return;
        if (!acc_zero) {
            for (const gd& m : acc.p())
                if (m != gd::epsilon()) s.p.push_back(m);
            s.q.insert(s.q.end(), acc.q().begin(), acc.q().end());
        }
        // Canonized apart and then copied, so that acc's polynomials take the storage of the
        // canonical fields, not that of the longer raw lists: most patterns shrink to a
        // monomial or two, which a polynomial holds inline.
        const series sum(of_monomials(s.p), of_monomials(s.q), a.r());
        acc = detail::from_fields(sum.p(), sum.q(), sum.r(), detail::fields::canonical);
        return;
    }
    if (small_polynomial(a) && small_polynomial(b) && (acc_zero || small_polynomial(acc))) {
        // Polynomials: acc ⊕ (a.p ⊕ a.q)(b.p ⊕ b.q), of the terms acc does not dominate.
        thread_local scratch s;
        s.p.clear();
        s.q.clear();
        append_monomials(a, s.q);
        const std::size_t from_b = s.q.size();
        append_monomials(b, s.q);
        for (std::size_t i = 0; i < from_b; ++i)
            for (std::size_t j = from_b; j < s.q.size(); ++j) {
                const gd m(s.q[i].g + s.q[j].g, s.q[i].d + s.q[j].d);
                if (acc_zero || date_at(acc, m.g) < m.d) s.p.push_back(m);
            }
        if (s.p.empty()) return;
        if (!acc_zero) append_monomials(acc, s.p);
        acc.init(of_monomials(s.p));
        return;
    }
    if (is_zero(a) || is_zero(b)) return;  // ε ⊗ b = ε, and acc ⊕ ε = acc
    series term;
    try {
        term = otimes(a, b);
    } catch (const taille_incorrecte& e) {
        // A product past the range adds nothing to an acc that dominates it, and
        // a ⊗ b ≼ acc exactly when a ≼ acc ◦/ b.
        if (!out_of_range(e) || acc_zero || !below_quotient(a, acc, b)) throw;
        return;
    }
    acc = acc_zero ? std::move(term) : oplus(acc, term);
}

}  // namespace detail

smatrix oplus(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.rows() == b.rows() && a.cols() == b.cols(), "oplus", a, b, "differ");
    smatrix r(a.rows(), b.cols());
    std::int64_t work = 0;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            work += !detail::is_zero(a(i, j)) && !detail::is_zero(b(i, j));
    detail::parallel_for(a.rows(), work, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < a.cols(); ++j) {
            const series& x = a(i, j);
            const series& y = b(i, j);
            if (detail::is_zero(x))
                r(i, j) = y;
            else if (detail::is_zero(y))
                r(i, j) = x;
            else
                r(i, j) = oplus(x, y);
        }
    });
    return r;
}

smatrix otimes(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.cols() == b.rows(), "otimes", a, b,
                         "do not fit: the columns of the first and the rows of the second differ");
    const std::vector<std::vector<std::int32_t>> a_rows = detail::nonzero_columns(a);
    const std::vector<std::vector<std::int32_t>> b_rows = detail::nonzero_columns(b);
    std::int64_t work = 0;
    for (const std::vector<std::int32_t>& ks : a_rows)
        for (const std::int32_t k : ks) work += static_cast<std::int64_t>(b_rows[k].size());

    smatrix r(a.rows(), b.cols());
    if (r.empty()) return r;
    const series zero = series::zero();
    // Row i takes its terms k by k in increasing order, each scattered over the columns
    // where b(k, ·) is not ε: every entry (i, j) so sees its terms in increasing k.
    detail::parallel_for(a.rows(), work, [&](std::int32_t i) {
        series* out = &r(i, 0);
        for (std::int32_t j = 0; j < b.cols(); ++j) out[j] = zero;
        for (const std::int32_t k : a_rows[static_cast<std::size_t>(i)]) {
            check_interrupt();
            const series& x = a(i, k);
            const series* in = &b(k, 0);
            for (const std::int32_t j : b_rows[static_cast<std::size_t>(k)]) detail::accumulate_product(out[j], x, in[j]);
        }
    });
    return r;
}

}  // namespace quorvane
