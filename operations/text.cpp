#include "operations/text.h"

#include <cstdio>
#include <utility>

#include <quorvane/errors.h>
#include "blocks/codec.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

namespace {

std::vector<gd> monomials(const poly& P) {
    std::vector<gd> out;
    for (std::uint32_t m = 0; m < P.size(); ++m) out.push_back(P[m]);
    if (out.empty()) out.push_back(gd::epsilon());
    return out;
}

// Scilab's spelling of an exponent.
void append_exponent(std::string& out, std::int32_t x) {
    if (x == plus_inf)
        out += "%inf";
    else if (x == minus_inf)
        out += "-%inf";
    else
        out += std::to_string(x);
}

// [g d;g d] for a polynomial's monomials, in the stored order.
void append_rows(std::string& out, const std::vector<gd>& P) {
    out += '[';
    for (std::size_t m = 0; m < P.size(); ++m) {
        if (m > 0) out += ';';
        append_exponent(out, P[m].g);
        out += ' ';
        append_exponent(out, P[m].d);
    }
    out += ']';
}

// series(p, q, r) of a canonical series, with the arguments that series() takes by
// default left out: r when it is e (series(p, q) is p ⊕ q), and then p when it is ε.
// Executed, it gives the same canonical series: its value is p ⊕ q ⊗ r*.
void append_series(std::string& out, const series& s) {
    const std::vector<gd> p = monomials(s.p()), q = monomials(s.q());
    const bool period = s.r() != gd::unit();
    const bool transient = period || p.size() != 1 || p[0] != gd::epsilon();
    out += "series(";
    if (transient) {
        append_rows(out, p);
        out += ',';
    }
    append_rows(out, q);
    if (period) {
        out += ",[";
        append_exponent(out, s.r().g);
        out += ' ';
        append_exponent(out, s.r().d);
        out += ']';
    }
    out += ')';
}

// False when a record has a negative period exponent: the engine refuses such a period
// wherever a block is decoded, and the texts, read without decoding, refuse it too.
bool periods_valid(const block::view& v) {
    for (const block::record r : v.records())
        if (r.nu() < 0 || r.tau() < 0) return false;
    return true;
}

std::string element_text(const block::record& r, notation::infinity style) {
    std::string out;
    const auto at = [](double (block::record::*g)(std::int32_t) const, double (block::record::*d)(std::int32_t) const,
                       const block::record& rec) {
        return [g, d, &rec](std::int64_t k) {
            const auto m = static_cast<std::int32_t>(k);
            return std::pair{(rec.*g)(m), (rec.*d)(m)};
        };
    };
    notation::append_series(out, r.np(), at(&block::record::p_g, &block::record::p_d, r), r.nq(),
                            at(&block::record::q_g, &block::record::q_d, r), r.nu(), r.tau(), style);
    return out;
}

// The block of a, written into made when a is an engine value; a block that is no
// well-formed value fails with "Bad Type: <reason>".
block::view bad_type_checked(const matrix_arg& a, const char* function, block::owned& made) {
    if (!a.is_block()) {
        made = codec::write(*a.value());
        return *block::view::open(made.bytes.get(), made.size);
    }
    block::check why;
    const auto v = block::view::open(a.bytes(), a.bytes() ? a.size() : -1, &why);
    if (!v) {
        char text[256];
        std::snprintf(text, sizeof text, msg::bad_type, why.reason ? why.reason : msg::no_block);
        throw failure(function, kind::type, text);
    }
    return *v;
}

}  // namespace

parts series_parts(const matrix_arg& a) {
    return run("seriesparts", msg::seriesparts_label, [&] {
        const operand A = open_operand(a, "seriesparts", 1, msg::seriesparts_label);
        if (A.rows() != 1 || A.cols() != 1) {
            char text[sizeof msg::seriesparts_not_scalar + 32];
            std::snprintf(text, sizeof text, msg::seriesparts_not_scalar, A.rows(), A.cols());
            throw failure("seriesparts", kind::shape, text);
        }
        const series s = A.view() ? codec::element(codec::record_at(*A.view(), 0)) : A.value()(0, 0);
        return parts{monomials(s.p()), monomials(s.q()), s.r()};
    });
}

texts strings(const matrix_arg& a, notation::infinity style) {
    return run("string", msg::string_label, [&] {
        block::owned made;
        const unsigned char* bytes = a.bytes();
        std::int64_t size = a.size();
        if (!a.is_block()) {
            made = codec::write(*a.value());
            bytes = made.bytes.get();
            size = made.size;
        }
        const operand A = open_operand(matrix_arg::block(bytes, bytes ? size : -1), "string", 1, msg::string_label);
        const block::view& v = *A.view();
        if (!periods_valid(v)) throw failure("string", kind::value, msg::string_bad_period);
        texts t{v.rows(), v.cols(), std::vector<std::string>(static_cast<std::size_t>(v.elements()))};
        // Records come in row-major order; the result is column-major.
        std::int64_t k = 0;
        for (const block::record r : v.records()) {
            const std::int64_t i = k / t.cols, j = k % t.cols;
            t.at[static_cast<std::size_t>(j * t.rows + i)] = element_text(r, style);
            ++k;
        }
        return t;
    });
}

std::string expression(const matrix_arg& a) {
    return run("qvne2exp", msg::qvne2exp_label, [&] {
        const operand A = open_operand(a, "qvne2exp", 1, msg::qvne2exp_label);
        const smatrix& m = A.value();
        const bool bracket = m.rows() != 1 || m.cols() != 1;
        std::string out = bracket ? "[" : "";
        for (std::int32_t i = 0; i < m.rows(); ++i)
            for (std::int32_t j = 0; j < m.cols(); ++j) {
                if (j > 0)
                    out += ',';
                else if (i > 0)
                    out += ';';
                append_series(out, m(i, j));
            }
        if (bracket) out += ']';
        return out;
    });
}

std::string display(const matrix_arg& a, notation::infinity style, text_form form) {
    return run("display", msg::display_label, [&] {
        block::owned made;
        const block::view v = bad_type_checked(a, "display", made);
        if (!periods_valid(v)) {
            char text[256];
            std::snprintf(text, sizeof text, msg::bad_type, taille_incorrecte(size_code::negative_period).what());
            throw failure("display", kind::value, text);
        }
        std::string out;
        const std::int64_t cols = v.cols();
        const auto records = v.records();
        for (auto it = records.begin(); it != records.end(); ++it) {
            // i < rows and j < cols, both int32, so i + 1 and j + 1 fit.
            const std::int64_t i = it.element() / cols, j = it.element() % cols;
            out += '[' + std::to_string(i + 1) + ',' + std::to_string(j + 1) + "] ";
            if (form == text_form::compact)
                notation::append_compact(out, codec::element(*it), style);
            else
                out += element_text(*it, style);
            out += "\r\n";
        }
        return out;
    });
}

shape size(const matrix_arg& a) {
    return run("size", msg::size_label, [&] {
        if (!a.is_block()) return shape{a.value()->rows(), a.value()->cols()};
        block::owned made;
        const block::view v = bad_type_checked(a, "size", made);
        return shape{v.rows(), v.cols()};
    });
}

}  // namespace quorvane::ops
