// Polynomial storage and canonical form.
#include <quorvane/poly.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace quorvane {

static_assert(std::is_trivially_copyable_v<gd>, "monomials are copied as bytes");
static_assert(sizeof(poly) == 24, "two inline monomials share the room of the storage pointer");

namespace {

// Uninitialised slots (every slot is written before it is read); null when the request
// fails. The nothrow array form is the engine's one way to ask for storage.
gd* obtain(std::size_t blocks) noexcept {
    return static_cast<gd*>(::operator new[](blocks * poly::block_size * sizeof(gd), std::nothrow));
}

}  // namespace

void poly::release() noexcept {
    if (on_heap_) {
        ::operator delete[](store_.heap);
        std::construct_at(&store_);
        on_heap_ = false;
    }
    count_ = 0;
    blocks_ = 0;
}

bool poly::grow(std::uint32_t blocks, std::uint32_t n, const gd* source) noexcept {
    gd* fresh = obtain(blocks);
    if (!fresh) return false;
    // Copy before the old storage goes: source may point into it.
    std::memcpy(static_cast<void*>(fresh), source, std::size_t{n} * sizeof(gd));
    if (on_heap_) ::operator delete[](store_.heap);
    store_.heap = fresh;
    on_heap_ = true;
    blocks_ = static_cast<std::uint16_t>(blocks);
    return true;
}

void poly::take(poly& other) noexcept {
    if (other.on_heap_) {
        store_.heap = other.store_.heap;
        on_heap_ = true;
        std::construct_at(&other.store_);
        other.on_heap_ = false;
    } else {
        std::memcpy(static_cast<void*>(store_.local), other.store_.local, sizeof store_.local);
    }
    count_ = other.count_;
    blocks_ = other.blocks_;
    simplified_ = other.simplified_;
    other.count_ = 0;
    other.blocks_ = 0;
    other.simplified_ = static_cast<std::int8_t>(canonical);
}

void poly::copy_from(const poly& other) { assign(other.count_, other.data(), other.simplified()); }

poly::poly(poly&& other) noexcept { take(other); }


poly& poly::operator=(poly&& other) noexcept {
    if (this != &other) {
        release();
        take(other);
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
    gd* own = data();
    if (n != 0 && source == own && n == count_) return;  // the polynomial itself
    if (n == 0) {
        release();
        return;
    }
    const std::uint64_t needed = n / block_size + 1;
    if (needed > max_blocks) throw mem_limite(memory_code::size_limit);
    if (on_heap_ ? needed > blocks_ : n > local_size) {
        if (!grow(static_cast<std::uint32_t>(needed), n, source)) throw mem_limite(memory_code::poly_assign);
    } else {
        // source may overlap the storage from the same start upwards.
        std::memmove(static_cast<void*>(own), source, std::size_t{n} * sizeof(gd));
        if (!on_heap_) blocks_ = 1;
    }
    count_ = n;
    simplified_ = static_cast<std::int8_t>(flag);
}

void poly::remove_last() noexcept {
    if (count_ == 0) return;
    if (count_ == 1) data()[0] = gd();
    else --count_;
}

void poly::remove(std::uint32_t i) noexcept {
    if (i >= count_) return;
    std::copy(begin() + i + 1, end(), data() + i);
    remove_last();
}

void poly::sort_if_needed() {
    gd* m = data();
    for (std::uint32_t i = 1; i < count_; ++i) {
        if (!gd_sort_less(m[i - 1], m[i])) {
            std::sort(m, m + count_, gd_sort_less);
            return;
        }
    }
}

void poly::reduce() {
    if (count_ == 0) return;
    gd* m = data();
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
        while (count_ > 0 && data()[0].g == minus_inf) remove(0);
    }
    if (count_ > 1 && last() == gd::epsilon()) remove_last();
    if (last().g == plus_inf && last().d != minus_inf) remove_last();
    if (first().d == minus_inf && first().g != plus_inf) remove(0);
    simplified_ = static_cast<std::int8_t>(canonical);
    assert(canonical_shape() && "reduce() needs its input in sorting order");
}

bool poly::canonical_shape() const noexcept {
    if (count_ == 1) {
        const gd x = data()[0];
        return x == gd::epsilon() || x == gd::top() || (is_finite(x.g) && x.d != minus_inf);
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
        const gd& x = data()[i];
        if (!is_finite(x.g) || x.d == minus_inf || (x.d == plus_inf && i + 1 != count_)) return false;
        if (i > 0 && !(data()[i - 1].g < x.g && data()[i - 1].d < x.d)) return false;
    }
    return true;
}

void poly::simplify() {
    if (simplified() == canonical || count_ == 0) return;
    sort_if_needed();
    reduce();
}

void poly::init(std::uint32_t n, const gd* source, form given) {
    assign(n, source, given);
    if (given == raw) simplify();
    else if (given == sorted) reduce();
}

void poly::add(const gd& m) {
    const gd v = m;  // m may be one of ours and the storage may move
    if (count_ >= max_monomials) throw mem_limite(memory_code::size_limit);
    if (count_ < capacity()) {
        gd* s = data();
        if (count_ == 1 && s[0] == gd::epsilon()) s[0] = v;
        else s[count_++] = v;
        if (!on_heap_) blocks_ = 1;
    } else {
        // Full: the inline slots move to one block, a full heap grows by one block.
        const std::uint32_t blocks = on_heap_ ? std::uint32_t{blocks_} + 1 : 1;
        if (!grow(blocks, count_, data()))
            throw mem_limite(memory_code::poly_add, nullptr, "poly::add(const gd &)");
        store_.heap[count_++] = v;
    }
    simplified_ = static_cast<std::int8_t>(raw);
}

poly& poly::add(std::int32_t g, std::int32_t d) {
    add(gd(g, d));
    simplify();
    return *this;
}

}  // namespace quorvane
