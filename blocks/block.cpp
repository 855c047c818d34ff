#include "blocks/block.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::block {

namespace {

// The structure check; on success *values_at and *doubles give the value area.
check structure(const unsigned char* bytes, std::int64_t length, std::int64_t* values_at,
                std::int64_t* doubles_out) {
    if (bytes == nullptr || length < 0) return {"no data block"};
    if (length < header_bytes) return {"truncated data block"};
    if (load_i32(bytes) != tag) return {"not a data block (wrong type tag)"};
    const std::int32_t rows = load_i32(bytes + 4);
    const std::int32_t cols = load_i32(bytes + 8);
    if (rows < 0 || cols < 0) return {"negative row or column count in data block"};
    if (length > INT32_MAX) return {"data block too large"};

    // n < 2^62 and length < 2^31: comparing n with the room left never multiplies n.
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    if (n > (length - header_bytes) / count_bytes) return {"truncated data block"};

    // The running total of doubles stays below length / 8 + 2^33, far inside int64.
    const std::int64_t room = (length - values_offset(n)) / value_bytes;
    // One pass without branches answers the common case; only a refusal takes the exact
    // pass below, which gives the reason of the first element at fault. Whole chunks of a
    // fixed length are moved to aligned storage and summed in 32 bits, exact while every
    // count is below 2^22 (far above what a polynomial holds); a larger count, or a
    // negative one, takes the exact pass.
    std::int64_t total = 0;
    std::uint32_t all = 0;
    const unsigned char* counts = bytes + np_offset(0);
    constexpr std::int64_t chunk = 512;
    alignas(64) std::uint32_t c[chunk];
    std::int64_t at = 0;
    for (; at + chunk <= 2 * n; at += chunk) {
        std::memcpy(c, counts + 4 * at, sizeof c);
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < chunk; ++i) {
            all |= c[i];
            sum += c[i];
        }
        total += sum;
    }
    for (; at < 2 * n; ++at) {
        std::uint32_t v;
        std::memcpy(&v, counts + 4 * at, 4);
        all |= v;
        total += v;
    }
    if (all < (1U << 22) && 2 * total + 2 * n <= room) {
        const std::int64_t doubles = 2 * total + 2 * n;
        if (values_offset(n) + value_bytes * doubles != length)
            return {"data block longer than its contents"};
        *values_at = values_offset(n);
        *doubles_out = doubles;
        return {};
    }
    std::int64_t doubles = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int32_t np = load_i32(bytes + np_offset(k));
        const std::int32_t nq = load_i32(bytes + nq_offset(k));
        if (np < 0 || nq < 0) return {"negative monomial count in data block"};
        doubles += record_doubles(np, nq);
        if (doubles > room) return {"truncated data block"};
    }
    if (values_offset(n) + value_bytes * doubles != length)
        return {"data block longer than its contents"};
    *values_at = values_offset(n);
    *doubles_out = doubles;
    return {};
}

}  // namespace

check validate_structure(const unsigned char* bytes, std::int64_t length) {
    std::int64_t at = 0, doubles = 0;
    return structure(bytes, length, &at, &doubles);
}

check validate_block(const unsigned char* bytes, std::int64_t length) {
    std::int64_t at = 0, doubles = 0;
    const check c = structure(bytes, length, &at, &doubles);
    if (!c) return c;
    return validate_values(bytes + at, doubles);
}

