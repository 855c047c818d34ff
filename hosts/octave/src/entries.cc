// Every function reads as: arguments to operation arguments, one operation, the result
// as outs. Failures of the operations become errors with the identifier
// quorvane:<function>:<kind> and the operation's own text, never reworded.
#include "entries.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "engine/internal/notation.h"
#include "operations/algebra.h"
#include "operations/compare.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/messages.h"
#include "operations/schedule.h"
#include "operations/structure.h"
#include "operations/teg.h"
#include "operations/text.h"
#include "operations/values.h"
#include <quorvane/errors.h>
#include <quorvane/interrupt.h>
#include <quorvane/smatrix.h>

namespace quorvane::octave_host {

namespace {

namespace msg = ::quorvane::messages;

// The texts that only this toolbox has.
constexpr char not_a_value[] = "toblock : argument 1 is not a qvne value";
constexpr char not_a_uint8_vector[] = "fromblock : a uint8 vector is expected";
constexpr char bad_subscript[] = "ext : only a(i, j) and a(k) index a matrix of series";
constexpr char bad_assignment[] = "insgdgd : only x(i, j) = v and x(k) = v assign into a matrix of series";
constexpr char not_numbers[] = "%s : argument %d must be a real matrix";
constexpr char not_text[] = "%s : argument %d must be a file name";

// ---- Failures.

[[noreturn]] void usage(std::string_view name) {
    throw error{"Octave:invalid-fun-call", "Invalid call to " + std::string(name)};
}

[[noreturn]] void raise(const ops::failure& f) {
    // The engine's interruption (code 0) is named as such rather than by its kind.
    const bool interrupted = f.code() == 0 && f.kind() == ops::kind::limit;
    throw error{"quorvane:" + f.function() + ":" + (interrupted ? "interrupted" : ops::kind_name(f.kind())),
                f.text()};
}

template <class... Args>
[[noreturn]] void refuse(const char* function, ops::kind k, const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    throw ops::failure(function, k, text);
}

// A Ctrl-C while the engine computes: for the span of the call SIGINT asks the engine to
// stop (it throws at its next check, in whichever thread), and the call ends with the
// error "<label> : interrupted". The host's own handler is back in place when it ends.
extern "C" void on_sigint(int) { ::quorvane::request_interrupt(); }

class sigint_scope {
public:
    // Not armed (two system calls fewer) for work too short to want stopping.
    explicit sigint_scope(bool armed = true) {
        if (!armed) return;
        ::quorvane::clear_interrupt();
        struct sigaction sa {};
        sa.sa_handler = on_sigint;
        sigemptyset(&sa.sa_mask);
        installed_ = sigaction(SIGINT, &sa, &old_) == 0;
    }
    ~sigint_scope() {
        if (installed_) sigaction(SIGINT, &old_, nullptr);
    }
    sigint_scope(const sigint_scope&) = delete;
    sigint_scope& operator=(const sigint_scope&) = delete;

private:
    struct sigaction old_ {};
    bool installed_ = false;
};

// ---- Arguments.

ops::matrix_arg block_of(const arg& a) {
    if (a.k != arg::kind::value || !a.bytes) return ops::matrix_arg::block(nullptr, -1);
    return ops::matrix_arg::block(a.bytes, a.size);
}

// a as numbers: itself, or for a uint8 matrix its bytes as doubles in tmp (converted only
// where numbers are asked for, so that a large block costs no copy as doubles).
const arg& numeric(const arg& a, arg& tmp) {
    if (a.k != arg::kind::bytes) return a;
    tmp.k = arg::kind::numbers;
    tmp.rows = a.rows;
    tmp.cols = a.cols;
    tmp.own.assign(a.bytes, a.bytes + std::max<std::int64_t>(a.size, 0));
    tmp.data = tmp.own.data();
    return tmp;
}

std::optional<ops::numbers> numbers_of(const arg& given) {
    arg tmp;
    const arg& a = numeric(given, tmp);
    if (a.k != arg::kind::numbers) return std::nullopt;
    ops::numbers n{a.rows, a.cols, {}};
    n.at.assign(a.data, a.data + a.count());
    return n;
}

// A numeric argument at pos (1-based, as messages count) of function.
ops::numbers numbers_at(const std::vector<arg>& args, std::size_t pos, const char* function, const char* label) {
    auto n = numbers_of(args[pos - 1]);
    if (!n) refuse(function, ops::kind::type, not_numbers, label, static_cast<int>(pos));
    return std::move(*n);
}

// A dimension as Scilab's integer conversion reads it (toward zero), kept within the
// range where the operations refuse it by value rather than overflow.
std::int64_t dimension_of(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(x), -4.0e18, 4.0e18));
}

// The shape in the header of a value whose structure holds; empty otherwise.
std::optional<std::pair<std::int32_t, std::int32_t>> shape_of(const arg& a) {
    const ops::matrix_arg m = block_of(a);
    if (!m.bytes()) return std::nullopt;
    const auto v = block::view::open_structure(m.bytes(), m.size());
    if (!v) return std::nullopt;
    return std::pair{v->rows(), v->cols()};
}

std::pair<std::int32_t, std::int32_t> shape_or_empty(const arg& a) {
    if (a.k == arg::kind::value) return shape_of(a).value_or(std::pair{0, 0});
    return {a.rows, a.cols};
}

bool is_empty_numbers(const arg& a) { return a.k == arg::kind::numbers && a.count() == 0; }

// ---- Indices.

