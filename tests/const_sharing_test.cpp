// Concurrent reads of shared const values: threads that only read one const polynomial,
// series or matrix write nothing into it, so they need no lock and see the value a single
// thread sees. The test command also runs this program alone under ThreadSanitizer, which
// reports any write that a read makes into the shared value.
//
// The program needs the engine alone, so that its sanitizer build stays small.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <quorvane/gd.h>
#include "engine/internal/detail.h"
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

using namespace quorvane;

namespace {

constexpr int readers = 8;

// Runs read(t) on `readers` threads at once and returns what each one gave.
template <class Read>
std::vector<std::string> read_together(Read read) {
    std::vector<std::string> out(readers);
    std::vector<std::thread> threads;
    for (int t = 0; t < readers; ++t) threads.emplace_back([&, t] { out[static_cast<std::size_t>(t)] = read(t); });
    for (std::thread& t : threads) t.join();
    return out;
}

poly raw_poly(std::initializer_list<gd> ms) {
    poly P;
    P.assign(static_cast<std::uint32_t>(ms.size()), ms.begin(), poly::raw);
    return P;
}

// 6 x 6: monomials, polynomials, periodic series from fields in any order, and the
// entries a matrix of that shape starts with.
smatrix shared_matrix() {
    smatrix a(6, 6);
    for (std::int32_t i = 0; i < 6; ++i) {
        a(i, (i + 1) % 6) = series(gd(i % 2, 2 + i));
        a(i, (i + 3) % 6) = series(raw_poly({gd(1, 7 + i), gd(0, 3), gd(2, 4 + i)}));
    }
    a(2, 2) = detail::from_fields(raw_poly({gd(3, 9), gd(1, 1)}), raw_poly({gd(6, 8), gd(4, 5), gd(5, 7)}),
                                  gd(2, 3), detail::fields::raw);
    a(4, 1) = series(raw_poly({gd(0, 1)}), raw_poly({gd(2, 4), gd(1, 2)}), gd(3, 5));
    return a;
}

}  // namespace

TEST(ConstSharing, MatrixReadByManyThreads) {
    const smatrix shared = shared_matrix();
    const auto read = [&](int) { return to_string(otimes(star(shared), shared)); };
    const std::string alone = to_string(otimes(star(shared_matrix()), shared_matrix()));
    for (const std::string& got : read_together(read)) EXPECT_EQ(got, alone);
}

// Every series operation and the text, on operands that other threads read at the same
// time: a default series, one of each constructor, and fields canonized by the detail form.
TEST(ConstSharing, SeriesReadByManyThreads) {
    const std::vector<series> shared = {
        series(),
        series(gd(2, 3)),
        series(raw_poly({gd(4, 6), gd(1, 1), gd(2, 5)})),
        series(raw_poly({gd(1, 1)}), raw_poly({gd(4, 5), gd(2, 3)}), gd(2, 2)),
        detail::from_fields(raw_poly({gd(5, 1)}), raw_poly({gd(1, 2), gd(0, 0)}), gd(2, 4), detail::fields::raw),
        detail::from_fields(raw_poly({gd(0, 3)}), raw_poly({gd(1, plus_inf)}), gd(0, 0), detail::fields::raw),
    };
    const auto read = [&](int t) {
        const series& a = shared[static_cast<std::size_t>(t) % shared.size()];
        std::string text;
        for (const series& b : shared) {
            text += to_string(oplus(a, b)) + " " + to_string(otimes(a, b)) + " " + to_string(inf(a, b)) + " " +
                    to_string(frac(a, b)) + " " + to_string(star(b)) + " " + to_string(prcaus(b)) + " " +
                    std::to_string(static_cast<int>(b.shape())) + " " + std::to_string(a == b) + "\n";
        }
        return text;
    };
    const std::vector<std::string> got = read_together(read);
    for (int t = 0; t < readers; ++t) EXPECT_EQ(got[static_cast<std::size_t>(t)], read(t)) << "reader " << t;
}

// Polynomial operations read a raw operand through a canonical copy of their own (the
// residuation refuses a raw dividend: its dividend is canonical here).
TEST(ConstSharing, PolynomialReadByManyThreads) {
    const poly shared = raw_poly({gd(3, 9), gd(1, 1), gd(2, 2), gd(1, 4), gd(0, 0)});
    poly other = raw_poly({gd(2, 7), gd(0, 1)});
    other.simplify();
    const auto read = [&](int) {
        return to_string(oplus(shared, other)) + " " + to_string(otimes(shared, other)) + " " +
               to_string(inf(shared, other)) + " " + to_string(frac(other, shared)) + " " +
               to_string(prcaus(shared)) + " " + to_string(shared) + " " + to_string(star(shared)) + " " +
               to_string(series(shared));
    };
    for (const std::string& got : read_together(read)) EXPECT_EQ(got, read(0));
}
