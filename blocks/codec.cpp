#include "blocks/codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <quorvane/gd.h>
#include "engine/internal/detail.h"

namespace quorvane {

// Exponents pass between blocks and the engine unconverted, sentinels included.
static_assert(block::plus_inf == plus_inf && block::minus_inf == minus_inf,
              "the block's infinities are the engine's");

namespace {

using block::exponent_from_double;

// Monomials beyond the first are folded into the working polynomial in runs of this many:
// the value is that of adding them one at a time with a simplification after each, and
// the work stays near-linear instead of one canonical form per monomial.
constexpr std::int32_t fold_run = 4096;

// Loads n monomials read through at(m) into p, canonical: p is the single monomial ε
// when n is 0.
template <class At>
void load(poly& p, std::vector<gd>& run, std::int32_t n, At at) {
    if (n <= 0) {
        p = poly();
        return;
    }
    std::int32_t m = 0;
    while (m < n) {
        const std::int32_t len = std::min(fold_run, n - m);
        run.clear();
        for (std::int32_t k = 0; k < len; ++k) run.push_back(at(m + k));
        if (m == 0) {
            p.init(static_cast<std::uint32_t>(len), run.data(), poly::raw);
        } else {
            poly more;
            more.init(static_cast<std::uint32_t>(len), run.data(), poly::raw);
            p = oplus(p, more);
        }
        m += len;
    }
}

// Monomials a polynomial takes in a block: an empty polynomial (left by a move) stands
// for {ε} and is written as such.
std::int32_t stored(const poly& p) {
    return p.empty() ? 1 : static_cast<std::int32_t>(p.size());
}

// The g run, then the d run, stored from at; returns the end.
unsigned char* runs(unsigned char* at, const poly& p) {
    if (p.empty()) {
        block::store_f64(at, block::inf_double);
        block::store_f64(at + block::value_bytes, -block::inf_double);
        return at + 2 * block::value_bytes;
    }
    for (const gd& m : p) {
        block::store_f64(at, block::exponent_to_double(m.g));
        at += block::value_bytes;
    }
    for (const gd& m : p) {
        block::store_f64(at, block::exponent_to_double(m.d));
        at += block::value_bytes;
    }
    return at;
}

// The counts and values of one element, its record's room checked once.
void put(block::writer& w, const series* s) {
    if (!s) {
        w.default_element();
        return;
    }
    const poly& p = s->p();
    const poly& q = s->q();
    unsigned char* at = w.record_values(stored(p), stored(q));
    at = runs(runs(at, p), q);
    block::store_f64(at, block::exponent_to_double(s->r().g));
    block::store_f64(at + block::value_bytes, block::exponent_to_double(s->r().d));
}

// exponent_from_double on a value of a validated block (infinite, or of magnitude below
// 2^31), without branches.
inline std::int32_t validated_exponent(double x) {
    const bool inside = std::fabs(x) < 2147483648.0;
    const auto t = static_cast<std::int32_t>(inside ? x : 0.0);
    return inside ? t : (x > 0 ? block::plus_inf : block::minus_inf);
}

// Decodes records with working storage made once and reused for every element.
class decoder {
public:
    series element(const block::record& rec) {
        const auto p_at = [&](std::int32_t m) {
            return gd(exponent_from_double(rec.p_g(m)), exponent_from_double(rec.p_d(m)));
        };
        const auto q_at = [&](std::int32_t m) {
            return gd(exponent_from_double(rec.q_g(m)), exponent_from_double(rec.q_d(m)));
        };
        // The fields as they stand when the check finds them canonical; else rebuilt below.
        if (rec.np() <= 2 && rec.nq() <= 2) {
            // Every value read once, without branches; then polynomials of their own,
            // which hold up to two monomials inline: no storage request, whatever the
            // reused ones came to hold.
            std::int32_t e[10];
            const std::int32_t n = static_cast<std::int32_t>(rec.doubles());
            for (std::int32_t k = 0; k < n; ++k)
                e[k] = validated_exponent(block::load_f64(rec.values() + block::value_bytes * k));
            poly p, q;
            small(p, rec.np(), e);
            small(q, rec.nq(), e + 2 * rec.np());
            series s;
            if (detail::take_if_canonical(p, q, gd(e[n - 2], e[n - 1]), s)) return s;
        }
        const gd r(exponent_from_double(rec.nu()), exponent_from_double(rec.tau()));
        // Past the small path: a record it refused is rebuilt below, not taken again.
        if ((rec.np() > 2 || rec.nq() > 2) &&
            rec.np() <= static_cast<std::int32_t>(poly::max_monomials) &&
            rec.nq() <= static_cast<std::int32_t>(poly::max_monomials)) {
            take(p_, rec.np(), p_at);
            take(q_, rec.nq(), q_at);
            series s;
            if (detail::take_if_canonical(p_, q_, r, s)) return s;
        }
        load(p_, run_, rec.np(), p_at);
        load(q_, run_, rec.nq(), q_at);
        series s;
        s.init(p_, q_, r);
        return s;
    }

private:
    // take for n <= 2 monomials whose n γ exponents, then n δ exponents, are at e.
    static void small(poly& p, std::int32_t n, const std::int32_t* e) {
        if (n <= 0) return;  // p is {ε}
        const gd m[2] = {gd(e[0], e[n]), n > 1 ? gd(e[1], e[3]) : gd::epsilon()};
        p.assign(static_cast<std::uint32_t>(n), m, poly::canonical);
    }

