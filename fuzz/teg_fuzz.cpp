// The two event-graph readers on arbitrary text: every input is tried as JSON and as PNML.
// A reader either refuses the text with graphe_incorrect or returns a model; a model's
// matrices have the shapes of its transition counts with every term inside them, its cycle
// time is found (with a circuit whose arcs exist whenever λ is not −∞), howard's chi and
// bias form a schedule that every place keeps, with λ the largest chi, and for small
// models the transfer C A* B is built or refused with an engine error. Anything else (a
// crash, another exception, a sanitizer report) is a fault.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <quorvane/cycle_time.h>
#include <quorvane/errors.h>
#include <quorvane/schedule.h>
#include <quorvane/teg.h>

using namespace quorvane;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_terms(const sparse_matrix& m) {
    for (const auto& t : m.terms)
        check(t.row >= 0 && t.row < m.rows && t.col >= 0 && t.col < m.cols && t.value.g >= 0 && t.value.d >= 0);
}

void exercise(const teg& g) {
    const teg_matrices m = matrices(g);
    check(m.a.rows == g.internals() && m.a.cols == g.internals() && m.b.cols == g.inputs() &&
          m.c.rows == g.outputs());
    check_terms(m.a);
    check_terms(m.b);
    check_terms(m.c);
    const cycle_time_result ct = cycle_time(m.a);
    check(ct.circuit.empty() == (ct.lambda == ratio::minus_infinity()));
    for (std::size_t k = 0; k < ct.circuit.size(); ++k) {
        const std::int32_t from = ct.circuit[k], to = ct.circuit[(k + 1) % ct.circuit.size()];
        check(std::any_of(m.a.terms.begin(), m.a.terms.end(),
                          [&](const auto& t) { return t.row == to && t.col == from; }));
    }
    // x_i(k) = v_i + chi_i k keeps every place i -> j of m tokens and time t: chi_j >= chi_i
    // and, where equal and finite, v_j - v_i >= t - chi m, on the common denominator of chi
    // (which a reduced bias's divides).
    const schedule s = howard(m.a);
    __extension__ typedef __int128 wide;
    const auto rank = [](const ratio& r) { return r.finite() ? 1 : (r.num() > 0 ? 2 : 0); };
    const auto less = [&](const ratio& a, const ratio& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.finite() && wide{a.num()} * b.den() < wide{b.num()} * a.den();
    };
    ratio top = ratio::minus_infinity();
    for (const ratio& c : s.chi) top = less(top, c) ? c : top;
    check(top == ct.lambda || ct.lambda == ratio::plus_infinity() || top == ratio::plus_infinity());
    for (const auto& t : m.a.terms) {
        const ratio &ci = s.chi[t.col], &cj = s.chi[t.row];
        check(!less(cj, ci));
        if (less(ci, cj) || !ci.finite()) continue;
        const ratio &vi = s.bias[t.col], &vj = s.bias[t.row];
        check(ci.den() % vi.den() == 0 && ci.den() % vj.den() == 0);
        const wide slack = wide{vj.num()} * (ci.den() / vj.den()) - wide{vi.num()} * (ci.den() / vi.den()) -
                           (wide{t.value.d} * ci.den() - wide{ci.num()} * t.value.g);
        check(slack >= 0);
    }
    if (g.internals() <= 4) {
        try {
            transfer(m);
        } catch (const quorvane::error&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto parse : {parse_json, parse_pnml}) {
        try {
            exercise(parse(text));
        } catch (const graphe_incorrect&) {
        }
    }
    return 0;
}