// The 1-based positions that an index names along an extent of n, in the shape Octave
// gives them: ':' all of 1..n as a column (colon set), a mask its true positions (a row
// for a row mask, else a column), numbers as they are. A position that names no cell (a
// fraction, zero, a negative or huge number, an index of another type) becomes 0, which
// the operation refuses with its own text.
ops::index_arg positions(const arg& given, std::int64_t n, bool* colon = nullptr) {
    if (colon) *colon = false;
    arg tmp;
    const arg& v = numeric(given, tmp);
    if (v.k == arg::kind::colon || (v.k == arg::kind::text && v.text == ":")) {
        if (colon) *colon = true;
        const auto count = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
        ops::index_arg l{count, 1, std::vector<std::int32_t>(static_cast<std::size_t>(count))};
        for (std::int32_t k = 0; k < count; ++k) l.at[static_cast<std::size_t>(k)] = k + 1;
        return l;
    }
    if (v.k == arg::kind::numbers && v.logical) {
        std::vector<std::int32_t> at;
        for (std::int64_t k = 0; k < v.count() && k < INT32_MAX; ++k)
            if (v.data[k] != 0) at.push_back(static_cast<std::int32_t>(k + 1));
        const auto count = static_cast<std::int32_t>(at.size());
        return v.rows == 1 ? ops::index_arg{1, count, std::move(at)} : ops::index_arg{count, 1, std::move(at)};
    }
    if (v.k == arg::kind::numbers) {
        ops::index_arg l{v.rows, v.cols, std::vector<std::int32_t>(static_cast<std::size_t>(v.count()))};
        for (std::int64_t k = 0; k < v.count(); ++k) {
            const double x = v.data[k];
            l.at[static_cast<std::size_t>(k)] =
                (x >= 1 && x <= INT32_MAX && std::trunc(x) == x) ? static_cast<std::int32_t>(x) : 0;
        }
        return l;
    }
    return {1, 1, {0}};
}

// Indices beyond the second are accepted only as 1 (Octave's A(i, j, 1)); anything else
// makes the call name a cell that no matrix has.
bool trailing_ones(const std::vector<arg>& subs, std::size_t first) {
    for (std::size_t k = first; k < subs.size(); ++k) {
        const ops::index_arg l = positions(subs[k], 1);
        if (l.size() != 1 || l[0] != 1) return false;
    }
    return true;
}

// A whole positive integer index, as an index names one cell; 0 otherwise.
std::int64_t single(const arg& given) {
    arg tmp;
    const arg& v = numeric(given, tmp);
    if (v.k != arg::kind::numbers || v.logical || v.count() != 1) return 0;
    const double x = v.data[0];
    return (x >= 1 && x <= INT32_MAX && std::trunc(x) == x) ? static_cast<std::int64_t>(x) : 0;
}

// ---- Results.

out value_out(std::shared_ptr<const ops::arrangement> a) {
    out o;
    o.k = out::kind::value;
    o.size = a->measure();
    o.write = [a, size = o.size](unsigned char* to) { a->write_into(to, size); };
    return o;
}
out value_out(ops::arrangement&& a) { return value_out(std::make_shared<const ops::arrangement>(std::move(a))); }

out value_out(std::shared_ptr<const smatrix> m) {
    out o;
    o.k = out::kind::value;
    o.size = codec::measure(*m);
    o.write = [m, size = o.size](unsigned char* to) { codec::write_into(to, size, *m); };
    return o;
}
out value_out(smatrix&& m) { return value_out(std::make_shared<const smatrix>(std::move(m))); }

// Bytes copied as they are.
out bytes_out(const unsigned char* bytes, std::int64_t size, bool as_object) {
    // A field of a loaded object may be larger than any block: refused, never truncated.
    if (size < 0 || size > INT32_MAX) throw std::length_error(msg::result_too_large);
    out o;
    o.k = as_object ? out::kind::value : out::kind::bytes;
    o.size = static_cast<std::int32_t>(size);
    o.write = [bytes, size](unsigned char* to) {
        if (size > 0) std::memcpy(to, bytes, static_cast<std::size_t>(size));
    };
    return o;
}

out numbers_out(std::int32_t rows, std::int32_t cols, std::vector<double> values) {
    out o;
    o.k = out::kind::numbers;
    o.rows = rows;
    o.cols = cols;
    o.numbers = std::move(values);
    return o;
}
out numbers_out(const ops::numbers& n) { return numbers_out(n.rows, n.cols, n.at); }
// A row of doubles, or [] (0 x 0) when there is none.
out row_out(std::vector<double> values) {
    const auto n = static_cast<std::int32_t>(values.size());
    return numbers_out(n > 0 ? 1 : 0, n, std::move(values));
}
// n x 2 [num den] rows, or [] when there is none.
out fractions_out(const std::vector<std::array<double, 2>>& rows) {
    const auto n = static_cast<std::int32_t>(rows.size());
    std::vector<double> v(2 * rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) v[k] = rows[k][0], v[rows.size() + k] = rows[k][1];
    return numbers_out(n, n > 0 ? 2 : 0, std::move(v));
}
out text_out(std::string t) {
    out o;
    o.k = out::kind::text;
    o.text = std::move(t);
    return o;
}
out texts_out(std::int32_t rows, std::int32_t cols, std::vector<std::string> t) {
    out o;
    o.k = out::kind::texts;
    o.rows = rows;
    o.cols = cols;
    o.texts = std::move(t);
    return o;
}

// Scilab's degree signs (0xB0) as UTF-8, the encoding of Octave's strings and console.
std::string utf8(const std::string& latin) {
    std::string s;
    s.reserve(latin.size() + 8);
    for (const char c : latin) {
        if (static_cast<unsigned char>(c) == 0xB0) {
            s += "\xC2\xB0";
        } else {
            s += c;
        }
    }
    return s;
}

