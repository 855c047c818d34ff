#include "reference/dater.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace reference {

namespace {

Val checked(Val x) {
    if (x <= -finite_limit || x >= finite_limit)
        throw std::overflow_error("reference: finite value beyond 2^60");
    return x;
}

// n · t for a count n ≥ 0 and t ≥ 0 or +∞: what n repetitions of t add to a date.
Val times(Val n, Val t) {
    if (n == 0 || t == 0) return 0;
    if (t == pos_inf) return pos_inf;
    if (n > finite_limit / t) throw std::overflow_error("reference: finite value beyond 2^60");
    return n * t;
}

// Sum of two event bounds where at most one kind of infinity occurs.
Val bound_add(Val a, Val b) {
    if (a == pos_inf || b == pos_inf) return pos_inf;
    if (a == neg_inf || b == neg_inf) return neg_inf;
    return checked(a + b);
}

void check_period(const Mono& r) {
    if (r.g < 0 || r.d < 0) throw std::invalid_argument("reference: period with a negative exponent");
}

// Dater of one monomial.
Val eval_mono(const Mono& m, Val k) { return !is_zero(m) && m.g <= k ? m.d : neg_inf; }

// Dater of m ⊗ r*: sup over n ≥ 0 of the dater of m ⊗ r^n. For n ≥ 1, r^n is zero when
// ν = +∞ and γ^(nν) δ^(nτ) otherwise (δ exponent +∞ when τ is); a product with a
// monomial m that is not zero keeps g = −∞ and d = +∞ where m has them.
Val eval_pattern(const Mono& m, const Mono& r, Val k) {
    const Val base = eval_mono(m, k);  // n = 0
    if (is_zero(m) || r.g == pos_inf || r.d == 0) return base;  // no later date
    // From here τ > 0: each repetition that has happened by event k adds τ.
    if (m.g != neg_inf && k < m.g) return neg_inf;
    if (r.g == 0 || m.g == neg_inf) return pos_inf;  // unboundedly many by event k
    const Val n = (k - m.g) / r.g;                    // repetitions by event k
    return n == 0 ? base : add(m.d, times(n, r.d));
}

Val pattern_part(const Series& s, Val k) {
    Val x = neg_inf;
    for (const Mono& m : s.q) x = std::max(x, eval_pattern(m, s.r, k));
    return x;
}

Val transient_part(const Series& s, Val k) {
    Val x = neg_inf;
    for (const Mono& m : s.p) x = std::max(x, eval_mono(m, k));
    return x;
}

// Fills r.v on [r.lo, r.hi] from f, or leaves it empty when hi < lo.
template <class F>
void fill(Dater& r, F f) {
    if (r.hi < r.lo) {
        r.hi = r.lo - 1;
        return;
    }
    const std::size_t n = static_cast<std::size_t>(r.hi - r.lo + 1);
    if (n > 5'000'000) throw std::length_error("reference: window too large");
    r.v.resize(n);
    for (Val k = r.lo; k <= r.hi; ++k) r.v[static_cast<std::size_t>(k - r.lo)] = f(k);
}

// First event where D > −∞ for a dater whose left value is −∞: D(k) = −∞ for every
// k below it. pos_inf when D is −∞ everywhere; hi + 1 when nothing is known beyond hi.
Val first_event(const Dater& a) {
    for (Val k = a.lo; k <= a.hi; ++k)
        if (a.v[static_cast<std::size_t>(k - a.lo)] != neg_inf) return k;
    // Past hi the tail only adds to these values, so −∞ stays −∞.
    return a.tail ? pos_inf : a.hi + 1;
}

template <class Op>
Dater pointwise(const Dater& a, const Dater& b, Op op) {
    Dater r;
    const Val klo = std::max(a.known_lo(), b.known_lo());
    const Val khi = std::min(a.known_hi(), b.known_hi());
    // With both left values known, below min(lo) both operands are constant.
    r.lo = klo == neg_inf ? std::min(a.lo, b.lo) : klo;
    r.hi = khi == pos_inf ? std::max(a.hi, b.hi) : khi;
    if (a.left && b.left) r.left = op(*a.left, *b.left);
    // The limit of a max or min of non-decreasing maps is the max or min of the limits.
    if (a.sup && b.sup) r.sup = op(*a.sup, *b.sup);
    fill(r, [&](Val k) { return op(a.at(k), b.at(k)); });
    return r;
}

Val need(const std::optional<Val>& x, const char* what) {
    if (!x) throw std::logic_error(what);
    return *x;
}

// inf over m ≥ 0 of sub(b0 ⊗ m·db, a0 ⊗ m·da), with db, da ≥ 0 or +∞. From m = 1 on,
// each of b0 ⊗ m·db and a0 ⊗ m·da is either one infinity for every m or finite and
// affine in m, so the sequence is constant or affine from m = 1: its least value is at
// m = 0 or m = 1, unless it is affine and decreasing, when it tends to −∞.
Val inf_along(Val b0, Val db, Val a0, Val da) {
    const Val b1 = add(b0, db);
    const Val a1 = add(a0, da);
    if (finite(b1) && finite(a1) && db < da) return neg_inf;
    return std::min(sub(b0, a0), sub(b1, a1));
}

}  // namespace

