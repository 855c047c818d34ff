// Arbitrary bytes through every function number of the dispatcher. The input reads as
//   byte 0      the function number: 1 to 35 mostly, sometimes 0, 36 or an extreme
//   byte 1      Rhs: the function's own count mostly, sometimes anything from -1 to 5
//   byte 2      Lhs: 1 mostly, sometimes 0 or 2
//   then per argument position, a kind byte (the kind the function expects at that
//   position mostly, sometimes another) and the argument:
//     block     a 16-bit length, then that many bytes (fewer when the input ends first)
//     integers  a shape byte (up to 3 x 3), one value byte each
//     doubles   a shape byte (up to 7 x 3), one value byte each, raw doubles for some
// Numbers stay small or are extreme enough to be refused, so that no call asks for a
// result of gigabytes, which the library would rightly build.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "blocks/block.h"
#include "call_check.h"

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

// What each function reads, position by position (b block, i integers, d doubles).
const char* const expects[] = {
    "",     // 0: no function
    "bb",   // 1  a ^ b
    "ddd",  // 2  series(p, q, r)
    "b",    // 3  display
    "bb",   // 4  a + b
    "ii",   // 5  smatrix(rows, cols)
    "bb",   // 6  [a, b]
    "bb",   // 7  [a; b]
    "bb",   // 8  a * b
    "bb",   // 9  a / b
    "bb",   // 10 a \ b
    "b",    // 11 stargd(a)
    "iib",  // 12 a(i, j)
    "b",    // 13 a'
    "iibd", // 14 x(i, j) = a, x numeric
    "iibb", // 15 x(i, j) = a
    "b",    // 16 prcaus(a)
    "bb",   // 17 a == b
    "b",    // 18 size report
    "bb",   // 19 a ~= b
    "bb",   // 20 a < b
    "bb",   // 21 a > b
    "bb",   // 22 a <= b
    "bb",   // 23 a >= b
    "bd",   // 24 a ^ k
    "ii",   // 25 eyegd(m, n)
    "b",    // 26 seriesparts(a)
    "b",    // 27 string(a)
    "b",    // 28 qvne2exp(a)
    "iddd", // 29 teg(n, places, inputs, outputs); teg(file) takes a string, which this target has not
    "b",    // 30 cycletime(A)
    "bd",   // 31 dater(s, k)
    "bd",   // 32 counter(s, t)
    "b",    // 33 slope(s)
    "d",    // 34 dates2series(t)
    "bdd",  // 35 simulate(H, u, events)
    "b",    // 36 howard(A)
    "b",    // 37 critical(A)
    "iddd", // 38 deadlock(n, places, inputs, outputs)
};
constexpr std::int32_t functions = static_cast<std::int32_t>(std::size(expects)) - 1;

std::int32_t function_number(std::uint8_t v) {
    static const std::int32_t odd[] = {0, functions + 1, -1, INT32_MIN, INT32_MAX, 255};
    // Bytes 224 to 255 stay the odd numbers whatever the table's length, so that a seed
    // keeps its function.
    if (v < 224) return 1 + v % functions;
    return odd[v % std::size(odd)];
}

// Indices and sizes: small ones, and ones whose products are refused or stay small.
std::int32_t small_int(std::uint8_t v) {
    static const std::int32_t odd[] = {INT32_MIN, INT32_MAX, -INT32_MAX, 40000, 100000, -7};
    if (v < 240) return static_cast<std::int32_t>(v % 7) - 1;
    return odd[v % std::size(odd)];
}

double exponent_double(reader& in, std::uint8_t v) {
    if (v < 200) return static_cast<double>(static_cast<int>(v % 61) - 30) + (v % 50 == 7 ? 0.5 : 0);
    switch (v % 8) {
    case 0: return INFINITY;
    case 1: return -INFINITY;
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return 2147483647.0;
    case 4: return -2147483648.0;
    case 5: return 3e9;
    default: return in.f64();
    }
}