    // n monomials as they are; {ε} when n is 0. The flag only matters once the series
    // check has passed, and that check covers the polynomial's own canonical form.
    template <class At>
    void take(poly& p, std::int32_t n, At at) {
        if (n <= 0) {
            p = poly();
            return;
        }
        run_.resize(static_cast<std::size_t>(n));
        for (std::int32_t k = 0; k < n; ++k) run_[static_cast<std::size_t>(k)] = at(k);
        p.assign(static_cast<std::uint32_t>(n), run_.data(), poly::canonical);
    }

    poly p_, q_;
    std::vector<gd> run_;
};

// The record of the default element, which most cells of a large value are.
constexpr double zero_record[6] = {block::inf_double, -block::inf_double, block::inf_double,
                                   -block::inf_double, 0.0, 0.0};

// Whether the record is the zero series' byte for byte.
bool is_zero_record(const block::record& rec) {
    return rec.np() == 1 && rec.nq() == 1 &&
           std::memcmp(rec.values(), zero_record, sizeof zero_record) == 0;
}

bool before_both(const gd& a, const gd& b) { return a.g < b.g && a.d < b.d; }

// One polynomial of a record as exponents: γ exponents at g, δ exponents at d.
struct part {
    const std::int32_t* g;
    const std::int32_t* d;
    std::int32_t n;
    gd operator[](std::int32_t m) const { return gd(g[m], d[m]); }
};

// p or q of a canonical shape: ε, ⊤, or monomials finite in γ with no date −∞, both
// exponents strictly increasing, and a date +∞ only on the last one.
bool canonical_part(const part& x) {
    if (x.n == 1 && (x[0] == gd::epsilon() || x[0] == gd::top())) return true;
    for (std::int32_t i = 0; i < x.n; ++i) {
        if (!is_finite(x.g[i]) || x.d[i] == minus_inf) return false;
        if (x.d[i] == plus_inf && i + 1 != x.n) return false;
        if (i > 0 && !(x.g[i - 1] < x.g[i] && x.d[i - 1] < x.d[i])) return false;
    }
    return true;
}

// The five canonical shapes on fields p, q (each of at least one monomial) and r,
// property for property as series::has_canonical_shape states them.
bool canonical_fields(const part& p, const part& q, gd r) {
    if (!canonical_part(p) || !canonical_part(q)) return false;
    const std::int32_t np = p.n, nq = q.n;
    const gd q0 = q[0], ql = q[nq - 1], pl = p[np - 1];
    const gd eps = gd::epsilon();
    const bool single = nq == 1;
    const gd unit_period{0, 0}, saturated_period{0, plus_inf};
    // zero, top
    if (pl == eps && single && (q0 == eps || q0 == gd::top()) && r == unit_period) return true;
    // polynomial
    if (r == unit_period && single && is_finite(q0.g) && is_finite(q0.d) &&
        (pl == eps || before_both(pl, q0)))
        return true;
    // saturated
    if (r == saturated_period && single && is_finite(q0.g) && q0.d == plus_inf &&
        (pl == eps || (pl.d != plus_inf && before_both(pl, q0))))
        return true;
    // periodic
    const std::int32_t nu = r.g, tau = r.d;
    if (nu < 1 || tau < 1 || !is_finite(nu) || !is_finite(tau)) return false;
    const bool p_empty = pl == eps;
    for (std::int32_t m = 0; m < np; ++m)
        if (!(p[m] == eps) && (!is_finite(p.g[m]) || !is_finite(p.d[m]))) return false;
    for (std::int32_t m = 0; m < nq; ++m)
        if (!is_finite(q.g[m]) || !is_finite(q.d[m])) return false;
    if (std::int64_t{ql.g} - q0.g >= nu || std::int64_t{ql.d} - q0.d >= tau) return false;
    if (!p_empty && !before_both(pl, q0)) return false;
    if (!p_empty && std::int64_t{pl.g} + nu == ql.g && std::int64_t{pl.d} + tau == ql.d)
        return false;
    // The period is the least one: no s >= 2 dividing ν, τ and the pattern's length
    // makes the pattern s shifted copies of a shorter one.
    for (std::int32_t s = 2; s <= nq; ++s) {
        if (nq % s != 0 || nu % s != 0 || tau % s != 0) continue;
        const std::int32_t c = nq / s;
        const std::int64_t sg = nu / s, sd = tau / s;
        bool copies = true;
        for (std::int32_t i = c; copies && i < nq; ++i)
            copies = q.g[i - c] + sg == q.g[i] && q.d[i - c] + sd == q.d[i];
        if (copies) return false;
    }
    return true;
}

// as_written, with scratch storage for the exponents that the caller reuses.
bool written(const block::record& rec, std::vector<std::int32_t>& scratch) {
    const std::int32_t np = rec.np(), nq = rec.nq();
    if (np < 1 || nq < 1) return false;
    if (np == 1 && nq == 1 && std::memcmp(rec.values(), zero_record, sizeof zero_record) == 0)
        return true;
    // Every value in one run, in the record's order: g(p) d(p) g(q) d(q) nu tau.
    const std::int64_t n = rec.doubles();
    if (scratch.size() < static_cast<std::size_t>(n)) scratch.resize(static_cast<std::size_t>(n));
    std::int32_t* e = scratch.data();
    const unsigned char* v = rec.values();
    // Each value must be in the writer's form, the one exponent_to_double gives back bit
    // for bit: ±infinity for the sentinels, else an integral double strictly inside
    // ±2147483647 and not -0. Without branches, every value visited: the run is short and
    // most records pass.
    bool ok = true;
    for (std::int64_t k = 0; k < n; ++k) {
        const double x = block::load_f64(v + block::value_bytes * k);
        const double a = std::fabs(x);
        const bool inside = a < 2147483647.0;  // false for NaN
        const auto t = static_cast<std::int32_t>(inside ? x : 0.0);
        e[k] = inside ? t : (x > 0 ? plus_inf : minus_inf);
        ok &= (inside & (static_cast<double>(t) == x) & !((t == 0) & std::signbit(x))) |
              (a == block::inf_double);
    }
    if (!ok) return false;
    const part p{e, e + np, np};
    const part q{e + 2 * np, e + 2 * np + nq, nq};
    return canonical_fields(p, q, gd(e[n - 2], e[n - 1]));
}

// The length a block claims through its header and counts; std::invalid_argument when
// those cannot be a block. Reads the header and the count table only, each field once.
std::int64_t claimed_length(const unsigned char* b) {
    if (!b) throw std::invalid_argument("no data block");
    if (block::load_i32(b) != block::tag)
        throw std::invalid_argument("not a data block (wrong type tag)");
    const std::int32_t rows = block::load_i32(b + 4);
    const std::int32_t cols = block::load_i32(b + 8);
    if (rows < 0 || cols < 0)
        throw std::invalid_argument("negative row or column count in data block");
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    if (!block::block_size(n, 0)) throw std::invalid_argument("data block too large");
    // n < 2^27 here, and each step adds below 2^32: the total stays far inside int64.
    std::int64_t monomials = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int32_t np = block::load_i32(b + block::np_offset(k));
        const std::int32_t nq = block::load_i32(b + block::nq_offset(k));
        if (np < 0 || nq < 0) throw std::invalid_argument("negative monomial count in data block");
        monomials += static_cast<std::int64_t>(np) + nq;
    }
    const auto size = block::block_size(n, monomials);
    if (!size) throw std::invalid_argument("data block too large");
    return *size;
}

}  // namespace

