// poly: a finite ⊕-sum of monomials in block-grown storage, with a flag caching how far
// the array is from canonical form, and the polynomial algebra.
//
// Only the non-const members write: the flag says how far the array is from canonical
// form, and an operation reads an operand that is not canonical enough through a simplified
// copy of its own. So a const polynomial is never written, and any number of threads may
// read one at once without a lock, as with the standard library's types.
#pragma once

#include <cstdint>

#include <quorvane/errors.h>
#include <quorvane/gd.h>

namespace quorvane {

class poly {
public:
    static constexpr std::uint32_t block_size = 64;
    static constexpr std::uint32_t max_blocks = 10000;
    // The most monomials one polynomial holds: n monomials take ⌊n/64⌋ + 1 blocks.
    static constexpr std::uint32_t max_monomials = block_size * max_blocks - 1;

    // How far the array is from canonical form (the flag `simplified`, 0, 1 or 2); also
    // what a caller of assign or init vouches for in the monomials it hands over.
    enum class form : std::int32_t {
        raw = 0,        // any order, maybe dominated monomials
        canonical = 1,  // canonical form
        sorted = 2,     // in sorting order, not reduced
    };
    static constexpr form raw = form::raw;
    static constexpr form canonical = form::canonical;
    static constexpr form sorted = form::sorted;

    // {ε}, flagged canonical. Held inline: no storage request.
    poly() noexcept : count_(1), blocks_(1) {}
    // {m} with m stored unchanged, flagged canonical. Held inline: no storage request.
    explicit poly(const gd& m) noexcept : count_(1), blocks_(1) { store_.local[0] = m; }
    // Deep copy, flag included. mem_limite 1 when more than two monomials need storage.
    poly(const poly& other) {
        if (!other.on_heap_ && other.count_ > 0)
            copy_inline(other);
        else
            copy_from(other);
    }
    // Takes the storage; the source is left empty (read as ε, see below).
    poly(poly&& other) noexcept;
    ~poly() {
        if (on_heap_) release();
    }

    // Deep copy; self-assignment does nothing. mem_limite 0 or 1.
    poly& operator=(const poly& other) {
        if (!on_heap_ && !other.on_heap_ && other.count_ > 0)
            copy_inline(other);
        else if (this != &other)
            copy_from(other);
        return *this;
    }
    poly& operator=(poly&& other) noexcept;
    // {m}, flagged raw (so a later simplify folds m = (+∞, 5) into ε).
    poly& operator=(const gd& m);
    void set(std::int32_t g, std::int32_t d) { *this = gd(g, d); }

    // Same monomials in the same order; the flag is not compared. An empty polynomial
    // compares as {ε}.
    bool operator==(const poly& other) const noexcept;
    bool operator!=(const poly& other) const noexcept { return !(*this == other); }

    // ---- Storage and state.
    // Copies n monomials from source and sets the flag. Storage grows to ⌊n/64⌋ + 1
    // blocks when needed (mem_limite 0 beyond 10000 blocks, 1 when not obtained) and
    // is never shrunk. Safe when source points into this polynomial's own storage.
    // n = 0 leaves the polynomial empty: no monomials, no storage, flag unchanged.
    // Up to two monomials in a polynomial that never needed more stay inline.
    void assign(std::uint32_t n, const gd* source, form flag);
    // Drops the last monomial; a polynomial of at most one monomial becomes {ε}.
    void remove_last() noexcept;
    // Drops monomial i keeping the others' order; i >= size() changes nothing, and
    // removing the only monomial leaves {ε}.
    void remove(std::uint32_t i) noexcept;
    // assign(n, source, given), then for raw: simplify(); sorted: reduce() (source must
    // be in sorting order); canonical: nothing (source must be canonical). n = 0 leaves
    // the polynomial empty.
    void init(std::uint32_t n, const gd* source, form given);
    // Canonical form: sort unless already strictly in order, then reduce(). Nothing
    // when flagged canonical.
    void simplify();
    // Canonical form of an array already in sorting order.
    void reduce();
    // Appends m (overwrites a lone ε); flag raw. Grows by exactly one block when full,
    // and moves to one block of storage when a third monomial leaves the inline slots
    // (mem_limite 0 beyond the limit, 5 when not obtained). m may be one of this
    // polynomial's own monomials.
    void add(const gd& m);
    // add(gd(g, d)), then simplify().
    poly& add(std::int32_t g, std::int32_t d);

    // ---- Read access.
    std::uint32_t size() const noexcept { return count_; }
    // Only after init with zero monomials or a move: no monomials and no storage.
    // Every operation reads an empty polynomial as {ε}.
    bool empty() const noexcept { return count_ == 0; }
    // Capacity in blocks of 64 monomials; the inline slots count as the first block.
    std::uint32_t blocks() const noexcept { return blocks_; }
    form simplified() const noexcept { return static_cast<form>(simplified_); }
    // Precondition: i < size().
    const gd& operator[](std::uint32_t i) const noexcept { return data()[i]; }
    // First and last monomial; ε when empty.
    gd first() const noexcept { return count_ ? data()[0] : gd(); }
    gd last() const noexcept { return count_ ? data()[count_ - 1] : gd(); }
    const gd* begin() const noexcept { return data(); }
    const gd* end() const noexcept { return data() + count_; }

private:
    static constexpr std::uint32_t local_size = 2;

