/*
 * Builds engine values from short lists, prints them for failure messages and draws random
 * operands for comparison with the reference. The builders differ in who brings the fields to
 * canonical form: the poly, the series constructor, or nobody. For random tests, a window turns
 * one reference series into a drawn, which holds the engine's reading of it beside the dater the
 * reference computed from the same raw fields. Results are later sampled on the wide range and
 * compared on the inner one.
 */
#include "support/fixtures.h"

#include <fstream>
#include <sstream>

#include "support/engine_ref.h"

#include "engine/internal/detail.h"

namespace quorvane {

void PrintTo(const gd& m, std::ostream* os) { *os << test::show(m); }
void PrintTo(const poly& p, std::ostream* os) { *os << test::show(p); }
void PrintTo(const series& s, std::ostream* os) { *os << test::show(s); }

namespace test {

std::string file_text(const std::string& path) {
    // Binary mode keeps line endings as they are on disk. If the file cannot be opened, nothing is
    // inserted into s and the result is an empty string, with no error raised.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string show(std::int32_t x) {
    if (x == plus_inf) return "+inf";
    if (x == minus_inf) return "-inf";
    return std::to_string(x);
}

std::string show(const gd& m) { return "(" + show(m.g) + "," + show(m.d) + ")"; }

std::string show(const poly& p) {
    std::string out = "{";
    for (std::uint32_t i = 0; i < p.size(); ++i) out += (i ? " " : "") + show(p[i]);
    return out + "}";
}

std::string show(const series& s) { return "(" + show(s.p()) + "; " + show(s.q()) + "; " + show(s.r()) + ")"; }

std::string show(const smatrix& m) {
    std::string out;
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        for (std::int32_t j = 0; j < m.cols(); ++j) out += show(m(i, j)) + "  ";
        out += "\n";
    }
    return out;
}

poly raw_poly(const std::vector<gd>& ms) {
    poly x;
    if (!ms.empty()) x.assign(static_cast<std::uint32_t>(ms.size()), ms.data(), poly::raw);
    return x;
}

poly poly_of(const std::vector<gd>& ms) {
    poly x = raw_poly(ms);
    x.simplify();
    return x;
}

series series_of(const std::vector<gd>& p, const std::vector<gd>& q, gd r) {
    series s;
    // The lists go in raw, in any order and with redundant monomials; init does the reduction.
    s.init(raw_poly(p), raw_poly(q), r);
    return s;
}

series fields(const std::vector<gd>& p, const std::vector<gd>& q, gd r) {
    // The canonical flag claims that the fields already have that shape, so an expected result is
    // not quietly reduced into agreement. raw_series passes the raw flag instead.
    return quorvane::detail::from_fields(raw_poly(p), raw_poly(q), r, quorvane::detail::fields::canonical);
}

series raw_series(const poly& p, const poly& q, gd r) { return quorvane::detail::from_fields(p, q, r, quorvane::detail::fields::raw); }

smatrix random_causal_matrix(std::mt19937_64& rng, std::int32_t rows, std::int32_t cols, unsigned zero_in_5) {
    reference::RandomOptions o;
    o.causal = true;
    o.max_exp = 6;
    o.max_monomials = 2;
    o.max_nu = 4;
    o.max_tau = 6;
    smatrix a(rows, cols);
    // rng() % 5 gives 0 to 4, so zero_in_5 = 2 makes two elements in five ε on average, 0 makes
    // none and 5 makes all. An ε element uses up one draw and no series, so changing the test or
    // the loop order changes every later element for a given seed.
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j)
            a(i, j) = rng() % 5 < zero_in_5 ? series::zero() : to_engine(reference::random_series(rng, o));
    return a;
}

std::pair<reference::Series, reference::Series> random_pair(std::mt19937_64& rng, int round) {
    reference::RandomOptions o;
    // Causality follows the round modulo 3 and shape follows its parity, so the combinations
    // repeat every six rounds: round 0 is causal of any shape, round 3 causal and periodic, round
    // 4 neither restricted.
    o.causal = round % 3 == 0;
    // Elements of a braced list are evaluated left to right, so the first operand is always drawn
    // first and a seed gives the same pair with every compiler.
    if (round % 2 == 0) return {reference::random_series(rng, o), reference::random_series(rng, o)};
    return {reference::random_series(rng, reference::Shape::periodic, o),
            reference::random_series(rng, reference::Shape::periodic, o)};
}

namespace {
// The dater is sampled from raw and not from the converted series, so the expected value owes
// nothing to the engine's constructor.
drawn engine_reads(const reference::Series& raw, reference::Val lo, reference::Val hi) {
    return {raw, series(to_engine(raw.p), to_engine(raw.q), gd(to_engine(raw.r.g), to_engine(raw.r.d))),
            reference::sample(raw, lo, hi), reference::to_string(raw)};
}
}  // namespace

reference::Dater window::sample(const series& s) const {
    return reference::sample(to_reference(s), lo, hi);
}

std::string window::diff(const series& got, const reference::Dater& want) const {
    return reference::diff(sample(got), want, cmp_lo, cmp_hi);
}

// Compares the dates event by event, both ends included; one later date in a is enough to fail.
bool window::below(const reference::Dater& a, const reference::Dater& b) const {
    for (reference::Val k = cmp_lo; k <= cmp_hi; ++k)
        if (a.at(k) > b.at(k)) return false;
    return true;
}

drawn window::draw(std::mt19937_64& rng) const {
    return engine_reads(reference::random_series(rng), lo, hi);
}

drawn window::draw(std::mt19937_64& rng, reference::Shape shape) const {
    return engine_reads(reference::random_series(rng, shape), lo, hi);
}

drawn window::draw(std::mt19937_64& rng, const reference::RandomOptions& options) const {
    return engine_reads(reference::random_series(rng, options), lo, hi);
}

std::pair<drawn, drawn> window::draw_pair(std::mt19937_64& rng, int round) const {
    const auto [a, b] = random_pair(rng, round);
    return {engine_reads(a, lo, hi), engine_reads(b, lo, hi)};
}

// The series stands for p ⊕ q r*, so multiplying by m distributes over p and q and leaves the
// period r alone.
series shifted(const series& s, const gd& m) { return series(otimes(s.p(), m), otimes(s.q(), m), s.r()); }

bool same(const smatrix& a, const smatrix& b) {
    // The shapes must agree first, since the loops index b with the bounds of a.
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (!(a(i, j) == b(i, j))) return false;
    return true;
}

}  // namespace test
}  // namespace quorvane