// ---- The functions. Each takes the arguments and nargout, and gives the result.

using args_t = std::vector<arg>;

void count(std::string_view name, const args_t& a, std::size_t lo, std::size_t hi) {
    if (a.size() < lo || a.size() > hi) usage(name);
}

result one(out o) {
    result r;
    r.outs.push_back(std::move(o));
    return r;
}

result f_series(const args_t& a, int) {
    count("series", a, 1, 3);
    return ops::run("series", msg::series_label, [&] {
        // Read from the last, as the operation checks them: r one row [g d], q and p two columns.
        const auto read = [&](std::size_t k) {
            std::optional<ops::numbers> m = numbers_of(a[k]);
            if (!m || m->cols != 2 || (k == 2 && m->rows != 1))
                throw ops::failure("series", ops::kind::shape, msg::series_shape);
            return std::move(*m);
        };
        std::optional<ops::numbers> q, r;
        if (a.size() == 3) r = read(2);
        if (a.size() >= 2) q = read(1);
        const auto p = numbers_of(a[0]);
        if (!p) throw ops::failure("series", ops::kind::shape, msg::series_shape);
        return one(value_out(ops::make_series(*p, q ? &*q : nullptr, r ? &*r : nullptr)));
    });
}

// smatrix(m, n) and eyegd(n) or eyegd(m, n): scalars.
result shaped(const args_t& a, bool identity) {
    const char* function = identity ? "eyegd" : "smatrix";
    count(function, a, identity ? 1 : 2, 2);
    return ops::run(function, identity ? msg::eyegd_label : msg::smatrix_label, [&] {
        std::int64_t dims[2] = {0, 0};
        for (std::size_t k = 0; k < a.size(); ++k) {
            arg tmp;
            const arg& d = numeric(a[k], tmp);
            if (d.k != arg::kind::numbers || d.count() != 1)
                throw ops::failure(function, ops::kind::shape,
                                   identity ? msg::eyegd_not_scalar : msg::smatrix_not_scalar);
            dims[k] = dimension_of(d.data[0]);
        }
        if (a.size() == 1) dims[1] = dims[0];
        return one(value_out(identity ? ops::eye(dims[0], dims[1]) : ops::zeros(dims[0], dims[1])));
    });
}

result f_smatrix(const args_t& a, int) { return shaped(a, false); }
result f_eyegd(const args_t& a, int) { return shaped(a, true); }

result f_star(const args_t& a, int) {
    count("stargd", a, 1, 1);
    const sigint_scope scope;
    return one(value_out(ops::star(block_of(a[0]))));
}

result f_prcaus(const args_t& a, int) {
    count("prcaus", a, 1, 1);
    const sigint_scope scope;
    return one(value_out(ops::prcaus(block_of(a[0]))));
}

result f_seriesparts(const args_t& a, int nargout) {
    count("seriesparts", a, 1, 1);
    const ops::parts s = ops::series_parts(block_of(a[0]));
    const auto rows_of = [](const std::vector<gd>& P) {
        const auto n = static_cast<std::int32_t>(P.size());
        std::vector<double> v(2 * P.size());
        for (std::size_t k = 0; k < P.size(); ++k) {
            v[k] = block::exponent_to_double(P[k].g);
            v[P.size() + k] = block::exponent_to_double(P[k].d);
        }
        return numbers_out(n, 2, std::move(v));
    };
    result r;
    r.outs.push_back(rows_of(s.p));
    if (nargout > 1) r.outs.push_back(rows_of(s.q));
    if (nargout > 2) r.outs.push_back(rows_of({s.r}));
    return r;
}

result f_toblock(const args_t& a, int) {
    count("toblock", a, 1, 1);
    const ops::matrix_arg m = block_of(a[0]);
    if (!m.bytes()) throw ops::failure("toblock", ops::kind::type, not_a_value);
    return one(bytes_out(m.bytes(), m.size(), false));
}

result f_fromblock(const args_t& a, int) {
    count("fromblock", a, 1, 1);
    const arg& b = a[0];
    if (b.k != arg::kind::bytes || (b.rows != 1 && b.cols != 1 && b.count() != 0))
        throw ops::failure("fromblock", ops::kind::type, not_a_uint8_vector);
    block::check why;
    if (!block::view::open(b.bytes, b.size, &why))
        refuse("fromblock", ops::kind::type, msg::invalid_argument, "fromblock", 1,
               why.reason ? why.reason : msg::no_block);
    return one(bytes_out(b.bytes, b.size, true));
}

// Operands this small take microseconds: Ctrl-C need not stop them.
bool small(const arg& a, const arg& b) { return a.size + b.size < 4096; }

template <smatrix (*op)(const ops::matrix_arg&, const ops::matrix_arg&)>
result binary(const args_t& a, int) {
    if (a.size() != 2) usage("binary");
    const sigint_scope scope(!small(a[0], a[1]));
    return one(value_out(op(block_of(a[0]), block_of(a[1]))));
}

template <ops::relation rel>
result compare(const args_t& a, int) {
    if (a.size() != 2) usage("compare");
    const sigint_scope scope(!small(a[0], a[1]));
    const ops::truth_table t = ops::compare(block_of(a[0]), block_of(a[1]), rel);
    out o;
    o.k = out::kind::logical;
    o.rows = t.rows;
    o.cols = t.cols;
    o.truths.assign(t.holds.begin(), t.holds.end());
    return one(std::move(o));
}