namespace codec {

smatrix read(const block::view& v) {
    smatrix result(v.rows(), v.cols());
    if (result.empty()) return result;
    decoder work;
    const std::int32_t cols = v.cols();
    std::int32_t i = 0, j = 0;
    series* row = &result(0, 0);  // a row is one array of series
    // The zero series, which most cells are, is what the matrix starts with.
    for (const block::record rec : v.records()) {
        if (!is_zero_record(rec)) row[j] = work.element(rec);
        if (++j == cols && ++i < result.rows()) {
            j = 0;
            row = &result(i, 0);
        }
    }
    return result;
}

series element(const block::record& rec) { return decoder().element(rec); }

bool as_written(const block::record& rec) {
    std::vector<std::int32_t> scratch;
    return written(rec, scratch);
}

block::record record_at(const block::view& v, std::int64_t k) {
    std::int64_t doubles = 0;
    for (std::int64_t e = 0; e < k; ++e) doubles += block::record_doubles(v.np(e), v.nq(e));
    return block::record(v.np(k), v.nq(k),
                         v.bytes() + block::values_offset(v.elements()) + block::value_bytes * doubles);
}

std::int32_t replaced_size(const block::view& t, std::int64_t k, const block::record& rec) {
    const block::record old = record_at(t, k);
    const std::int64_t size = std::int64_t{t.size()} + block::value_bytes * (rec.doubles() - old.doubles());
    if (size > INT32_MAX) throw std::length_error("result too large for a data block");
    return static_cast<std::int32_t>(size);
}

block::check replace_into(unsigned char* out, const block::view& t, std::int64_t k,
                          const block::record& rec) {
    const block::record old = record_at(t, k);
    const unsigned char* b = t.bytes();
    const std::int64_t head = block::values_offset(t.elements());  // header and counts
    const std::int64_t before = old.values() - b - head;          // the records before k
    const std::int64_t old_bytes = block::value_bytes * old.doubles();
    const std::int64_t after = t.size() - head - before - old_bytes;
    const std::int64_t fresh_bytes = block::value_bytes * rec.doubles();
    std::memcpy(out, b, static_cast<std::size_t>(head));
    block::store_i32(out + block::np_offset(k), rec.np());
    block::store_i32(out + block::nq_offset(k), rec.nq());
    block::check c = block::copy_values(out + head, b + head, before / block::value_bytes);
    if (!c) return c;
    std::memcpy(out + head + before, rec.values(), static_cast<std::size_t>(fresh_bytes));
    return block::copy_values(out + head + before + fresh_bytes, old.values() + old_bytes,
                              after / block::value_bytes);
}

elements::elements(const block::view& v) : bytes_(v.bytes()), rows_(v.rows()), cols_(v.cols()) {
    where_.resize(static_cast<std::size_t>(v.elements()));
    decoder work;
    std::vector<std::int32_t> scratch;
    const auto all = v.records();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const block::record rec = *it;
        std::int32_t& w = where_[static_cast<std::size_t>(it.element())];
        if (written(rec, scratch)) {
            // Inside a block of at most INT32_MAX bytes.
            w = static_cast<std::int32_t>(rec.values() - bytes_);
        } else {
            w = -1 - static_cast<std::int32_t>(decoded_.size());
            decoded_.push_back(work.element(rec));
        }
    }
}

