// The matrix data block: the flat image of a matrix that the host keeps between calls.
//
//   byte 0        int32  tag, always 258
//   byte 4        int32  rows
//   byte 8        int32  cols
//   byte 12 + 8k  int32  np(k), monomials of p of element k (row-major: k = i*cols + j)
//   byte 16 + 8k  int32  nq(k), monomials of q of element k
//   byte 12 + 8N  the value area, N = rows*cols: one record per element, back to back,
//                 of doubles  g(p)[np] d(p)[np] g(q)[nq] d(q)[nq] nu tau
//
// Little-endian, no padding. The value area starts 4 bytes past a multiple of 8, so every
// field is moved with memcpy, never through a typed pointer. The layout lives here only:
// the smatrix entry, the display, the size report and the codec all go through this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include <quorvane/gd.h>

namespace quorvane::block {

// The sentinels are the engine's own (quorvane::plus_inf and quorvane::minus_inf).
using quorvane::minus_inf;
using quorvane::plus_inf;

inline constexpr std::int32_t tag = 258;
inline constexpr std::int64_t header_bytes = 12;
inline constexpr std::int64_t count_bytes = 8;    // np and nq of one element
inline constexpr std::int64_t value_bytes = 8;    // one double
inline constexpr double inf_double = std::numeric_limits<double>::infinity();

// Offsets of the fields of element k of a block with n elements.
constexpr std::int64_t np_offset(std::int64_t k) { return header_bytes + count_bytes * k; }
constexpr std::int64_t nq_offset(std::int64_t k) { return np_offset(k) + 4; }
constexpr std::int64_t values_offset(std::int64_t n) { return np_offset(n); }

// Doubles in the record of an element with np and nq monomials.
constexpr std::int64_t record_doubles(std::int64_t np, std::int64_t nq) { return 2 * np + 2 * nq + 2; }

// size = 12 + 24 n + 16 m for n elements holding m monomials of p and q in all; empty when
// either count is negative or the size does not fit int32 (the host's size type).
// No overflow: n is bounded by (max - 12) / 24 before it is multiplied, m likewise.
constexpr std::optional<std::int32_t> block_size(std::int64_t n, std::int64_t m) {
    constexpr std::int64_t max = INT32_MAX;
    if (n < 0 || m < 0 || n > (max - header_bytes) / 24) return std::nullopt;
    const std::int64_t rest = max - header_bytes - 24 * n;
    if (m > rest / 16) return std::nullopt;
    return static_cast<std::int32_t>(header_bytes + 24 * n + 16 * m);
}

// Exponent conversions. ±infinity stand for the engine's sentinels; a finite double is
// truncated toward zero, so a finite ±2147483647.0 reads as ±inf and comes back as
// ±infinity. A validated block holds no NaN and no finite value whose truncation lies
// beyond the sentinels (-2147483648 included: it is no infinity, and no finite exponent
// either); for those the reading is still defined (NaN reads 0, others saturate to the
// int32 limits) so that no input is UB.
constexpr std::int32_t exponent_from_double(double v) {
    if (v == inf_double) return plus_inf;
    if (v == -inf_double) return minus_inf;
    if (v != v) return 0;
    if (v >= 2147483648.0) return INT32_MAX;
    if (v <= -2147483649.0) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
constexpr double exponent_to_double(std::int32_t e) {
    if (e == plus_inf) return inf_double;
    if (e == minus_inf) return -inf_double;
    return static_cast<double>(e);
}

// True when the double is an exponent: infinite, or finite with a truncation in
// [minus_inf, plus_inf]. False for NaN.
constexpr bool exponent_in_range(double v) {
    if (v == inf_double || v == -inf_double) return true;
    return v > -2147483648.0 && v < 2147483648.0;  // false for NaN
}

// Unaligned little-endian (host order) loads and stores.
inline std::int32_t load_i32(const unsigned char* at) {
    std::int32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline double load_f64(const unsigned char* at) {
    double v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void store_i32(unsigned char* at, std::int32_t v) { std::memcpy(at, &v, sizeof v); }
inline void store_f64(unsigned char* at, double v) { std::memcpy(at, &v, sizeof v); }

// Whether some bytes are a well-formed block; reason says why not, in words fit for a
// user message ("truncated data block", ...). reason is null exactly when ok.
struct check {
    const char* reason = nullptr;
    bool ok() const { return reason == nullptr; }
    explicit operator bool() const { return ok(); }
};

// Accepts exactly the blocks that can be read without a look past length and without an
// undefined conversion: tag 258, rows >= 0, cols >= 0, the count table and every record
// inside the length, counts >= 0, length equal to block_size (so it fits int32), and
// every value a NaN-free double that is infinite or truncates into [-2147483647,
// 2147483647] (the sentinels are the only infinities). Null bytes or a negative
// length are invalid.
check validate_block(const unsigned char* bytes, std::int64_t length);

// validate_block without the pass over the value area: the header, the count table and
// the length, so that every record lies inside the block. What reads values of a block
// checked this way checks them first, record by record (check_values).
check validate_structure(const unsigned char* bytes, std::int64_t length);

// The value test of validate_block on n doubles at values: every one NaN-free and an
// exponent (infinite, or truncating into [-2147483647, 2147483647]).
check validate_values(const unsigned char* values, std::int64_t n);

// Copies n doubles from from to to and checks them as validate_values does, in one pass
// over them; on a refusal the copy may be partial.
check copy_values(unsigned char* to, const unsigned char* from, std::int64_t n);

// The record of one element: counts and raw doubles of the value area.
class record {
public:
    record(std::int32_t np, std::int32_t nq, const unsigned char* values)
        : np_(np), nq_(nq), values_(values) {}

    std::int32_t np() const { return np_; }
    std::int32_t nq() const { return nq_; }
    double p_g(std::int32_t m) const { return at(m); }
    double p_d(std::int32_t m) const { return at(static_cast<std::int64_t>(np_) + m); }
    double q_g(std::int32_t m) const { return at(2 * static_cast<std::int64_t>(np_) + m); }
    double q_d(std::int32_t m) const {
        return at(2 * static_cast<std::int64_t>(np_) + nq_ + m);
    }
    double nu() const { return at(2 * static_cast<std::int64_t>(np_) + 2 * nq_); }
    double tau() const { return at(2 * static_cast<std::int64_t>(np_) + 2 * nq_ + 1); }
    std::int64_t doubles() const { return record_doubles(np_, nq_); }
    // The first byte of its values.
    const unsigned char* values() const { return values_; }
    // validate_values on this record's values.
    check check_values() const;

private:
    double at(std::int64_t i) const { return load_f64(values_ + value_bytes * i); }

    std::int32_t np_, nq_;
    const unsigned char* values_;
};

// A block that validate_block accepted, read in place (never written).
class view {
public:
    // Validates first; empty with *why set when the bytes are not a block.
    static std::optional<view> open(const unsigned char* bytes, std::int64_t length,
                                    check* why = nullptr);
    // Validates the structure only (validate_structure): the values of a record are
    // checked with check_values before they are read.
    static std::optional<view> open_structure(const unsigned char* bytes, std::int64_t length,
                                              check* why = nullptr);

    std::int32_t rows() const { return load_i32(bytes_ + 4); }
    std::int32_t cols() const { return load_i32(bytes_ + 8); }
    std::int64_t elements() const { return static_cast<std::int64_t>(rows()) * cols(); }
    std::int32_t size() const { return size_; }
    const unsigned char* bytes() const { return bytes_; }
    std::int32_t np(std::int64_t k) const { return load_i32(bytes_ + np_offset(k)); }
    std::int32_t nq(std::int64_t k) const { return load_i32(bytes_ + nq_offset(k)); }

    // Records in element order: for (block::record r : v.records()) ...
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = record;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = record;

        iterator(const view* v, std::int64_t k, const unsigned char* values)
            : v_(v), k_(k), values_(values) {}
        record operator*() const { return record(v_->np(k_), v_->nq(k_), values_); }
        iterator& operator++() {
            values_ += value_bytes * record_doubles(v_->np(k_), v_->nq(k_));
            ++k_;
            return *this;
        }
        bool operator==(const iterator& o) const { return k_ == o.k_; }
        std::int64_t element() const { return k_; }

    private:
        const view* v_;
        std::int64_t k_;
        const unsigned char* values_;
    };
    struct range {
        iterator b, e;
        iterator begin() const { return b; }
        iterator end() const { return e; }
    };
    range records() const {
        const std::int64_t n = elements();
        return {iterator(this, 0, bytes_ + values_offset(n)), iterator(this, n, nullptr)};
    }

private:
    view(const unsigned char* bytes, std::int32_t size) : bytes_(bytes), size_(size) {}

    const unsigned char* bytes_;
    std::int32_t size_;
};

// A block owned by the code that made it, in storage of the C allocator.
struct free_deleter {
    void operator()(unsigned char* p) const noexcept { std::free(p); }
};
struct owned {
    std::unique_ptr<unsigned char, free_deleter> bytes;
    std::int32_t size = 0;
};
// Throws std::bad_alloc when the storage cannot be had.
owned allocate(std::int32_t size);

// Writes a block front to back into a buffer of exactly block_size bytes: the header
// at construction, then per element in row-major order its counts (element) followed by
// its 2np + 2nq + 2 values (value / exponent). A write that would leave the buffer
// throws std::length_error: it is a sizing fault of the caller, never a silent overrun.
class writer {
public:
    writer(unsigned char* out, std::int64_t length, std::int32_t rows, std::int32_t cols);

    void element(std::int32_t np, std::int32_t nq);
    void value(double v);
    void exponent(std::int32_t e) { value(exponent_to_double(e)); }
    // The default series: p = ε, q = ε, period e (counts 1 and 1).
    void default_element();
    // An element copied from another block: its counts, then its values as bytes.
    void copy(const record& r);
    // The counts of an element, then the address of its 2np + 2nq + 2 value bytes, all
    // inside the buffer (one check for the record), for the caller to store them there.
    unsigned char* record_values(std::int32_t np, std::int32_t nq);
    // True once every count and value has been written and the buffer is full.
    bool complete() const { return k_ == n_ && pos_ == length_; }

private:
    unsigned char* out_;
    std::int64_t length_;
    std::int64_t n_;
    std::int64_t k_ = 0;    // elements whose counts are written
    std::int64_t pos_;      // next value byte
};

}  // namespace quorvane::block
