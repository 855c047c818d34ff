// Interrupting long computations from another thread: the call ends with `interrupted`,
// on the calling thread and on the helpers of a matrix operation alike, and the next call
// runs normally once the request is withdrawn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <quorvane/interrupt.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "engine/internal/threads.h"
#include "support/engine_error.h"
#include "support/fixtures.h"

namespace {

using namespace quorvane;
using namespace quorvane::test;

constexpr gd e = gd::unit();

// Requests an interrupt once the call under test has run for a while; joined on exit.
class interrupter {
public:
    interrupter()
        : thread_([] {
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              request_interrupt();
          }) {}
    ~interrupter() { thread_.join(); }

private:
    std::thread thread_;
};

class Interrupt : public testing::Test {
protected:
    void SetUp() override { clear_interrupt(); }
    void TearDown() override {
        clear_interrupt();
        quorvane::detail::set_threads(0);
        quorvane::detail::set_work_per_thread(0);
    }
};

// e ⊕ γδ ⊕ γ^2δ^3 to the power 600000 as a matrix entry: formed by squaring, with
// products of hundreds of thousands of monomials that take minutes.
const series long_base = series_of({e, {1, 1}}, {{2, 3}}, e);
constexpr std::uint64_t long_k = 600000;
// e ⊕ γδ ⊕ γ^1000δ^2000 to the power 1000 (about 501,500 monomials): its low monomial
// lies under a hull edge 1000 long, so the power goes through its 999th, formed by
// squaring products of a hundred thousand monomials, which takes minutes.
const series long_series = series_of({e, {1, 1}}, {{1000, 2000}}, e);
constexpr std::uint64_t long_series_k = 1000;

TEST_F(Interrupt, EndsALongPowerAndTheNextCallRuns) {
    {
        interrupter later;
        try {
            (void)power(long_series, long_series_k);
            FAIL() << "the power ran to its end";
        } catch (const interrupted& x) {
            EXPECT_STREQ(x.what(), "interrupted");
            EXPECT_EQ(x.code, 0);
        }
    }
    EXPECT_TRUE(interrupt_requested());
    clear_interrupt();
    EXPECT_EQ(power(long_base, 3), otimes(long_base, otimes(long_base, long_base)));
}

// A matrix power whose products run their rows on helper threads: the helper that meets
// the request ends its task with the error, which the caller rethrows.
TEST_F(Interrupt, ReachesTheHelperThreads) {
    quorvane::detail::set_threads(2);
    quorvane::detail::set_work_per_thread(1);
    smatrix a(2, 2);
    a(0, 0) = long_base;
    a(0, 1) = series(gd(1, 1));
    a(1, 0) = series(gd(1, 2));
    a(1, 1) = long_base;
    {
        interrupter later;
        EXPECT_THROW((void)power(a, long_k), interrupted);
    }
    clear_interrupt();
    EXPECT_TRUE(same(power(a, 2), otimes(a, a)));
}

// Rates 1/2^30 and 1/(2^30 − 1): every period of the second operand is dominated by the
// first, with a margin that grows by 1 a period, so the sum scans 2^30 of them one by one.
TEST_F(Interrupt, EndsALongScanOfASum) {
    const series cover = series_of({eps}, {e}, {1, 1 << 30});
    {
        interrupter later;
        EXPECT_THROW((void)oplus(cover, series_of({eps}, {e}, {1, (1 << 30) - 1})), interrupted);
    }
    clear_interrupt();
    EXPECT_EQ(oplus(cover, series_of({eps}, {e}, {1, 3})), cover);
}

// Entry (0, 0) of A^k holds the k + 1 corners (γ δ^2)^j, j = 0 … k, as no cycle of A
// rises faster than γ δ^2: past the polynomial limit the power is refused at once, not
// after the squarings that would reach that size (minutes, ended by the request). With
// γ^0 δ^3 in the other corner a cycle rises faster and the power is formed.
TEST_F(Interrupt, AMatrixPowerBeyondTheLimitIsRefusedBeforeTheWork) {
    smatrix a(2, 2);
    a(0, 0) = series(poly_of({e, gd(1, 2)}));
    a(0, 1) = series(gd(1, 1));
    a(1, 0) = series(gd(1, 1));
    a(1, 1) = series(e);
    {
        interrupter later;
        EXPECT_ENGINE_ERROR_WHAT(power(a, 639999), mem_limite, memory_code::size_limit,
                                 "the result needs more than 639999 monomials");
    }
    clear_interrupt();
    a(1, 0) = series(gd(0, 3));
    {
        interrupter later;
        EXPECT_THROW(power(a, 639999), interrupted);
    }
}

// A request made before a call stops it at its first check; one withdrawn does not.
TEST_F(Interrupt, PendingAndWithdrawnRequests) {
    smatrix a(2, 2);
    a(0, 0) = a(1, 1) = series(e);
    a(0, 1) = a(1, 0) = series_of({}, {{1, 2}}, {1, 1});
    request_interrupt();
    EXPECT_THROW((void)star(a), interrupted);
    EXPECT_THROW((void)otimes(a, a), interrupted);
    EXPECT_THROW((void)power(long_base, 2), interrupted);
    clear_interrupt();
    EXPECT_TRUE(same(star(a), star(a)));
    EXPECT_EQ(power(long_base, 2), otimes(long_base, long_base));
}

}  // namespace