result f_power(const args_t& a, int) {
    if (a.size() != 2) usage("mpower");
    return ops::run("power", msg::power_label, [&] {
        const ops::operand A = ops::open_operand(block_of(a[0]), "power", 1, msg::power_label);
        arg tmp;
        const arg& k = numeric(a[1], tmp);
        if (k.k == arg::kind::numbers && k.count() != 1)
            throw ops::failure("power", ops::kind::shape, msg::power_not_scalar);
        const double x = k.k == arg::kind::numbers ? k.data[0] : std::nan("");
        // NaN fails the first test; a fraction, an infinity or a negative number the second.
        if (!(x >= 0) || std::trunc(x) != x || std::isinf(x))
            throw ops::failure("power", ops::kind::value, msg::power_bad_exponent);
        if (x >= 18446744073709551616.0) throw ops::failure("power", ops::kind::value, msg::power_too_large);
        if (A.rows() != A.cols()) throw ops::failure("power", ops::kind::shape, msg::power_not_square);
        const sigint_scope scope;
        return one(value_out(::quorvane::power(A.value(), static_cast<std::uint64_t>(x))));
    });
}

result f_transpose(const args_t& a, int) {
    if (a.size() != 1) usage("transpose");
    return one(value_out(ops::transpose(block_of(a[0]))));
}

// [a, b, ...] (side by side) or [a; b; ...]: empty numeric operands are left out, as []
// is in Scilab; the rest are joined from the left.
result concat(const args_t& a, bool side) {
    return ops::run("concat", side ? msg::concac_label : msg::concal_label, [&]() -> result {
        std::vector<std::size_t> kept;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!is_empty_numbers(a[k])) kept.push_back(k);
        if (kept.empty()) {
            if (a.empty()) usage(side ? "horzcat" : "vertcat");
            return one(numbers_out(0, 0, {}));
        }
        if (kept.size() == 1) {
            const arg& x = a[kept[0]];
            // A lone operand that is no value is refused as the join of it with itself is.
            if (x.k != arg::kind::value || !x.bytes) return one(value_out(ops::concat(block_of(x), block_of(x), side)));
            return one(bytes_out(x.bytes, x.size, true));
        }
        std::optional<smatrix> joined;
        for (std::size_t k = 1; k < kept.size(); ++k) {
            const ops::matrix_arg left = joined ? ops::matrix_arg(*joined) : block_of(a[kept[0]]);
            ops::arrangement r = ops::concat(left, block_of(a[kept[k]]), side);
            if (k + 1 == kept.size()) {
                // The last arrangement may borrow the joined matrix: both go with the result.
                auto held = std::make_shared<std::pair<std::optional<smatrix>, std::optional<ops::arrangement>>>();
                held->first = std::move(joined);
                if (held->first) r = ops::concat(ops::matrix_arg(*held->first), block_of(a[kept[k]]), side);
                held->second.emplace(std::move(r));
                out o;
                o.k = out::kind::value;
                o.size = held->second->measure();
                o.write = [held, size = o.size](unsigned char* to) { held->second->write_into(to, size); };
                return one(std::move(o));
            }
            joined = ops::materialize(r);
        }
        return one(numbers_out(0, 0, {}));
    });
}
result f_horzcat(const args_t& a, int) { return concat(a, true); }
result f_vertcat(const args_t& a, int) { return concat(a, false); }

// Element k (row-major) of a block as a 1 x 1 block, when the header, the count table
// and that element's record lie inside the bytes: only the counts before k are read, so
// a(1, 1) of a large value costs no pass over all of it. Empty when any of it fails,
// and the caller then takes the operation's full reading, which says what is wrong.
std::optional<std::vector<unsigned char>> one_element(const unsigned char* bytes, std::int64_t length, std::int64_t k) {
    using namespace ::quorvane::block;
    if (!bytes || length < header_bytes || length > INT32_MAX || load_i32(bytes) != tag) return std::nullopt;
    const std::int32_t rows = load_i32(bytes + 4), cols = load_i32(bytes + 8);
    if (rows < 0 || cols < 0) return std::nullopt;
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    if (k < 0 || k >= n || n > (length - header_bytes) / count_bytes) return std::nullopt;
    const std::int64_t room = (length - values_offset(n)) / value_bytes;
    // The doubles of the records before k, in one pass over their counts with no branch:
    // a negative count shows in the sign bits gathered, and the unsigned sum cannot wrap
    // (k < 2^28 pairs of counts below 2^32 add up below 2^61).
    std::uint64_t counts = 0;
    std::uint32_t signs = 0;
    const unsigned char* table = bytes + np_offset(0);
    for (std::int64_t e = 0; e < k; ++e) {
        std::uint32_t pq[2];
        std::memcpy(pq, table + count_bytes * e, sizeof pq);
        signs |= pq[0] | pq[1];
        counts += static_cast<std::uint64_t>(pq[0]) + pq[1];
    }
    if (signs >> 31) return std::nullopt;
    const std::int64_t before = 2 * static_cast<std::int64_t>(counts) + 2 * k;
    if (before > room) return std::nullopt;
    const std::int32_t np = load_i32(bytes + np_offset(k)), nq = load_i32(bytes + nq_offset(k));
    if (np < 0 || nq < 0 || record_doubles(np, nq) > room - before) return std::nullopt;
    const std::int64_t doubles = record_doubles(np, nq);
    std::vector<unsigned char> one(static_cast<std::size_t>(values_offset(1) + value_bytes * doubles));
    store_i32(one.data(), tag);
    store_i32(one.data() + 4, 1);
    store_i32(one.data() + 8, 1);
    store_i32(one.data() + np_offset(0), np);
    store_i32(one.data() + nq_offset(0), nq);
    std::memcpy(one.data() + values_offset(1), bytes + values_offset(n) + value_bytes * before,
                static_cast<std::size_t>(value_bytes * doubles));
    return one;
}

