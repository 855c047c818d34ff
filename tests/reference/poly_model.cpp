/*
 * Evaluates polynomials by brute force from their monomial lists. dater scans the whole list for
 * one event, value tabulates that over the window, and pointwise and causal transform such tables.
 * residual takes the sets themselves, because its shifted events can fall outside the window.
 */
#include "reference/poly_model.h"

#include <algorithm>
#include <cstddef>

namespace reference::poly_model {

Val dater(const Set& s, Val k) {
    Val best = neg_inf;
    for (const Mono& x : s)
        if (x.g != pos_inf && x.g <= k) best = std::max(best, x.d);
    return best;
}

Fn value(const Set& s) {
    Fn f;
    for (Val k = -W; k <= W; ++k) f.push_back(dater(s, k));
    return f;
}

namespace {
// Infinities are settled before any addition, so the extreme int64 values never enter a sum. A
// zero factor gives g = +∞ or d = −∞, which adds nothing in dater.
Mono times(Mono a, Mono b) {
    const Val g = (a.g == pos_inf || b.g == pos_inf)   ? pos_inf
                  : (a.g == neg_inf || b.g == neg_inf) ? neg_inf
                                                       : a.g + b.g;
    const Val d = (a.d == neg_inf || b.d == neg_inf)   ? neg_inf
                  : (a.d == pos_inf || b.d == pos_inf) ? pos_inf
                                                       : a.d + b.d;
    return {g, d};
}
}  // namespace

Set times(const Set& a, const Set& b) {
    Set s;
    for (const Mono& x : a)
        for (const Mono& y : b) s.push_back(times(x, y));
    return s;
}

Fn pointwise(const Fn& a, const Fn& b, bool max) {
    Fn f(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) f[i] = max ? std::max(a[i], b[i]) : std::min(a[i], b[i]);
    return f;
}

// D_X(j) = min over q of the largest date that q can add to without passing D_P(j + q.g).
Fn residual(const Set& p, const Set& q) {
    const bool p_top = dater(p, -4 * W) == pos_inf && dater(p, neg_inf + 1) == pos_inf;
    Fn f;
    for (Val j = -W; j <= W; ++j) {
        // When q is empty or holds only zeros, nothing lowers this and the result is +∞
        // everywhere.
        Val best = pos_inf;
        for (const Mono& y : q) {
            if (y.g == pos_inf || y.d == neg_inf) continue;  // a zero divides nothing
            Val t;
            if (y.g == neg_inf) {
                t = p_top ? pos_inf : neg_inf;  // X ⊗ ⊤ is ⊤ unless X is zero
            } else {
                const Val v = dater(p, j + y.g);
                // A saturated date fits only under +∞. Otherwise an infinite v passes unchanged
                // and a finite one loses y.d: v = 3 with y.d = 1 gives 2.
                if (y.d == pos_inf) t = v == pos_inf ? pos_inf : neg_inf;
                else t = (v == pos_inf || v == neg_inf) ? v : v - y.d;
            }
            best = std::min(best, t);
        }
        f.push_back(best);
    }
    return f;
}

Fn causal(const Fn& a) {
    Fn f(a);
    for (Val k = -W; k <= W; ++k) {
        // Event k sits at index k + W, the layout value produces.
        Val& v = f[static_cast<std::size_t>(k + W)];
        if (k < 0 || v < 0) v = neg_inf;
    }
    return f;
}

}  // namespace reference::poly_model