Val add(Val a, Val b) {
    if (a == neg_inf || b == neg_inf) return neg_inf;
    if (a == pos_inf || b == pos_inf) return pos_inf;
    return checked(checked(a) + checked(b));
}

Val sub(Val b, Val a) {
    if (a == neg_inf || b == pos_inf) return pos_inf;  // y ⊗ a = −∞, or anything ≤ +∞
    if (a == pos_inf || b == neg_inf) return neg_inf;  // only y = −∞ stays ≤ b
    return checked(checked(b) - checked(a));
}

Val eval(const Series& s, Val k) {
    check_period(s.r);
    return std::max(transient_part(s, k), pattern_part(s, k));
}

Val Dater::at(Val k) const {
    if (k < lo) {
        if (!left) throw std::out_of_range("reference: dater not known at event " + std::to_string(k));
        return *left;
    }
    if (k <= hi) return v[static_cast<std::size_t>(k - lo)];
    if (!tail) throw std::out_of_range("reference: dater not known at event " + std::to_string(k));
    // The fewest whole repetitions that bring k back to at most hi.
    const Val m = (k - hi + tail->nu - 1) / tail->nu;
    return add(at(k - m * tail->nu), times(m, tail->tau));
}

Dater sample(const Series& s, Val lo, Val hi) {
    check_period(s.r);
    bool any_finite = false;
    bool any_pattern = false;
    Val gmin = pos_inf;
    Val gmax = neg_inf;
    for (const auto* list : {&s.p, &s.q})
        for (const Mono& m : *list) {
            if (is_zero(m)) continue;
            if (list == &s.q) any_pattern = true;
            if (m.g == neg_inf) continue;
            any_finite = true;
            gmin = std::min(gmin, m.g);
            gmax = std::max(gmax, m.g);
        }

    Dater r;
    // Below every finite event only monomials with g = −∞ count, and their dates do not
    // depend on k: D there is the constant D(lo − 1).
    r.lo = any_finite ? std::min(lo, gmin) : lo;
    r.left = eval(s, r.lo - 1);

    // From event G on every monomial of p and q has started, so p contributes a constant
    // P and every monomial of q a map that gains τ each ν events (or stays constant, or
    // becomes +∞ after a bounded delay, for the degenerate periods). Below, `from` is an
    // event after which D(k + nu) = D(k) ⊗ tau holds for every k ≥ from.
    const Val G = any_finite ? gmax : r.lo;
    Tail t{1, 0};
    Val from = G;
    const bool grows = any_pattern && s.r.g != pos_inf && s.r.d > 0;
    if (grows && s.r.g > 0) {
        if (s.r.d == pos_inf) {
            from = bound_add(G, s.r.g);  // a pattern monomial is +∞ one period after it starts
        } else if (transient_part(s, G) != pos_inf) {
            // D = max(P, Q) with Q(k + ν) = Q(k) + τ for k ≥ G; once Q ≥ P, D = Q. Q(G)
            // is above −∞ (every pattern monomial has started), so n periods with
            // n·τ ≥ P − Q(G) reach it.
            t = Tail{s.r.g, s.r.d};
            const Val P = transient_part(s, G);
            const Val Q = pattern_part(s, G);
            if (Q < P) from = bound_add(G, times((sub(P, Q) + s.r.d - 1) / s.r.d, s.r.g));
        }
        // (with P = +∞, D is +∞ from G on: constant)
    }
    // (no growth, or ν = 0 with τ > 0: every monomial is constant or +∞ once started)

    r.hi = std::max({hi, from + t.nu - 1, r.lo + t.nu - 1});
    r.tail = t;
    fill(r, [&](Val k) { return eval(s, k); });
    // Past hi the values of the last repetition recur, each gaining tau per repetition.
    Val last = neg_inf;
    for (Val k = r.hi - t.nu + 1; k <= r.hi; ++k) last = std::max(last, r.at(k));
    r.sup = t.tau > 0 ? add(last, pos_inf) : last;
    return r;
}

