/*
 * Formats exponents straight from a block's records through one shared notation writer, so single
 * monomials and whole elements show infinities alike.
 */
#include "gateway/text.h"

#include <utility>

#include "engine/internal/notation.h"

namespace quorvane::gateway::text {

namespace {

constexpr auto degrees = notation::infinity::degrees;

}  // namespace

std::string monomial(double g, double d) {
    std::string out;
    notation::append_monomial(out, g, d, degrees);
    return out;
}

std::string element(const block::record& r) {
    std::string out;
    notation::append_series(
        out, r.np(), [&r](std::int64_t k) { return std::pair{r.p_g(static_cast<std::int32_t>(k)), r.p_d(static_cast<std::int32_t>(k))}; },
        r.nq(), [&r](std::int64_t k) { return std::pair{r.q_g(static_cast<std::int32_t>(k)), r.q_d(static_cast<std::int32_t>(k))}; },
        r.nu(), r.tau(), degrees);
    return out;
}

// element() does not test the period itself, so callers ask here first. Zero exponents pass, and a
// view without records is valid.
bool periods_valid(const block::view& v) {
    for (const block::record r : v.records())
        if (r.nu() < 0 || r.tau() < 0) return false;
    return true;
}

}  // namespace quorvane::gateway::text