// a(I, J) and a(K), with Octave's shape for a(K): ':' gives a column; on a vector that is
// not 1 x 1 a vector K gives a vector of a's orientation; otherwise the shape of K.
out extract(const ops::matrix_arg& a, const std::vector<arg>& subs) {
    const std::size_t n = subs.size();
    if (n == 0) return bytes_out(a.bytes(), a.size(), true);
    // One cell named by whole numbers: its record alone, checked by the same operation.
    if (a.bytes() && (n == 1 || trailing_ones(subs, 2))) {
        const std::int64_t i = single(subs[0]), j = n >= 2 ? single(subs[1]) : 0;
        if (i > 0 && (n == 1 || j > 0) && a.size() >= block::header_bytes) {
            const std::int32_t rows = block::load_i32(a.bytes() + 4), cols = block::load_i32(a.bytes() + 8);
            std::int64_t k = -1;
            if (n >= 2 && i <= rows && j <= cols) k = (i - 1) * cols + (j - 1);
            if (n == 1 && rows > 0 && i <= static_cast<std::int64_t>(rows) * cols)
                k = ((i - 1) % rows) * cols + (i - 1) / rows;
            if (k >= 0)
                if (auto cell = one_element(a.bytes(), a.size(), k)) {
                    auto held = std::make_shared<std::vector<unsigned char>>(std::move(*cell));
                    // A record whose values hold and that is canonical as written is the
                    // result as it is; any other goes through the operation.
                    const unsigned char* b = held->data();
                    const block::record rec(block::load_i32(b + block::np_offset(0)),
                                            block::load_i32(b + block::nq_offset(0)), b + block::values_offset(1));
                    if (rec.check_values() && codec::as_written(rec)) {
                        out o = bytes_out(b, static_cast<std::int64_t>(held->size()), true);
                        o.write = [held](unsigned char* to) { std::memcpy(to, held->data(), held->size()); };
                        return o;
                    }
                    // Positions as the full reading has them: a(i, j) names argument 3, a(k) 2.
                    const ops::index_arg first{1, 1, {1}};
                    ops::arrangement r =
                        ops::extract(ops::matrix_arg::block(held->data(), static_cast<std::int64_t>(held->size())),
                                     first, n >= 2 ? &first : nullptr);
                    out o = value_out(std::move(r));
                    o.write = [held, w = std::move(o.write)](unsigned char* to) { w(to); };
                    return o;
                }
        }
    }
    // The extents only where an index needs them (':' or a vector on a vector): a(i, j)
    // reads the block's structure once, in the operation.
    const auto needs_shape = [](const arg& v) { return !(v.k == arg::kind::numbers && !v.logical && v.count() == 1); };
    bool any = false;
    for (const arg& s : subs) any = any || needs_shape(s);
    std::pair<std::int32_t, std::int32_t> shape{0, 0};
    if (any && a.bytes())
        if (const auto v = block::view::open_structure(a.bytes(), a.size())) shape = {v->rows(), v->cols()};
    const std::int64_t rows = shape.first, cols = shape.second;
    if (n >= 2) {
        ops::index_arg I = positions(subs[0], rows), J = positions(subs[1], cols);
        if (!trailing_ones(subs, 2)) I = {1, 1, {0}};
        return value_out(ops::extract(a, I, &J));
    }
    bool colon = false;
    ops::index_arg K = positions(subs[0], rows * cols, &colon);
    const bool vector = (rows == 1 || cols == 1) && rows * cols != 1;
    if (!colon && vector && (K.rows == 1 || K.cols == 1)) {
        const auto c = static_cast<std::int32_t>(K.size());
        K.rows = rows == 1 ? 1 : c;
        K.cols = rows == 1 ? c : 1;
    }
    return value_out(ops::extract(a, K, nullptr));
}

// subsref (a, s): each level of s in turn, every one a(...).
result f_subsref(const args_t& a, int) {
    if (a.size() != 2 || a[1].k != arg::kind::subscripts) usage("subsref");
    return ops::run("extract", msg::ext_label, [&] {
        const std::vector<level>& levels = a[1].levels;
        for (const level& l : levels)
            if (l.type != "()") throw ops::failure("extract", ops::kind::type, bad_subscript);
        if (levels.empty()) throw ops::failure("extract", ops::kind::type, bad_subscript);
        out o = extract(block_of(a[0]), levels[0].subs);
        for (std::size_t k = 1; k < levels.size(); ++k) {
            auto held = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(o.size));
            o.write(held->data());
            o = extract(ops::matrix_arg::block(held->data(), o.size), levels[k].subs);
            o.write = [held, w = std::move(o.write)](unsigned char* to) { w(to); };
        }
        return one(std::move(o));
    });
}