Dater oplus(const Dater& a, const Dater& b) {
    return pointwise(a, b, [](Val x, Val y) { return std::max(x, y); });
}

Dater inf(const Dater& a, const Dater& b) {
    return pointwise(a, b, [](Val x, Val y) { return std::min(x, y); });
}

// (a ⊗ b)(k) = sup over i of a(i) ⊗ b(k − i). Let ia be the first event of a (a(i) = −∞
// for i < ia) when a's left value is −∞, and a.lo otherwise; likewise jb for b. The
// events i split into three sets:
//   i < ia:            nothing when a's left value is −∞; otherwise a(i) = left(a) and
//                      j = k − i runs over a right-unbounded set, so the sup is
//                      left(a) ⊗ sup(b);
//   i ≥ ia, j < jb:    symmetrically nothing, or sup(a) ⊗ left(b);
//   i ∈ [ia, k − jb]:  the finite middle, read from the stored values.
// The middle needs a up to k − jb and b up to k − ia, so the result is exact for
// k ≤ min(known_hi(a) + jb, known_hi(b) + ia). For k < ia + jb the middle is empty and
// the result is the constant of the first two sets: that is its left value.
Dater otimes(const Dater& a, const Dater& b) {
    if (!a.left || !b.left) throw std::logic_error("reference product: left value unknown");
    const Val ia = *a.left == neg_inf ? first_event(a) : a.lo;
    const Val jb = *b.left == neg_inf ? first_event(b) : b.lo;
    const Val c1 = *a.left == neg_inf ? neg_inf : add(*a.left, need(b.sup, "reference product: limit unknown"));
    const Val c2 = *b.left == neg_inf ? neg_inf : add(need(a.sup, "reference product: limit unknown"), *b.left);

    Dater r;
    r.lo = std::min({a.lo, b.lo, bound_add(ia, jb)});
    r.hi = std::min({bound_add(a.known_hi(), jb), bound_add(b.known_hi(), ia), std::max(a.hi, b.hi)});
    r.left = std::max(c1, c2);
    if (a.sup && b.sup) r.sup = add(*a.sup, *b.sup);
    fill(r, [&](Val k) {
        Val x = std::max(c1, c2);
        if (ia != pos_inf && jb != pos_inf)
            for (Val i = ia; i <= k - jb; ++i) x = std::max(x, add(a.at(i), b.at(k - i)));
        return x;
    });
    return r;
}