std::optional<block::record> elements::record(std::int32_t i, std::int32_t j) const {
    const std::int64_t k = at(i, j);
    const std::int32_t w = where_[static_cast<std::size_t>(k)];
    if (w < 0) return std::nullopt;
    return block::record(block::load_i32(bytes_ + block::np_offset(k)),
                         block::load_i32(bytes_ + block::nq_offset(k)), bytes_ + w);
}

const series* elements::decoded(std::int32_t i, std::int32_t j) const {
    const std::int32_t w = where_[static_cast<std::size_t>(at(i, j))];
    return w < 0 ? &decoded_[static_cast<std::size_t>(-1 - w)] : nullptr;
}

std::int32_t measure(std::int32_t rows, std::int32_t cols, const cells& source) {
    if (rows <= 0 || cols <= 0) rows = cols = 0;
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    // Every element holds at least one monomial in p and one in q.
    if (!block::block_size(n, 2 * n))
        throw std::length_error("result too large for a data block");

    std::int64_t monomials = 0;
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) {
            if (const auto r = source.record(i, j)) {
                monomials += static_cast<std::int64_t>(r->np()) + r->nq();
            } else {
                const series* s = source.at(i, j);
                monomials += s ? static_cast<std::int64_t>(stored(s->p())) + stored(s->q()) : 2;
            }
            // Checked as it grows: a sum past int32 fails at once, never wraps.
            if (monomials > INT32_MAX) throw std::length_error("result too large for a data block");
        }
    const auto size = block::block_size(n, monomials);
    if (!size) throw std::length_error("result too large for a data block");
    return *size;
}

void write_into(unsigned char* out, std::int32_t size, std::int32_t rows, std::int32_t cols,
                const cells& source) {
    if (rows <= 0 || cols <= 0) rows = cols = 0;
    block::writer w(out, size, rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) {
            if (const auto r = source.record(i, j)) w.copy(*r);
            else put(w, source.at(i, j));
        }
    if (!w.complete()) throw std::length_error("data block size changed while written");
}