// subsasgn (x, s, v): x(I, J) = v and x(K) = v, and with v = [] the deletions; x numeric
// (undefined before) holds only what is inserted. ':' over an empty dimension of x takes
// v's extent, and x(:) = v covers v's cells when x has fewer. Argument positions in
// messages are those of the Scilab entries (I, J, v, x), so that the texts are the same.
result f_subsasgn(const args_t& a, int) {
    if (a.size() != 3 || a[1].k != arg::kind::subscripts) usage("subsasgn");
    const arg& x = a[0];
    const arg& v = a[2];
    const bool numeric_target = x.k != arg::kind::value;
    const bool deletion = !numeric_target && is_empty_numbers(v);
    const char* function = deletion ? "delete" : "insert";
    return ops::run(function, deletion ? msg::delete_label : (numeric_target ? msg::insgdi_label : msg::insgdgd_label),
                    [&] {
        const std::vector<level>& levels = a[1].levels;
        if (levels.size() != 1 || levels[0].type != "()") throw ops::failure("insert", ops::kind::type, bad_assignment);
        const std::vector<arg>& subs = levels[0].subs;
        if (subs.empty()) throw ops::failure("insert", ops::kind::type, bad_assignment);
        const ops::matrix_arg target = block_of(x), value = block_of(v);
        const auto [m, c] = shape_or_empty(x);
        const auto [vm, vc] = shape_or_empty(v);
        if (subs.size() >= 2) {
            ops::index_arg I = positions(subs[0], m == 0 ? vm : m), J = positions(subs[1], c == 0 ? vc : c);
            if (!trailing_ones(subs, 2)) I = {1, 1, {0}};
            if (deletion) return one(value_out(ops::remove(I, &J, target, 4, false)));
            return one(value_out(ops::insert(I, &J, value, 3, numeric_target ? nullptr : &target, 4, numeric_target)));
        }
        const std::int64_t cells = static_cast<std::int64_t>(m) * c;
        if (deletion) return one(value_out(ops::remove(positions(subs[0], cells), nullptr, target, 3, false)));
        const ops::index_arg K = positions(subs[0], std::max(cells, static_cast<std::int64_t>(vm) * vc));
        ops::arrangement r = ops::insert(K, nullptr, value, 2, numeric_target ? nullptr : &target, 3, numeric_target);
        // x(k) = v on an empty x makes a row in Octave, a column in Scilab.
        if (cells == 0 && r.cols() == 1 && r.rows() > 1) {
            const smatrix column = ops::materialize(r);
            return one(value_out(ops::transpose(column)));
        }
        return one(value_out(std::move(r)));
    });
}

// [rows cols] of a value; a damaged block is refused as Scilab's size report refuses it.
result f_size(const args_t& a, int) {
    if (a.size() != 1) usage("size");
    return ops::run("size", msg::size_label, [&] {
        const ops::matrix_arg b = block_of(a[0]);
        block::check why;
        const auto v = block::view::open_structure(b.bytes(), b.bytes() ? b.size() : -1, &why);
        if (!v) refuse("size", ops::kind::type, msg::bad_type, why.reason ? why.reason : msg::no_block);
        return one(numbers_out(1, 2, {static_cast<double>(v->rows()), static_cast<double>(v->cols())}));
    });
}

// The display: one line "[i,j] <series>" per element, row by row, as Scilab's display
// prints it, read from the block as stored; a block that other functions would refuse is
// refused with "Bad Type: <reason>".
result f_disp(const args_t& a, int) {
    if (a.size() != 1) usage("disp");
    return ops::run("display", msg::display_label, [&] {
        const ops::matrix_arg b = block_of(a[0]);
        block::check why;
        const auto v = block::view::open(b.bytes(), b.bytes() ? b.size() : -1, &why);
        const char* reason = v ? nullptr : (why.reason ? why.reason : msg::no_block);
        if (v)
            for (const block::record r : v->records())
                if (r.nu() < 0 || r.tau() < 0) reason = taille_incorrecte(size_code::negative_period).what();
        if (reason) refuse("display", ops::kind::type, msg::bad_type, reason);
        std::string text;
        const std::int64_t cols = v->cols();
        const auto records = v->records();
        for (auto it = records.begin(); it != records.end(); ++it) {
            const block::record& r = *it;
            std::string line = "[" + std::to_string(it.element() / cols + 1) + "," +
                               std::to_string(it.element() % cols + 1) + "] ";
            notation::append_series(
                line, r.np(),
                [&r](std::int64_t k) { return std::pair{r.p_g(static_cast<std::int32_t>(k)), r.p_d(static_cast<std::int32_t>(k))}; },
                r.nq(),
                [&r](std::int64_t k) { return std::pair{r.q_g(static_cast<std::int32_t>(k)), r.q_d(static_cast<std::int32_t>(k))}; },
                r.nu(), r.tau(), notation::infinity::degrees);
            text += utf8(line);
            text += '\n';
        }
        return one(text_out(std::move(text)));
    });
}

// Each element's display text, as a cell array of the value's shape.
result f_strings(const args_t& a, int) {
    if (a.size() != 1) usage("string");
    const ops::texts t = ops::strings(block_of(a[0]), notation::infinity::degrees);
    std::vector<std::string> at;
    at.reserve(t.at.size());
    for (const std::string& s : t.at) at.push_back(utf8(s));
    return one(texts_out(t.rows, t.cols, std::move(at)));
}

// ---- Timed event graphs.

// The model of teg(file) or teg(n, places, inputs, outputs), as function reads it.
ops::model model_of(const args_t& a, const char* function, const char* label, const char* usage_text) {
    if (a.size() == 1) {
        if (a[0].k != arg::kind::text) refuse(function, ops::kind::type, not_text, label, 1);
        return ops::teg_from_file(a[0].text);
    }
    if (a.size() == 4) {
        ops::numbers in[4];
        for (std::size_t k = 0; k < 4; ++k) in[k] = numbers_at(a, k + 1, function, label);
        return ops::teg_from_tables(in[0], in[1], in[2], in[3]);
    }
    throw ops::failure(function, ops::kind::type, usage_text);
}