// s* is the least x with x = e ⊕ s ⊗ x. With s(i) = −∞ for i < 0, x(k) = −∞ for k < 0
// and, for k ≥ 0, the equation at k reads x(k) = max(A, s(0) ⊗ x(k)) with
// A = max(0, max over 1 ≤ i ≤ k of s(i) ⊗ x(k − i)), which involves only earlier events.
// Its least solution is A when s(0) ≤ 0 (or −∞) and +∞ when s(0) > 0, since A ≥ 0.
// Taking the least solution event by event gives the least fixed point: by induction
// on k it lies below any other fixed point. So the result is exact wherever s is known.
Dater star(const Dater& s) {
    if (!s.left) throw std::logic_error("reference star: left value unknown");
    Dater r;
    r.lo = std::min(s.lo, Val{0});
    r.hi = s.hi;
    if (*s.left == pos_inf) {  // ⊤* = ⊤
        r.left = pos_inf;
        r.sup = pos_inf;
        r.tail = Tail{1, 0};
        fill(r, [](Val) { return pos_inf; });
        return r;
    }
    if (*s.left != neg_inf) throw std::domain_error("reference star: monomial at event -inf");
    if (!s.known(-1)) throw std::logic_error("reference star: dater not known up to event -1");
    for (Val k = s.lo; k < 0; ++k)
        if (s.at(k) != neg_inf) throw std::domain_error("reference star: monomial at a negative event");
    r.left = neg_inf;
    if (s.sup) r.sup = *s.sup != neg_inf && *s.sup > 0 ? pos_inf : 0;
    const Val s0 = s.hi >= 0 ? s.at(0) : neg_inf;
    r.v.assign(r.hi >= r.lo ? static_cast<std::size_t>(r.hi - r.lo + 1) : 0, neg_inf);
    if (r.hi < r.lo) r.hi = r.lo - 1;
    auto x = [&](Val k) -> Val& { return r.v[static_cast<std::size_t>(k - r.lo)]; };
    for (Val k = 0; k <= r.hi; ++k) {
        Val A = 0;
        for (Val i = 1; i <= k; ++i) A = std::max(A, add(s.at(i), x(k - i)));
        x(k) = s0 != neg_inf && s0 > 0 ? pos_inf : A;
    }
    return r;
}

// x ⊗ a ≼ b ⇔ a(j) ⊗ x(i) ≤ b(i + j) for all i, j ⇔ x(k) ≤ sub(b(k + j), a(j)) for all
// j, so x(k) = inf over j of sub(b(k + j), a(j)); this map is non-decreasing, so it is
// the dater of the greatest x. The events j split into three sets:
//   j < a.lo:          a(j) = left(a) and b(k + j) decreases to left(b) as j → −∞;
//                      sub is non-decreasing in its first argument, so the inf is
//                      sub(left(b), left(a));
//   j ∈ [a.lo, J):     read directly;
//   j ≥ J:             J is past both tails' starts (a from Pa, b from Pb − k), where
//                      a(j + N) = a(j) ⊗ da and b(k + j + N) = b(k + j) ⊗ db with the
//                      common period N = νa·νb; each residue j ∈ [J, J + N) gives the
//                      sequence of inf_along().
// Every value is exact, for any k.
Dater frac(const Dater& b, const Dater& a, Val lo, Val hi) {
    if (!a.left || !b.left || !a.tail || !b.tail)
        throw std::logic_error("reference residuation: operands need their left values and tails");
    const Tail ta = *a.tail;
    const Tail tb = *b.tail;
    const Val Pa = a.hi + 1 - ta.nu;  // a(j + νa) = a(j) ⊗ τa for every j ≥ Pa
    const Val Pb = b.hi + 1 - tb.nu;
    const Val N = ta.nu * tb.nu;
    const Val da = times(tb.nu, ta.tau);
    const Val db = times(ta.nu, tb.tau);
    const Val far_left = *a.left == neg_inf ? pos_inf : sub(*b.left, *a.left);

    Dater r;
    r.lo = lo;
    r.hi = hi;
    // Left value: x(k) ≤ sub(b(k + sa), a(sa)) at the first event sa of a, which is −∞
    // once k + sa is below the first event sb of b (b's left value −∞). With a zero,
    // nothing constrains x: it is ⊤. With a left value of a above −∞, x ≤ far_left.
    if (*a.left == neg_inf) {
        const Val sa = first_event(a);  // a has a tail, so pos_inf means a is zero
        if (sa == pos_inf) {
            r.left = pos_inf;
        } else if (*b.left == neg_inf) {
            const Val sb = first_event(b);
            if (sb != pos_inf) r.lo = std::min(lo, sb - sa);
            r.left = neg_inf;
        }
    } else if (far_left == neg_inf) {
        r.left = neg_inf;
    }
    fill(r, [&](Val k) {
        Val x = far_left;
        const Val J = std::max({a.lo, Pa, Pb - k});
        for (Val j = a.lo; j < J; ++j) x = std::min(x, sub(b.at(k + j), a.at(j)));
        for (Val j = J; j < J + N; ++j) x = std::min(x, inf_along(b.at(k + j), db, a.at(j), da));
        return x;
    });
    return r;
}

