// Display of a value: one line per element, read straight from the block, values printed
// as stored (infinities for the sentinels). Nothing is printed for a block that another
// entry would refuse.
#include "blocks/block.h"
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// Two 0xB0 bytes stand for an infinity; the console's code page decides their look.
#define QUORVANE_INF "\xB0\xB0"

bool infinite(double x) { return x == block::inf_double || x == -block::inf_double; }

// The engine refuses a period with a negative exponent wherever a block is decoded; the
// display reads the block without decoding it and refuses the same blocks.
bool periods_valid(const block::view& v) {
    for (const block::record r : v.records())
        if (r.nu() < 0 || r.tau() < 0) return false;
    return true;
}

}  // namespace

extern "C" void aff_eps(double g, double d) {
    const double inf = block::inf_double;
    if (!infinite(d)) {
        if (!infinite(g))
            sciprint("g^%1.fd^%1.f", g, d);
        else
            sciprint("g^+" QUORVANE_INF "d^%1.f", d);  // the same for g = -inf
    } else if (!infinite(g)) {
        if (d == inf)
            sciprint("g^%1.fd^+" QUORVANE_INF, g);
        else
            sciprint("g^%1.fd^-" QUORVANE_INF, g);
    } else if (g == inf && d == -inf) {
        sciprint("eps");
    } else if (g == -inf && d == inf) {
        sciprint("Top");
    } else if (g == inf) {
        sciprint("g^+" QUORVANE_INF "d^+" QUORVANE_INF);
    } else {
        sciprint("g^-" QUORVANE_INF "d^-" QUORVANE_INF);
    }
}

extern "C" int intdisp(const char* fname) {
    return entry::guard(msg::display_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto a = entry::block_arg(1);
        if (!a || !periods_valid(*a)) return entry::fail(msg::bad_type);
        const std::int64_t cols = a->cols();
        const auto records = a->records();
        for (auto it = records.begin(); it != records.end(); ++it) {
            const block::record r = *it;
            // i < rows and j < cols, both int32, so i + 1 and j + 1 fit.
            const auto i = static_cast<std::int32_t>(it.element() / cols);
            const auto j = static_cast<std::int32_t>(it.element() % cols);
            sciprint("[%d,%d] ", i + 1, j + 1);
            for (std::int32_t m = 0; m < r.np(); ++m) {
                aff_eps(r.p_g(m), r.p_d(m));
                sciprint("+");
            }
            if (r.nq() > 0) {
                sciprint("(");
                for (std::int32_t m = 0; m < r.nq(); ++m) {
                    if (m > 0) sciprint("+");
                    aff_eps(r.q_g(m), r.q_d(m));
                }
                sciprint(")");
            }
            sciprint("[");
            aff_eps(r.nu(), r.tau());
            sciprint("]*\r\n");
        }
        return 0;
    });
}