// [A, B, C, names, x0, y0] = teg(...): names, the internal transitions' names in A's
// order, a column cell; x0 (n x 1) and y0 (p x 1), the dated initial tokens; a circuit
// without tokens is a warning quorvane:teg:deadlock.
result f_teg(const args_t& a, int nargout) {
    return ops::run("teg", msg::teg_label, [&] {
        const ops::model m = model_of(a, "teg", msg::teg_label, msg::teg_usage);
        result r;
        r.outs.push_back(value_out(smatrix(m.a)));
        if (nargout > 1) r.outs.push_back(value_out(smatrix(m.b)));
        if (nargout > 2) r.outs.push_back(value_out(smatrix(m.c)));
        if (nargout > 3) {
            const auto n = static_cast<std::int32_t>(m.names.size());
            r.outs.push_back(texts_out(n, n > 0 ? 1 : 0, m.names));
        }
        if (nargout > 4) r.outs.push_back(value_out(smatrix(m.x0)));
        if (nargout > 5) r.outs.push_back(value_out(smatrix(m.y0)));
        if (!m.deadlock.empty()) r.warnings.emplace_back("quorvane:teg:deadlock", "teg : " + m.deadlock);
        return r;
    });
}

// [circuit, names, message] = deadlock(...): rows of A (1-based) as a row, their names as a
// row cell, and teg's warning text; [], {} and "" without a circuit.
result f_deadlock(const args_t& a, int) {
    return ops::run("deadlock", msg::deadlock_label, [&] {
        const ops::model m = model_of(a, "deadlock", msg::deadlock_label, msg::deadlock_usage);
        const std::optional<ops::deadlock_circuit> d = ops::deadlock(m.graph);
        std::vector<double> rows;
        std::vector<std::string> names;
        if (d) {
            for (const std::int32_t k : d->rows) rows.push_back(k + 1.0);
            names = d->names;
        }
        const auto n = static_cast<std::int32_t>(names.size());
        result r;
        r.outs.push_back(row_out(std::move(rows)));
        r.outs.push_back(texts_out(n > 0 ? 1 : 0, n, std::move(names)));
        r.outs.push_back(text_out(d ? d->message : std::string()));
        return r;
    });
}

// [lambda, circuit, frac] = cycletime(A): frac exact, refused beyond 2^53, when asked for.
result f_cycletime(const args_t& a, int nargout) {
    count("cycletime", a, 1, 1);
    const sigint_scope scope;
    const ops::cycle ct = ops::cycletime(block_of(a[0]));
    result r;
    r.outs.push_back(numbers_out(1, 1, {ct.lambda.value()}));
    r.outs.push_back(row_out(std::vector<double>(ct.circuit.begin(), ct.circuit.end())));
    if (nargout > 2) r.outs.push_back(numbers_out(ops::cycle_fraction(ct.lambda, true)));
    return r;
}

// [chi, v, chifrac, vfrac] = howard(A): columns, and their [num den] rows when asked for.
result f_howard(const args_t& a, int nargout) {
    count("howard", a, 1, 1);
    const sigint_scope scope;
    const schedule s = ops::howard(block_of(a[0]));
    std::vector<double> chi, bias;
    for (const ratio& x : s.chi) chi.push_back(x.value());
    for (const ratio& x : s.bias) bias.push_back(x.value());
    result r;
    const auto column = [](std::vector<double> v) {
        const auto n = static_cast<std::int32_t>(v.size());
        return numbers_out(n, n > 0 ? 1 : 0, std::move(v));
    };
    r.outs.push_back(column(std::move(chi)));
    r.outs.push_back(column(std::move(bias)));
    if (nargout > 2) r.outs.push_back(fractions_out(ops::exact_rows(s.chi, "howard", msg::howard_chi_not_exact)));
    if (nargout > 3) r.outs.push_back(fractions_out(ops::exact_rows(s.bias, "howard", msg::howard_bias_not_exact)));
    return r;
}

// [arcs, adj] = critical(A): rows [from to] (1-based rows of A), and the n x n logical
// matrix true at (i, j) for a critical arc j -> i, as A holds it.
result f_critical(const args_t& a, int nargout) {
    count("critical", a, 1, 1);
    const sigint_scope scope;
    const ops::critical_graph c = ops::critical(block_of(a[0]));
    const auto m = static_cast<std::int32_t>(c.arcs.size());
    std::vector<double> rows(2 * c.arcs.size());
    for (std::size_t k = 0; k < c.arcs.size(); ++k)
        rows[k] = c.arcs[k].from + 1.0, rows[c.arcs.size() + k] = c.arcs[k].to + 1.0;
    result r;
    r.outs.push_back(numbers_out(m, m > 0 ? 2 : 0, std::move(rows)));
    if (nargout > 1) {
        out o;
        o.k = out::kind::logical;
        o.rows = o.cols = c.nodes;
        o.truths.assign(static_cast<std::size_t>(c.nodes) * static_cast<std::size_t>(c.nodes), 0);
        for (const graph_arc& x : c.arcs)
            o.truths[static_cast<std::size_t>(x.from) * static_cast<std::size_t>(c.nodes) + static_cast<std::size_t>(x.to)] = 1;
        r.outs.push_back(std::move(o));
    }
    return r;
}

// dater(s, k) and counter(s, t): s is checked before the points are read.
template <bool is_dater>
result evaluate(const args_t& a, int) {
    const char* function = is_dater ? "dater" : "counter";
    const char* label = is_dater ? msg::dater_label : msg::counter_label;
    count(function, a, 2, 2);
    return ops::run(function, label, [&] {
        const ops::operand s = ops::open_operand(block_of(a[0]), function, 1, label);
        const ops::numbers k = numbers_at(a, 2, function, label);
        return one(numbers_out(is_dater ? ops::dater(s, k) : ops::counter(s, k)));
    });
}

result f_slope(const args_t& a, int) {
    count("slope", a, 1, 1);
    return one(numbers_out(ops::slope(block_of(a[0]))));
}