namespace {

// The value test of validate_values over n doubles at v, copying them to out with copy.
template <bool copy>
check values_pass(unsigned char* out, const unsigned char* v, std::int64_t doubles) {
    bool faults = false;
    std::int64_t at = 0;
#if defined(__SSE2__)
    // exponent_in_range on four doubles per turn, in two vectors: the magnitude (the sign
    // bit cleared) is below 2^31 or infinite, and a NaN passes neither comparison. A mask,
    // two comparisons and logic per vector, so the copy runs near the speed of a plain one.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d two_31 = _mm_set1_pd(2147483648.0);
    const __m128d infinity = _mm_set1_pd(inf_double);
    __m128d ok_a = _mm_castsi128_pd(_mm_set1_epi64x(-1)), ok_b = ok_a;
    for (; at + 4 <= doubles; at += 4) {
        const __m128d x = _mm_loadu_pd(reinterpret_cast<const double*>(v + value_bytes * at));
        const __m128d y = _mm_loadu_pd(reinterpret_cast<const double*>(v + value_bytes * (at + 2)));
        if constexpr (copy) {
            _mm_storeu_pd(reinterpret_cast<double*>(out + value_bytes * at), x);
            _mm_storeu_pd(reinterpret_cast<double*>(out + value_bytes * (at + 2)), y);
        }
        const __m128d a = _mm_and_pd(x, magnitude), b = _mm_and_pd(y, magnitude);
        ok_a = _mm_and_pd(ok_a, _mm_or_pd(_mm_cmplt_pd(a, two_31), _mm_cmpeq_pd(a, infinity)));
        ok_b = _mm_and_pd(ok_b, _mm_or_pd(_mm_cmplt_pd(b, two_31), _mm_cmpeq_pd(b, infinity)));
    }
    faults = _mm_movemask_pd(_mm_and_pd(ok_a, ok_b)) != 3;
#endif
    for (; at < doubles; ++at) {
        const double x = load_f64(v + value_bytes * at);
        if constexpr (copy) store_f64(out + value_bytes * at, x);
        faults |= !exponent_in_range(x);
    }
    if (!faults) return {};
    // The reason is that of the first value at fault.
    for (std::int64_t i = 0; i < doubles; ++i) {
        const double x = load_f64(v + value_bytes * i);
        if (x != x) return {"NaN in data block"};
        if (!exponent_in_range(x)) return {"exponent outside the 32-bit range in data block"};
    }
    return {};
}

}  // namespace

check validate_values(const unsigned char* v, std::int64_t doubles) {
    return values_pass<false>(nullptr, v, doubles);
}

check copy_values(unsigned char* to, const unsigned char* from, std::int64_t doubles) {
    return values_pass<true>(to, from, doubles);
}

check record::check_values() const { return validate_values(values_, doubles()); }

std::optional<view> view::open(const unsigned char* bytes, std::int64_t length, check* why) {
    const check c = validate_block(bytes, length);
    if (why) *why = c;
    if (!c) return std::nullopt;
    return view(bytes, static_cast<std::int32_t>(length));
}

std::optional<view> view::open_structure(const unsigned char* bytes, std::int64_t length,
                                         check* why) {
    const check c = validate_structure(bytes, length);
    if (why) *why = c;
    if (!c) return std::nullopt;
    return view(bytes, static_cast<std::int32_t>(length));
}

owned allocate(std::int32_t size) {
    if (size < 0) throw std::length_error("negative block size");
    // malloc(0) may return null; one byte keeps null meaning failure only.
    auto* p = static_cast<unsigned char*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (!p) throw std::bad_alloc();
    return {std::unique_ptr<unsigned char, free_deleter>(p), size};
}

writer::writer(unsigned char* out, std::int64_t length, std::int32_t rows, std::int32_t cols)
    : out_(out), length_(length), n_(static_cast<std::int64_t>(rows) * cols) {
    if (rows < 0 || cols < 0 || length < header_bytes ||
        n_ > (length - header_bytes) / count_bytes)
        throw std::length_error("data block buffer smaller than its count table");
    store_i32(out_, tag);
    store_i32(out_ + 4, rows);
    store_i32(out_ + 8, cols);
    pos_ = values_offset(n_);
}

void writer::element(std::int32_t np, std::int32_t nq) {
    if (k_ >= n_) throw std::length_error("more elements than the data block holds");
    if (np < 0 || nq < 0) throw std::length_error("negative monomial count");
    store_i32(out_ + np_offset(k_), np);
    store_i32(out_ + nq_offset(k_), nq);
    ++k_;
}

void writer::default_element() {
    // p = ε, q = ε, r = e.
    static constexpr double values[6] = {inf_double, -inf_double, inf_double, -inf_double, 0.0, 0.0};
    std::memcpy(record_values(1, 1), values, sizeof values);
}

void writer::copy(const record& r) {
    element(r.np(), r.nq());
    const std::int64_t bytes = value_bytes * r.doubles();
    if (pos_ > length_ - bytes) throw std::length_error("data block buffer overrun");
    std::memcpy(out_ + pos_, r.values(), static_cast<std::size_t>(bytes));
    pos_ += bytes;
}

unsigned char* writer::record_values(std::int32_t np, std::int32_t nq) {
    element(np, nq);
    const std::int64_t bytes = value_bytes * record_doubles(np, nq);
    if (pos_ > length_ - bytes) throw std::length_error("data block buffer overrun");
    unsigned char* at = out_ + pos_;
    pos_ += bytes;
    return at;
}

void writer::value(double v) {
    if (pos_ > length_ - value_bytes) throw std::length_error("data block buffer overrun");
    store_f64(out_ + pos_, v);
    pos_ += value_bytes;
}

}  // namespace quorvane::block