// A series is causal when its dater is −∞ at every k < 0 and is −∞ or ≥ 0 elsewhere
// (the dater of causal monomials; conversely the corners of such a dater are causal
// monomials). The greatest such map below D keeps D(k) where k ≥ 0 and D(k) ≥ 0 and
// puts −∞ elsewhere; it is non-decreasing because D is.
Dater prcaus(const Dater& s) {
    auto cut = [](Val k, Val x) { return k >= 0 && x != neg_inf && x >= 0 ? x : neg_inf; };
    Dater r;
    if (s.left) {
        r.lo = std::min(s.lo, Val{0});
        r.left = neg_inf;
    } else {
        r.lo = s.lo;
        if (s.lo <= 0) r.left = neg_inf;
    }
    r.hi = s.hi;
    // D ≥ 0 eventually exactly when its limit is ≥ 0.
    if (s.sup) r.sup = *s.sup != neg_inf && *s.sup >= 0 ? *s.sup : neg_inf;
    fill(r, [&](Val k) { return cut(k, s.at(k)); });
    return r;
}

std::string to_string(Val x) {
    if (x == pos_inf) return "+inf";
    if (x == neg_inf) return "-inf";
    return std::to_string(x);
}

namespace {

std::string code(Val x) {
    if (x == pos_inf) return "pos_inf";
    if (x == neg_inf) return "neg_inf";
    return std::to_string(x);
}

std::string code(const std::vector<Mono>& list) {
    std::string s = "{";
    for (std::size_t i = 0; i < list.size(); ++i)
        s += (i ? ", {" : "{") + code(list[i].g) + ", " + code(list[i].d) + "}";
    return s + "}";
}

std::string known_range(const Dater& a) {
    return "[" + to_string(a.known_lo()) + ", " + to_string(a.known_hi()) + "]";
}

}  // namespace

std::string to_string(const Series& s) {
    return "{.p = " + code(s.p) + ", .q = " + code(s.q) + ", .r = {" + code(s.r.g) + ", " +
           code(s.r.d) + "}}";
}

std::string to_string(const Dater& a, Val lo, Val hi) {
    lo = std::max(lo, a.known_lo());
    hi = std::min(hi, a.known_hi());
    std::ostringstream out;
    out << "on [" << lo << ", " << hi << "]:";
    int corners = 0;
    for (Val k = lo; k <= hi; ++k) {
        const Val x = a.at(k);
        if (k != lo && x == a.at(k - 1)) continue;
        if (++corners > 80) {
            out << " ...";
            break;
        }
        out << ' ' << k << ':' << to_string(x);
    }
    return out.str();
}

std::string diff(const Dater& a, const Dater& b, Val lo, Val hi) {
    if (!a.known(lo) || !a.known(hi))
        return "first dater known on " + known_range(a) + ", compared on [" + std::to_string(lo) + ", " +
               std::to_string(hi) + "]";
    if (!b.known(lo) || !b.known(hi))
        return "second dater known on " + known_range(b) + ", compared on [" + std::to_string(lo) + ", " +
               std::to_string(hi) + "]";
    for (Val k = lo; k <= hi; ++k) {
        if (a.at(k) == b.at(k)) continue;
        // Both daters from a little before the difference, where they still agree.
        const Val from = std::max(lo, k - 24);
        const Val to = std::min(hi, k + 60);
        return "differ first at event " + std::to_string(k) + ": " + to_string(a.at(k)) + " vs " +
               to_string(b.at(k)) + "\n  first  " + to_string(a, from, to) + "\n  second " +
               to_string(b, from, to);
    }
    return "";
}

}  // namespace reference