block::owned write(std::int32_t rows, std::int32_t cols, const cells& source) {
    const std::int32_t size = measure(rows, cols, source);
    block::owned out = block::allocate(size);
    write_into(out.bytes.get(), size, rows, cols, source);
    return out;
}

touched::touched(const block::view& v)
    : bytes_(v.bytes()), rows_(v.rows()), cols_(v.cols()),
      next_offset_(block::values_offset(v.elements())) {}

void touched::reach(std::int64_t k) const {
    if (k < static_cast<std::int64_t>(offset_.size())) return;
    if (offset_.empty()) offset_.reserve(static_cast<std::size_t>(elements()));
    // Inside a block of at most INT32_MAX bytes.
    for (std::int64_t e = static_cast<std::int64_t>(offset_.size()); e <= k; ++e) {
        offset_.push_back(static_cast<std::int32_t>(next_offset_));
        next_offset_ += block::value_bytes *
                        block::record_doubles(block::load_i32(bytes_ + block::np_offset(e)),
                                              block::load_i32(bytes_ + block::nq_offset(e)));
    }
}

block::record touched::raw(std::int64_t k) const {
    reach(k);
    return block::record(block::load_i32(bytes_ + block::np_offset(k)),
                         block::load_i32(bytes_ + block::nq_offset(k)),
                         bytes_ + offset_[static_cast<std::size_t>(k)]);
}

block::check touched::touch(std::int64_t k) {
    if (k >= static_cast<std::int64_t>(where_.size())) {
        if (where_.empty()) where_.reserve(static_cast<std::size_t>(elements()));
        where_.resize(static_cast<std::size_t>(k) + 1, untouched);
    }
    std::int32_t& w = where_[static_cast<std::size_t>(k)];
    if (w != untouched) return {};
    const block::record rec = raw(k);
    const block::check c = rec.check_values();
    if (!c) return c;
    std::vector<std::int32_t> scratch;
    if (written(rec, scratch)) {
        w = offset_[static_cast<std::size_t>(k)];
    } else {
        decoded_.push_back(element(rec));
        w = -static_cast<std::int32_t>(decoded_.size());
    }
    return {};
}

std::optional<block::record> touched::record(std::int64_t k) const {
    if (k >= static_cast<std::int64_t>(where_.size()) || where_[static_cast<std::size_t>(k)] < 0)
        return std::nullopt;
    return raw(k);
}

const series* touched::decoded(std::int64_t k) const {
    if (k >= static_cast<std::int64_t>(where_.size())) return nullptr;
    const std::int32_t w = where_[static_cast<std::size_t>(k)];
    return w < 0 && w != untouched ? &decoded_[static_cast<std::size_t>(-1 - w)] : nullptr;
}

std::int32_t measure(const smatrix& m) {
    const std::int32_t rows = m.rows(), cols = m.cols();
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    if (!block::block_size(n, 2 * n)) throw std::length_error("result too large for a data block");
    std::int64_t monomials = 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        // A row is one array of series.
        const series* row = &m(i, 0);
        for (std::int32_t j = 0; j < cols; ++j)
            monomials += static_cast<std::int64_t>(stored(row[j].p())) + stored(row[j].q());
        if (monomials > INT32_MAX) throw std::length_error("result too large for a data block");
    }
    const auto size = block::block_size(n, monomials);
    if (!size) throw std::length_error("result too large for a data block");
    return *size;
}

void write_into(unsigned char* out, std::int32_t size, const smatrix& m) {
    block::writer w(out, size, m.rows(), m.cols());
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        const series* row = &m(i, 0);
        for (std::int32_t j = 0; j < m.cols(); ++j) put(w, &row[j]);
    }
    if (!w.complete()) throw std::length_error("data block size changed while written");
}

block::owned write(const smatrix& m) {
    const std::int32_t size = measure(m);
    block::owned out = block::allocate(size);
    write_into(out.bytes.get(), size, m);
    return out;
}

}  // namespace codec

smatrix block_to_smatrix(const char* block) {
    const auto* b = reinterpret_cast<const unsigned char*>(block);
    block::check why;
    const auto v = block::view::open(b, claimed_length(b), &why);
    if (!v) throw std::invalid_argument(why.reason);
    return codec::read(*v);
}

std::int32_t smatrix_to_block(smatrix m, char** out) {
    block::owned b = codec::write(m);
    *out = reinterpret_cast<char*>(b.bytes.release());
    return b.size;
}

}  // namespace quorvane
