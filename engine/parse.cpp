#include <quorvane/parse.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>

namespace quorvane {

namespace {

constexpr std::int64_t max_finite = plus_inf - 1;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

class parser {
public:
    explicit parser(std::string_view text) : text_(text) {}

    // The parts, their monomials gathered: plain ones into one polynomial, periodic ones
    // by their period.
    struct parts {
        std::vector<gd> plain;
        std::vector<std::pair<gd, std::vector<gd>>> periodic;  // (r, q), in order of first appearance
    };

    parts series_text() {
        parts out;
        do part(out);
        while (take("+"));
        skip();
        if (at_ != text_.size()) fail("'+' or the end");
        return out;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;

    // "expected <what> at position <n>, found "<the next bytes>"": a few bytes of what
    // follows, any byte outside printable ASCII written \xHH, so that every host can show
    // the message whatever the text's encoding.
    [[noreturn]] void fail(const char* what) const {
        std::string found;
        if (at_ == text_.size()) {
            found = "the end";
        } else {
            found = "\"";
            for (const char c : text_.substr(at_, 12)) {
                const auto b = static_cast<unsigned char>(c);
                if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
                    found += c;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", b);
                    found += hex;
                }
            }
            found += at_ + 12 < text_.size() ? "...\"" : "\"";
        }
        throw taille_incorrecte(size_code::notation, std::string("expected ") + what + " at position " +
                                                         std::to_string(at_) + ", found " + found);
    }

    void skip() {
        while (at_ < text_.size() && blank(text_[at_])) ++at_;
    }
    bool here(std::string_view word) const { return text_.substr(at_, word.size()) == word; }
    bool take(std::string_view word) {
        skip();
        if (!here(word)) return false;
        at_ += word.size();
        return true;
    }
    void expect(std::string_view word, const char* what) {
        if (!take(word)) fail(what);
    }

    // One degree sign, in Latin-1 or UTF-8.
    bool degree() {
        for (const std::string_view d : {std::string_view("\xC2\xB0"), std::string_view("\xB0")})
            if (here(d)) {
                at_ += d.size();
                return true;
            }
        return false;
    }

    std::int32_t exponent() {
        skip();
        int sign = 0;
        if (here("+")) sign = 1;
        else if (here("-")) sign = -1;
        if (sign) ++at_;
        if (sign) {  // an infinity has its sign, and nothing between it and the sign
            if (here("oo")) {
                at_ += 2;
                return sign > 0 ? plus_inf : minus_inf;
            }
            const std::size_t back = at_;
            if (degree() && degree()) return sign > 0 ? plus_inf : minus_inf;
            at_ = back;
        }
        const std::size_t start = at_;
        std::int64_t v = 0;
        for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_)
            if (v <= max_finite) v = v * 10 + (text_[at_] - '0');  // stops growing once too large
        if (at_ == start) fail("an exponent (digits, +oo or -oo)");
        if (v > max_finite) {
            at_ = start - (sign ? 1 : 0);
            fail("an exponent from -2147483646 to 2147483646 (or +oo, -oo)");
        }
        return static_cast<std::int32_t>(sign < 0 ? -v : v);
    }

    // The compact form drops a zero γ exponent: "d^3" is γ^0 δ^3, "e" γ^0 δ^0.
    gd monomial() {
        if (take("eps")) return gd::epsilon();
        if (take("Top")) return gd::top();
        if (take("g^")) {
            const std::int32_t g = exponent();
            expect("d^", "'d^'");
            return gd(g, exponent());
        }
        if (take("d^")) return gd(0, exponent());
        if (take("e")) return gd::unit();
        fail("a monomial (g^..d^.., d^.., e, eps or Top)");
    }

    void part(parts& out) {
        if (!take("(")) {
            out.plain.push_back(monomial());
            return;
        }
        std::vector<gd> q{monomial()};
        while (take("+")) q.push_back(monomial());
        expect(")", "')'");
        // The period: "[r]*" in the full form, "(r)*" in the compact one.
        const bool full = take("[");
        if (!full && !take("(")) {
            out.plain.insert(out.plain.end(), q.begin(), q.end());
            return;
        }
        const gd r = monomial();
        if (full) expect("]", "']'");
        else expect(")", "')'");
        expect("*", "'*' after the period");
        const auto [same, added] = period_index_.try_emplace({r.g, r.d}, out.periodic.size());
        if (added) out.periodic.emplace_back(r, std::move(q));
        else out.periodic[same->second].second.insert(out.periodic[same->second].second.end(), q.begin(), q.end());
    }

    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> period_index_;  // r → its entry in periodic
};

poly raw_poly(const std::vector<gd>& ms) {
    poly p;
    if (!ms.empty()) p.init(static_cast<std::uint32_t>(ms.size()), ms.data(), poly::raw);
    return p;
}

}  // namespace

series parse_series(std::string_view text) {
    parser::parts parts = parser(text).series_text();
    // A polynomial part is p ⊕ ε r*; the parts of one period share a q, (q₁ ⊕ q₂) r*.
    // Parts of distinct periods are added pairwise, as a balanced tree of sums.
    std::vector<series> sums;
    const poly p = raw_poly(parts.plain);
    if (parts.periodic.empty()) {
        series s;
        s.init(p, poly(), gd::unit());
        return s;
    }
    for (std::size_t k = 0; k < parts.periodic.size(); ++k) {
        series s;
        s.init(k == 0 ? p : poly(), raw_poly(parts.periodic[k].second), parts.periodic[k].first);
        sums.push_back(std::move(s));
    }
    while (sums.size() > 1) {
        std::vector<series> next;
        for (std::size_t k = 0; k + 1 < sums.size(); k += 2) next.push_back(oplus(sums[k], sums[k + 1]));
        if (sums.size() % 2) next.push_back(std::move(sums.back()));
        sums = std::move(next);
    }
    return std::move(sums.front());
}

}  // namespace quorvane