// wide: doubles are mostly 4 columns wide (the tables of teg), not 2.
arg read_arg(reader& in, char kind, bool wide) {
    arg a;
    switch (kind) {
    case 'b': {
        a.what = arg::block;
        const std::size_t n = in.u16();
        a.bytes = in.bytes(n < in.remaining() ? n : in.remaining());
        break;
    }
    case 'i': {
        a.what = arg::ints;
        const std::uint8_t s = in.byte();
        // 1 x 1 mostly; other shapes, empty included, now and then.
        a.rows = s < 192 ? 1 : s % 4;
        a.cols = s < 192 ? 1 : (s / 4) % 4;
        for (std::int32_t k = 0; k < a.rows * a.cols; ++k) a.i.push_back(small_int(in.byte()));
        break;
    }
    default: {
        a.what = arg::doubles;
        const std::uint8_t s = in.byte();
        a.rows = s % 8;
        a.cols = s < 192 ? (wide ? 4 : 2) : (s / 8) % 4;
        for (std::int32_t k = 0; k < a.rows * a.cols; ++k) a.d.push_back(exponent_double(in, in.byte()));
    }
    }
    return a;
}

// The product, the residuations and the star cost about the square of the transients
// they build, and a transient grows with the distance between exponents and with how
// close two period rates are: one exponent of -49152 in a 2 x 2 star holds a call for
// minutes, and the star's elimination multiplies that by the cube of the order. Those
// four functions therefore run only on valid blocks within the matrices target's bounds
// (at most 9 elements, finite exponents from -30 to 30, finite periods up to 10); the
// other functions take any values and shapes, and invalid blocks reach all of them.
// simulate(H, u, events) is a product H ⊗ u and runs on the same blocks.
// A ^ k is about log2(k) products, each as costly; it runs on the same blocks, with k up
// to 16 (other exponents are refused at once, or overflow within a few squarings).
bool too_costly(std::int32_t fin, const std::vector<arg>& args) {
    // k comes as doubles or, when a kind byte says so, as integers (40000 among them).
    if (fin == 24 && args.size() >= 2) {
        for (const double k : args[1].d)
            if (std::isfinite(k) && k > 16) return true;
        for (const std::int32_t k : args[1].i)
            if (k > 16) return true;
    }
    if (fin != 8 && fin != 9 && fin != 10 && fin != 11 && fin != 24 && fin != 35) return false;
    const auto large = [](double x) { return std::isfinite(x) && std::fabs(x) > 30; };
    const auto long_period = [](double x) { return std::isfinite(x) && std::fabs(x) > 10; };
    for (const arg& a : args) {
        if (a.what != arg::block) continue;
        const auto v = block::view::open(a.bytes.data(), static_cast<std::int64_t>(a.bytes.size()));
        if (!v) continue;
        if (v->elements() > 9) return true;
        for (const block::record r : v->records()) {
            if (long_period(r.nu()) || long_period(r.tau())) return true;
            for (std::int32_t m = 0; m < r.np(); ++m)
                if (large(r.p_g(m)) || large(r.p_d(m))) return true;
            for (std::int32_t m = 0; m < r.nq(); ++m)
                if (large(r.q_g(m)) || large(r.q_d(m))) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader in(data, size);
    const std::int32_t fin = function_number(in.byte());
    const char* want = fin >= 1 && fin <= functions ? expects[fin] : "bb";
    const auto natural = static_cast<std::int32_t>(std::char_traits<char>::length(want));
    const std::uint8_t r = in.byte();
    std::int32_t rhs = natural;
    if (fin == 2) rhs = 1 + r % 3;  // series takes one to three arguments
    if (fin == 25) rhs = 1 + r % 2;  // eyegd one or two
    if (r >= 224) rhs = static_cast<std::int32_t>(r % 7) - 1;
    const std::uint8_t l = in.byte();
    const std::int32_t lhs = l < 240 ? 1 : static_cast<std::int32_t>(l % 3);

    std::vector<arg> args;
    const std::int32_t positions = rhs > natural ? rhs : natural;
    for (std::int32_t pos = 0; pos < positions && in.remaining() > 0; ++pos) {
        const std::uint8_t k = in.byte();
        char kind = pos < natural ? want[pos] : 'b';
        if (k >= 224) kind = "bid"[k % 3];
        args.push_back(read_arg(in, kind, fin == 29 && pos >= 1));
    }
    if (!too_costly(fin, args)) checked_call(fin, rhs, args, lhs);
    return 0;
}