    gd* data() noexcept { return on_heap_ ? store_.heap : store_.local; }
    const gd* data() const noexcept { return on_heap_ ? store_.heap : store_.local; }
    // Slots usable without a request.
    std::uint32_t capacity() const noexcept { return on_heap_ ? std::uint32_t{blocks_} * block_size : local_size; }
    // Frees heap storage and leaves the polynomial empty and inline.
    void release() noexcept;
    // Moves to `blocks` fresh blocks holding a copy of n monomials of source (which may
    // be the old storage); false, the polynomial unchanged, when they cannot be had.
    bool grow(std::uint32_t blocks, std::uint32_t n, const gd* source) noexcept;
    void take(poly& other) noexcept;
    // The copies of a polynomial held inline into one that holds no storage: the same
    // state as assign would leave, without its checks. Copies of small series are the
    // bulk of the matrix operations' bookkeeping.
    void copy_inline(const poly& other) noexcept {
        store_ = other.store_;
        count_ = other.count_;
        blocks_ = other.blocks_;
        simplified_ = other.simplified_;
    }
    void copy_from(const poly& other);

    // Sorts by gd_sort_less unless every neighbour pair is already strictly in order.
    void sort_if_needed();
    // The shape that flag 1 promises (see the invariant below).
    bool canonical_shape() const noexcept;

    // Invariant: on the heap, store_.heap holds blocks_ × 64 slots (1 <= blocks_ <=
    // max_blocks) and the polynomial stays there until destroyed; inline, the two
    // slots of store_.local serve, blocks_ = 1 and count_ is 1 or 2, or blocks_ =
    // count_ = 0 (empty). The first count_ slots are in use; the others are free and
    // never read (heap slots are not filled when obtained). Two monomials share the
    // pointer's room, so a polynomial is 24 bytes and the zero, the unit and every
    // one-monomial value, in a polynomial or in a series, need no storage request.
    // simplified_ = 1: strictly increasing g and d, no g = ±∞ and no d = −∞ (the last
    // d may be +∞) — or exactly one monomial that is finite in g with d ≠ −∞, or ε,
    // or ⊤. simplified_ = 2: in sorting order.
    union store {
        gd* heap;
        gd local[local_size];
        constexpr store() noexcept : local{} {}
    };
    store store_;
    std::uint32_t count_ = 0;
    std::uint16_t blocks_ = 0;
    std::int8_t simplified_ = static_cast<std::int8_t>(form::canonical);
    bool on_heap_ = false;
};
static_assert(poly::max_blocks <= UINT16_MAX, "blocks_ holds the block count");

// ---- Algebra. Operands are never modified; results are new polynomials, canonical
// except frac(P, m) (flagged 2) and frac(P, Q) with a one-monomial Q. An operand that
// is empty is read as {ε}. On a failed storage request an operation throws mem_limite
// (5 add, 6 oplus of two, 7 oplus of three or four, 9 otimes, inf and frac by a
// monomial) whose site() is the operation's label; every result obeys the limit of
// max_monomials (mem_limite 0).

// Sums by merging sorted runs. An operand flagged raw is read through a simplified
// copy; the others are merged as they stand.
poly oplus(const poly& a, const poly& b);
poly oplus(const poly& a, const poly& b, const poly& c);
poly oplus(const poly& a, const poly& b, const poly& c, const poly& d);
poly oplus(const poly& p, const gd& m);
poly oplus(const gd& m, const poly& p);

// Product: one sorted row per monomial of the smaller operand, rows merged pairwise.
// An operand not flagged canonical is read through a simplified copy.
poly otimes(const poly& a, const poly& b);
// P ⊗ m, with m simplified first (m = (+∞, 5) acts as ε).
poly otimes(const poly& p, const gd& m);
poly otimes(const gd& m, const poly& p);

// Greatest lower bound, same frame as the product with a row builder that stops as
// soon as the rest of a row would be dominated. An operand not flagged canonical is
// read through a simplified copy (the builder needs a reduced column operand).
poly inf(const poly& a, const poly& b);

// P ◦/ m monomial by monomial, flagged 2 (in sorting order, not reduced). P flagged
// raw is rejected: label "poly::frac(const poly &,const gd &)" and mem_limite 9.
poly frac(const poly& p, const gd& m);
// P ◦/ Q = ∧_i P ◦/ Q[i], over the monomials of Q's canonical form (a Q not flagged
// canonical is read through a simplified copy). Flagged 2 when that form has one
// monomial, canonical otherwise.
poly frac(const poly& p, const poly& q);

// Causal projection: drops monomials with d < 0 and moves at most one monomial with
// g < 0 to g = 0. A P not flagged canonical is read through a simplified copy.
poly prcaus(const poly& p);

}  // namespace quorvane

// ---- Text of the canonical form (engine/print.cpp): the monomials joined by "+", as in
// "g^0d^1+g^2d^4"; the zero polynomial is "eps".
#include <iosfwd>
#include <string>

namespace quorvane {
std::string to_string(const poly& p);
std::ostream& operator<<(std::ostream& os, const poly& p);
}  // namespace quorvane