result f_dates2series(const args_t& a, int) {
    count("dates2series", a, 1, 1);
    return ops::run("dates2series", msg::dates2series_label, [&] {
        return one(value_out(ops::dates2series(numbers_at(a, 1, "dates2series", msg::dates2series_label))));
    });
}

// simulate(H, u, events) or simulate(H, u, events, Y0): H is checked before the input
// dates and the events are read, Y0 (the free response, one series per output) last.
result f_simulate(const args_t& a, int) {
    count("simulate", a, 3, 4);
    return ops::run("simulate", msg::simulate_label, [&] {
        const ops::operand h = ops::open_operand(block_of(a[0]), "simulate", 1, msg::simulate_label);
        const ops::numbers u = numbers_at(a, 2, "simulate", msg::simulate_label);
        const ops::numbers ev = numbers_at(a, 3, "simulate", msg::simulate_label);
        std::optional<ops::operand> y0;
        if (a.size() == 4) y0 = ops::open_operand(block_of(a[3]), "simulate", 4, msg::simulate_label);
        const sigint_scope scope;
        return one(numbers_out(ops::simulate(h, u, ev, y0 ? &*y0 : nullptr)));
    });
}

// An entry, with the function and label that an interrupt passed on unchanged is named by.
struct entry {
    result (*call)(const args_t&, int);
    const char* function;
    const char* label;
};

const std::unordered_map<std::string_view, entry>& table() {
    static const std::unordered_map<std::string_view, entry> t = {
        {"series", {f_series, "series", msg::series_label}},
        {"smatrix", {f_smatrix, "smatrix", msg::smatrix_label}},
        {"eyegd", {f_eyegd, "eyegd", msg::eyegd_label}},
        {"stargd", {f_star, "star", msg::stargd_label}},
        {"prcaus", {f_prcaus, "prcaus", msg::prcaus_label}},
        {"seriesparts", {f_seriesparts, "seriesparts", msg::seriesparts_label}},
        {"toblock", {f_toblock, "toblock", "toblock"}},
        {"fromblock", {f_fromblock, "fromblock", "fromblock"}},
        {"add", {binary<&ops::add>, "add", msg::add_label}},
        {"mul", {binary<&ops::mul>, "mul", msg::mul_label}},
        {"inf", {binary<&ops::inf>, "inf", msg::inf_label}},
        {"ldiv", {binary<&ops::ldiv>, "ldiv", msg::lfrac_label}},
        {"rdiv", {binary<&ops::rdiv>, "rdiv", msg::rfrac_label}},
        {"eq", {compare<ops::relation::eq>, "compare", msg::comp_label}},
        {"ne", {compare<ops::relation::ne>, "compare", msg::comp_label}},
        {"le", {compare<ops::relation::le>, "compare", msg::comp_label}},
        {"lt", {compare<ops::relation::lt>, "compare", msg::comp_label}},
        {"ge", {compare<ops::relation::ge>, "compare", msg::comp_label}},
        {"gt", {compare<ops::relation::gt>, "compare", msg::comp_label}},
        {"power", {f_power, "power", msg::power_label}},
        {"transpose", {f_transpose, "transpose", msg::transp_label}},
        {"horzcat", {f_horzcat, "concat", msg::concac_label}},
        {"vertcat", {f_vertcat, "concat", msg::concal_label}},
        {"subsref", {f_subsref, "extract", msg::ext_label}},
        {"subsasgn", {f_subsasgn, "insert", msg::insgdgd_label}},
        {"size", {f_size, "size", msg::size_label}},
        {"disp", {f_disp, "display", msg::display_label}},
        {"string", {f_strings, "string", msg::string_label}},
        {"teg", {f_teg, "teg", msg::teg_label}},
        {"deadlock", {f_deadlock, "deadlock", msg::deadlock_label}},
        {"cycletime", {f_cycletime, "cycletime", msg::cycletime_label}},
        {"howard", {f_howard, "howard", msg::howard_label}},
        {"critical", {f_critical, "critical", msg::critical_label}},
        {"dater", {evaluate<true>, "dater", msg::dater_label}},
        {"counter", {evaluate<false>, "counter", msg::counter_label}},
        {"slope", {f_slope, "slope", msg::slope_label}},
        {"dates2series", {f_dates2series, "dates2series", msg::dates2series_label}},
        {"simulate", {f_simulate, "simulate", msg::simulate_label}},
    };
    return t;
}

}  // namespace

result run(std::string_view name, std::vector<arg>& args, int nargout) {
    const auto& t = table();
    const auto it = t.find(name);
    if (it == t.end()) usage(name);
    const entry& e = it->second;
    try {
        return e.call(args, nargout);
    } catch (const error&) {
        throw;
    } catch (const ops::failure& f) {
        raise(f);
    } catch (const ::quorvane::interrupted&) {
        // The operations pass an interrupt on unchanged, for hosts that raise their own.
        throw error{std::string("quorvane:") + e.function + ":interrupted", std::string(e.label) + " : interrupted"};
    } catch (...) {
        try {
            ops::rethrow_as_failure(e.function, e.label);
        } catch (const ops::failure& f) {
            raise(f);
        } catch (...) {
            throw error{std::string("quorvane:") + e.function + ":limit", std::string(e.label) + " : failed"};
        }
    }
}

error caught(std::string_view name) {
    const std::string n(name);
    try {
        throw;
    } catch (const error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return {"quorvane:" + n + ":limit", n + " : out of memory"};
    } catch (...) {
        return {"quorvane:" + n + ":limit", n + " : failed"};
    }
}

}  // namespace quorvane::octave_host
