// Polynomial storage and canonical form.
#include "engine/poly.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace quorvane {

namespace {

static_assert(std::is_trivially_copyable_v<gd>, "monomials are copied as bytes");

// Slots are ε as obtained (gd's default); null when the request fails.
std::unique_ptr<gd[]> obtain(std::size_t blocks) {
    return std::unique_ptr<gd[]>(new (std::nothrow) gd[blocks * poly::block_size]);
}

}  // namespace

poly::poly() : monomials_(obtain(1)), count_(1), blocks_(1), simplified_(canonical) {
    if (!monomials_) throw mem_limite(memory_code::poly_default);
}

poly::poly(const gd& m) : monomials_(obtain(1)), count_(1), blocks_(1), simplified_(canonical) {
    if (!monomials_) throw mem_limite(memory_code::poly_monomial);
    monomials_[0] = m;
}

poly::poly(const poly& other) { assign(other.count_, other.monomials_.get(), other.simplified_); }

poly::poly(poly&& other) noexcept
    : monomials_(std::move(other.monomials_)),
      count_(other.count_),
      blocks_(other.blocks_),
      simplified_(other.simplified_) {
    other.count_ = 0;
    other.blocks_ = 0;
    other.simplified_ = canonical;
}

poly& poly::operator=(const poly& other) {
    if (this != &other) assign(other.count_, other.monomials_.get(), other.simplified_);
    return *this;
}

poly& poly::operator=(poly&& other) noexcept {
    if (this != &other) {
        monomials_ = std::move(other.monomials_);
        count_ = other.count_;
        blocks_ = other.blocks_;
        simplified_ = other.simplified_;
        other.count_ = 0;
        other.blocks_ = 0;
        other.simplified_ = canonical;
    }
    return *this;
}

poly& poly::operator=(const gd& m) {
    assign(1, &m, raw);
    return *this;
}

bool poly::operator==(const poly& other) const noexcept {
    const gd eps;
    const gd* a = empty() ? &eps : begin();
    const gd* b = other.empty() ? &eps : other.begin();
    const std::uint32_t na = empty() ? 1 : count_;
    const std::uint32_t nb = other.empty() ? 1 : other.count_;
    return na == nb && std::equal(a, a + na, b);
}

void poly::assign(std::uint32_t n, const gd* source, form flag) {
    gd* own = monomials_.get();
    if (n != 0 && source == own && n == count_) return;  // the polynomial itself
    if (n == 0) {
        monomials_.reset();
        count_ = 0;
        blocks_ = 0;
        return;
    }
    const std::uint64_t needed = n / block_size + 1;
    if (needed > max_blocks) throw mem_limite(memory_code::size_limit);
    if (needed > blocks_) {
        // Copy before the old storage goes: source may point into it.
        std::unique_ptr<gd[]> fresh = obtain(needed);
        if (!fresh) throw mem_limite(memory_code::poly_assign);
        std::copy_n(source, n, fresh.get());
        monomials_ = std::move(fresh);
        blocks_ = static_cast<std::uint32_t>(needed);
    } else {
        // source may overlap the storage from the same start upwards.
        std::memmove(static_cast<void*>(own), source, std::size_t{n} * sizeof(gd));
    }
    count_ = n;
    simplified_ = flag;
}

void poly::remove_last() noexcept {
    if (count_ == 0) return;
    if (count_ == 1) monomials_[0] = gd();
    else --count_;
}

void poly::remove(std::uint32_t i) noexcept {
    if (i >= count_) return;
    std::copy(begin() + i + 1, end(), monomials_.get() + i);
    remove_last();
}

void poly::sort_if_needed() {
    gd* m = monomials_.get();
    for (std::uint32_t i = 1; i < count_; ++i) {
        if (!(m[i - 1] < m[i])) {
            std::sort(m, m + count_);
            return;
        }
    }
}

void poly::reduce() {
    if (count_ == 0) return;
    gd* m = monomials_.get();
    // In sorting order a monomial is dominated exactly when some earlier one has a δ
    // exponent at least as large, i.e. when it does not beat the last one kept.
    std::uint32_t k = 0;
    for (std::uint32_t i = 1; i < count_; ++i)
        if (m[i].d > m[k].d) m[++k] = m[i];
    count_ = k + 1;

    // Now g and d increase strictly, so only the first monomial can carry g = −∞ or
    // d = −∞ and only the last g = +∞.
    if (m[0].g == minus_inf) {
        if (m[0].d != minus_inf) {
            const gd t = gd::top();
            assign(1, &t, canonical);
            return;
        }
        while (count_ > 0 && monomials_[0].g == minus_inf) remove(0);
    }
    if (count_ > 1 && last() == gd::epsilon()) remove_last();
    if (last().g == plus_inf && last().d != minus_inf) remove_last();
    if (first().d == minus_inf && first().g != plus_inf) remove(0);
    simplified_ = canonical;
    assert(canonical_shape() && "reduce() needs its input in sorting order");
}

bool poly::canonical_shape() const noexcept {
    if (count_ == 1) {
        const gd x = monomials_[0];
        return x == gd::epsilon() || x == gd::top() || (is_finite(x.g) && x.d != minus_inf);
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
        const gd& x = monomials_[i];
        if (!is_finite(x.g) || x.d == minus_inf || (x.d == plus_inf && i + 1 != count_)) return false;
        if (i > 0 && !(monomials_[i - 1].g < x.g && monomials_[i - 1].d < x.d)) return false;
    }
    return true;
}

void poly::simplify() {
    if (simplified_ == canonical || count_ == 0) return;
    sort_if_needed();
    reduce();
}

void poly::init(std::uint32_t n, const gd* source, form given) {
    if (n == 0) {
        std::fputs(" probleme poly.init", stdout);
        std::fflush(stdout);
    }
    assign(n, source, given);
    if (given == raw) simplify();
    else if (given == sorted) reduce();
}

void poly::add(const gd& m) {
    const gd v = m;  // m may be one of ours and the storage may move
    if (count_ >= max_monomials) throw mem_limite(memory_code::size_limit);
    if (count_ < blocks_ * block_size) {
        if (count_ == 1 && monomials_[0] == gd::epsilon()) monomials_[0] = v;
        else monomials_[count_++] = v;
    } else {
        std::unique_ptr<gd[]> fresh = obtain(std::size_t{blocks_} + 1);
        if (!fresh) {
            std::fputs("poly::add(const gd &)\n", stdout);
            std::fflush(stdout);
            throw mem_limite(memory_code::poly_add);
        }
        std::copy_n(begin(), count_, fresh.get());
        fresh[count_++] = v;
        monomials_ = std::move(fresh);
        ++blocks_;
    }
    simplified_ = raw;
}

poly& poly::add(std::int32_t g, std::int32_t d) {
    add(gd(g, d));
    simplify();
    return *this;
}

}  // namespace quorvane
