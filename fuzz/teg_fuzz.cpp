// The two event-graph readers on arbitrary text: every input is tried as JSON and as PNML.
// A reader either refuses the text with graphe_incorrect or returns a model; a model's
// matrices have the shapes of its transition counts with every term inside them, its cycle
// time is found (with a circuit whose arcs exist whenever λ is not −∞), and for small
// models the transfer C A* B is built or refused with an engine error. Anything else (a
// crash, another exception, a sanitizer report) is a fault.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <quorvane/cycle_time.h>
#include <quorvane/errors.h>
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
