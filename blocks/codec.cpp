#include "blocks/codec.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/gd.h"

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

// The g run, then the d run.
void runs(block::writer& w, const poly& p) {
    if (p.empty()) {
        w.exponent(block::plus_inf);
        w.exponent(block::minus_inf);
        return;
    }
    for (const gd& m : p) w.exponent(m.g);
    for (const gd& m : p) w.exponent(m.d);
}

// The counts and values of one element.
void put(block::writer& w, const series* s) {
    if (!s) {
        w.default_element();
        return;
    }
    const poly& p = s->p();
    const poly& q = s->q();
    w.element(stored(p), stored(q));
    runs(w, p);
    runs(w, q);
    w.exponent(s->r().g);
    w.exponent(s->r().d);
}

class matrix_cells final : public codec::cells {
public:
    explicit matrix_cells(const smatrix& m) : m_(m) {}
    const series* at(std::int32_t i, std::int32_t j) const override { return &m_(i, j); }

private:
    const smatrix& m_;
};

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

    // Working objects made once per block; their storage serves every element.
    poly p, q;
    series s;
    std::vector<gd> run;
    const std::int32_t cols = v.cols();
    std::int32_t i = 0, j = 0;
    for (const block::record rec : v.records()) {
        load(p, run, rec.np(), [&](std::int32_t m) {
            return gd(exponent_from_double(rec.p_g(m)), exponent_from_double(rec.p_d(m)));
        });
        load(q, run, rec.nq(), [&](std::int32_t m) {
            return gd(exponent_from_double(rec.q_g(m)), exponent_from_double(rec.q_d(m)));
        });
        s.init(p, q, gd(exponent_from_double(rec.nu()), exponent_from_double(rec.tau())));
        result(i, j) = s;
        if (++j == cols) {
            j = 0;
            ++i;
        }
    }
    return result;
}

block::owned write(std::int32_t rows, std::int32_t cols, const cells& source) {
    if (rows <= 0 || cols <= 0) rows = cols = 0;
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    // Every element holds at least one monomial in p and one in q.
    if (!block::block_size(n, 2 * n))
        throw std::length_error("result too large for a data block");

    std::int64_t monomials = 0;
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) {
            const series* s = source.at(i, j);
            monomials += s ? static_cast<std::int64_t>(stored(s->p())) + stored(s->q()) : 2;
            // Checked as it grows: a sum past int32 fails at once, never wraps.
            if (monomials > INT32_MAX) throw std::length_error("result too large for a data block");
        }
    const auto size = block::block_size(n, monomials);
    if (!size) throw std::length_error("result too large for a data block");

    block::owned out = block::allocate(*size);
    block::writer w(out.bytes.get(), *size, rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) put(w, source.at(i, j));
    if (!w.complete()) throw std::length_error("data block size changed while written");
    return out;
}

block::owned write(const smatrix& m) { return write(m.rows(), m.cols(), matrix_cells(m)); }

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
