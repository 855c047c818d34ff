// The Octave gateway: one oct-file whose functions the @qvne class and the toolbox's
// functions call. A value is an object of class qvne whose one field, block, holds the
// data block as a uint8 column, byte for byte what Scilab stores and Python's to_block
// returns; blocks are outside input (a loaded file, fromblock) and every operation checks
// them before it reads them.
//
// Every function reads as: arguments to operation arguments, one operation, the result
// back to an Octave value. Failures of the operations become Octave errors with the
// identifier quorvane:<function>:<kind> and the operation's own text; Octave's own
// exceptions (errors, interrupts, exit) pass unchanged, and nothing else leaves this file
// (an escaping C++ exception ends the Octave process).
//
// Octave's headers put names such as `text` into the global namespace: no using-directive.
//
// The functions are found through autoload; the PKG_ADD lines below are gathered into the
// PKG_ADD beside this file, by pkg install and by the build.
//
// PKG_ADD: autoload ("series", "__quorvane__.oct");
// PKG_ADD: autoload ("smatrix", "__quorvane__.oct");
// PKG_ADD: autoload ("eyegd", "__quorvane__.oct");
// PKG_ADD: autoload ("stargd", "__quorvane__.oct");
// PKG_ADD: autoload ("prcaus", "__quorvane__.oct");
// PKG_ADD: autoload ("seriesparts", "__quorvane__.oct");
// PKG_ADD: autoload ("toblock", "__quorvane__.oct");
// PKG_ADD: autoload ("fromblock", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_binary_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_compare_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_power_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_transpose_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_concat_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_subsref_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_subsasgn_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_size_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_disp_", "__quorvane__.oct");
// PKG_ADD: autoload ("qv_strings_", "__quorvane__.oct");
// PKG_DEL: autoload ("series", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("smatrix", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("eyegd", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("stargd", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("prcaus", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("seriesparts", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("toblock", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("fromblock", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_binary_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_compare_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_power_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_transpose_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_concat_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_subsref_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_subsasgn_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_size_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_disp_", "__quorvane__.oct", "remove");
// PKG_DEL: autoload ("qv_strings_", "__quorvane__.oct", "remove");
#include <octave/oct.h>
#include <octave/oct-map.h>
#include <octave/ov-class.h>
#include <octave/quit.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "engine/internal/notation.h"
#include "operations/algebra.h"
#include "operations/compare.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/messages.h"
#include "operations/structure.h"
#include "operations/text.h"
#include "operations/values.h"
#include <quorvane/errors.h>
#include <quorvane/interrupt.h>
#include <quorvane/smatrix.h>

namespace {

namespace qv = ::quorvane;
namespace ops = ::quorvane::ops;
namespace msg = ::quorvane::messages;

constexpr char class_name[] = "qvne";
constexpr char field_name[] = "block";

// ---- Values.

// The data block of an argument: the bytes of a qvne object's field, kept alive with the
// array that holds them; no block (null bytes) for anything else.
class block_arg {
public:
    explicit block_arg(const octave_value& v) {
        if (!v.isobject() || v.class_name() != class_name) return;
        const octave_map m = v.map_value();
        if (m.numel() != 1 || !m.isfield(field_name)) return;
        const octave_value b = m.contents(field_name)(0);
        if (b.class_name() != "uint8") return;
        bytes_ = b.uint8_array_value();
        present_ = true;
    }
    ops::matrix_arg arg() const {
        if (!present_) return ops::matrix_arg::block(nullptr, -1);
        return ops::matrix_arg::block(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.numel());
    }
    bool present() const { return present_; }
    // The shape in the header of a block whose structure holds; empty otherwise.
    std::optional<std::pair<std::int32_t, std::int32_t>> shape() const {
        const ops::matrix_arg a = arg();
        if (!present_) return std::nullopt;
        const auto v = qv::block::view::open_structure(a.bytes(), a.size());
        if (!v) return std::nullopt;
        return std::pair{v->rows(), v->cols()};
    }

private:
    uint8NDArray bytes_;
    bool present_ = false;
};

octave_value object_of(const uint8NDArray& bytes) {
    octave_map m(dim_vector(1, 1));
    m.assign(field_name, Cell(octave_value(bytes)));
    return octave_value(new octave_class(m, class_name, std::list<std::string>()));
}

octave_value value_of(const ops::arrangement& a) {
    const std::int32_t size = a.measure();
    uint8NDArray out(dim_vector(size, 1));
    a.write_into(reinterpret_cast<unsigned char*>(out.fortran_vec()), size);
    return object_of(out);
}

octave_value value_of(const qv::smatrix& m) {
    const std::int32_t size = qv::codec::measure(m);
    uint8NDArray out(dim_vector(size, 1));
    qv::codec::write_into(reinterpret_cast<unsigned char*>(out.fortran_vec()), size, m);
    return object_of(out);
}

// ---- Failures.

[[noreturn]] void raise(const ops::failure& f) {
    // The engine's interruption (code 0) is named as such rather than by its kind.
    const bool interrupted = f.code() == 0 && f.kind() == ops::kind::limit;
    const std::string id =
        "quorvane:" + f.function() + ":" + (interrupted ? "interrupted" : ops::kind_name(f.kind()));
    error_with_id(id.c_str(), "%s", f.text().c_str());
}

// Runs body; a failure, or any exception other than Octave's own, becomes an Octave error
// of function (see raise).
template <class Body>
octave_value_list guarded(const char* function, const char* label, Body&& body) {
    try {
        return body();
    } catch (const octave::execution_exception&) {
        throw;
    } catch (const octave::interrupt_exception&) {
        throw;
    } catch (const octave::exit_exception&) {
        throw;
    } catch (const ops::failure& f) {
        raise(f);
    } catch (const qv::interrupted&) {
        // The operations pass an interrupt on unchanged, for hosts that raise their own.
        const std::string id = std::string("quorvane:") + function + ":interrupted";
        error_with_id(id.c_str(), "%s : interrupted", label);
    } catch (...) {
        try {
            ops::rethrow_as_failure(function, label);
        } catch (const ops::failure& f) {
            raise(f);
        }
    }
}

// A Ctrl-C while the engine computes: for the span of the call SIGINT asks the engine to
// stop (it throws at its next check, in whichever thread), and the call ends with the
// error "<label> : interrupted". Octave's own handler is back in place when the call ends.
extern "C" void on_sigint(int) { qv::request_interrupt(); }

class sigint_scope {
public:
    sigint_scope() {
        qv::clear_interrupt();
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

// ---- Numbers.

// A numeric argument as the operations take it (column-major doubles); empty for a
// non-numeric one.
std::optional<ops::numbers> numbers_of(const octave_value& v) {
    if (!(v.isnumeric() || v.islogical()) || v.iscomplex() || v.ndims() > 2) return std::nullopt;
    const NDArray a = v.array_value();
    ops::numbers n{static_cast<std::int32_t>(a.rows()), static_cast<std::int32_t>(a.cols()), {}};
    n.at.assign(a.data(), a.data() + a.numel());
    return n;
}

// A dimension as Scilab's integer conversion reads it (toward zero), kept within the
// range where the operations refuse it by value rather than overflow.
std::int64_t dimension_of(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(x), -4.0e18, 4.0e18));
}

// ---- Indices.

// The 1-based positions that an index names along an extent of n, in the shape Octave
// gives them: ':' all of 1..n as a column (colon set), a mask its true positions (a row
// for a row mask, else a column), numbers as they are. A position that names no cell (a
// fraction, zero, a negative or huge number, an index of another type) becomes 0, which
// the operation refuses with its own text.
ops::index_arg positions(const octave_value& v, std::int64_t n, bool* colon = nullptr) {
    if (colon) *colon = false;
    if (v.is_magic_colon() || (v.is_string() && v.string_value() == ":")) {
        if (colon) *colon = true;
        const auto count = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
        ops::index_arg l{count, 1, std::vector<std::int32_t>(static_cast<std::size_t>(count))};
        for (std::int32_t k = 0; k < count; ++k) l.at[static_cast<std::size_t>(k)] = k + 1;
        return l;
    }
    if (v.islogical() && v.ndims() == 2) {
        const boolNDArray m = v.bool_array_value();
        std::vector<std::int32_t> at;
        for (octave_idx_type k = 0; k < m.numel() && k < INT32_MAX; ++k)
            if (m(k)) at.push_back(static_cast<std::int32_t>(k + 1));
        const auto count = static_cast<std::int32_t>(at.size());
        return m.rows() == 1 ? ops::index_arg{1, count, std::move(at)} : ops::index_arg{count, 1, std::move(at)};
    }
    if ((v.isnumeric() && !v.iscomplex()) && v.ndims() == 2) {
        const NDArray d = v.array_value();
        ops::index_arg l{static_cast<std::int32_t>(d.rows()), static_cast<std::int32_t>(d.cols()),
                         std::vector<std::int32_t>(static_cast<std::size_t>(d.numel()))};
        for (octave_idx_type k = 0; k < d.numel(); ++k) {
            const double x = d(k);
            l.at[static_cast<std::size_t>(k)] =
                (x >= 1 && x <= INT32_MAX && std::trunc(x) == x) ? static_cast<std::int32_t>(x) : 0;
        }
        return l;
    }
    return {1, 1, {0}};
}

// Indices beyond the second are accepted only as 1 (Octave's A(i, j, 1)); anything else
// makes the call name a cell that no matrix has.
bool trailing_ones(const octave_value_list& args, int first) {
    for (int k = first; k < args.length(); ++k) {
        const ops::index_arg l = positions(args(k), 1);
        if (l.size() != 1 || l[0] != 1) return false;
    }
    return true;
}

// ---- Text.

// Scilab's degree signs (0xB0) as UTF-8, the encoding of Octave's strings and console.
std::string utf8(const std::string& latin) {
    std::string out;
    out.reserve(latin.size() + 8);
    for (const char c : latin) {
        if (static_cast<unsigned char>(c) == 0xB0) {
            out += "\xC2\xB0";
        } else {
            out += c;
        }
    }
    return out;
}

std::pair<std::int32_t, std::int32_t> shape_or_empty(const octave_value& v) {
    const block_arg b(v);
    if (b.present()) {
        if (const auto s = b.shape()) return *s;
        return {0, 0};
    }
    return {static_cast<std::int32_t>(v.rows()), static_cast<std::int32_t>(v.columns())};
}

}  // namespace

DEFUN_DLD(__quorvane__, , ,
          "-*- texinfo -*-\n@deftypefn {} {} __quorvane__ ()\nThe quorvane toolbox's compiled functions.\n@end deftypefn")
{
    return octave_value("quorvane");
}

DEFUN_DLD(series, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn  {} {@var{s} =} series (@var{p})\n"
          "@deftypefnx {} {@var{s} =} series (@var{p}, @var{q})\n"
          "@deftypefnx {} {@var{s} =} series (@var{p}, @var{q}, @var{r})\n"
          "The 1 x 1 value @math{p \\oplus q \\otimes r^*} of the dioid of series in "
          "@math{\\gamma} (events) and @math{\\delta} (time).\n\n"
          "Each of @var{p} and @var{q} holds one monomial @math{\\gamma^g \\delta^d} per row "
          "@code{[g d]}; @var{r} is one row @code{[g d]}, the period (e without it). "
          "@code{Inf} and @code{-Inf} stand for the infinite exponents.\n\n"
          "@example\n"
          "s = series ([0 2], [1 5], [1 3])\n"
          "@end example\n"
          "@seealso{smatrix, eyegd, seriesparts, stargd}\n"
          "@end deftypefn")
{
    return guarded("series", msg::series_label, [&]() -> octave_value_list {
        const int n = args.length();
        if (n < 1 || n > 3) print_usage();
        // Read from the last, as the operation checks them: r one row [g d], q and p two columns.
        const auto read = [&](int k) {
            std::optional<ops::numbers> m = numbers_of(args(k));
            if (!m || m->cols != 2 || (k == 2 && m->rows != 1))
                throw ops::failure("series", ops::kind::shape, msg::series_shape);
            return std::move(*m);
        };
        std::optional<ops::numbers> p, q, r;
        if (n == 3) r = read(2);
        if (n >= 2) q = read(1);
        const auto got = numbers_of(args(0));
        if (!got) throw ops::failure("series", ops::kind::shape, msg::series_shape);
        p = *got;
        return value_of(ops::make_series(*p, q ? &*q : nullptr, r ? &*r : nullptr));
    });
}

namespace {

// smatrix(m, n) and eyegd(m, n): two scalars (eyegd(n) is n x n).
octave_value_list shaped(const octave_value_list& args, bool identity) {
    const char* function = identity ? "eyegd" : "smatrix";
    const char* label = identity ? msg::eyegd_label : msg::smatrix_label;
    return guarded(function, label, [&]() -> octave_value_list {
        const int n = args.length();
        if (n < (identity ? 1 : 2) || n > 2) print_usage();
        std::int64_t dims[2] = {0, 0};
        for (int k = 0; k < n; ++k) {
            const auto d = numbers_of(args(k));
            if (!d || d->count() != 1)
                throw ops::failure(function, ops::kind::shape,
                                   identity ? msg::eyegd_not_scalar : msg::smatrix_not_scalar);
            dims[k] = dimension_of(d->at[0]);
        }
        if (n == 1) dims[1] = dims[0];
        return value_of(identity ? ops::eye(dims[0], dims[1]) : ops::zeros(dims[0], dims[1]));
    });
}

}  // namespace

DEFUN_DLD(smatrix, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn {} {@var{a} =} smatrix (@var{m}, @var{n})\n"
          "An @var{m} x @var{n} matrix of zero series (@math{\\varepsilon}).\n"
          "@seealso{eyegd, series}\n"
          "@end deftypefn")
{
    return shaped(args, false);
}

DEFUN_DLD(eyegd, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn  {} {@var{a} =} eyegd (@var{n})\n"
          "@deftypefnx {} {@var{a} =} eyegd (@var{m}, @var{n})\n"
          "The identity: e on the diagonal, @math{\\varepsilon} elsewhere; @var{n} x @var{n} "
          "or @var{m} x @var{n}.\n"
          "@seealso{smatrix, series}\n"
          "@end deftypefn")
{
    return shaped(args, true);
}

DEFUN_DLD(stargd, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn {} {@var{b} =} stargd (@var{a})\n"
          "The star (Kleene closure) @math{a^* = e \\oplus a \\oplus a^2 \\oplus \\dots} of a "
          "square matrix of series.\n"
          "@seealso{prcaus, series}\n"
          "@end deftypefn")
{
    if (args.length() != 1) print_usage();
    return guarded("star", msg::stargd_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const sigint_scope scope;
        return value_of(ops::star(a.arg()));
    });
}

DEFUN_DLD(prcaus, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn {} {@var{b} =} prcaus (@var{a})\n"
          "The causal projection of each element: the monomials with non-negative exponents.\n"
          "@seealso{stargd, series}\n"
          "@end deftypefn")
{
    if (args.length() != 1) print_usage();
    return guarded("prcaus", msg::prcaus_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const sigint_scope scope;
        return value_of(ops::prcaus(a.arg()));
    });
}

DEFUN_DLD(seriesparts, args, nargout,
          "-*- texinfo -*-\n"
          "@deftypefn {} {[@var{p}, @var{q}, @var{r}] =} seriesparts (@var{s})\n"
          "The canonical parts of a 1 x 1 value: @code{series (p, q, r)} rebuilds it. Each is "
          "a matrix of rows @code{[g d]}, with @code{Inf} and @code{-Inf} for the infinities.\n"
          "@seealso{series}\n"
          "@end deftypefn")
{
    if (args.length() != 1) print_usage();
    return guarded("seriesparts", msg::seriesparts_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const ops::parts s = ops::series_parts(a.arg());
        const auto rows_of = [](const std::vector<qv::gd>& P) {
            Matrix m(static_cast<octave_idx_type>(P.size()), 2);
            for (std::size_t k = 0; k < P.size(); ++k) {
                m(static_cast<octave_idx_type>(k), 0) = qv::block::exponent_to_double(P[k].g);
                m(static_cast<octave_idx_type>(k), 1) = qv::block::exponent_to_double(P[k].d);
            }
            return m;
        };
        octave_value_list out;
        out(0) = rows_of(s.p);
        if (nargout > 1) out(1) = rows_of(s.q);
        if (nargout > 2) out(2) = rows_of({s.r});
        return out;
    });
}

DEFUN_DLD(toblock, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn {} {@var{b} =} toblock (@var{a})\n"
          "The data block of a value as a uint8 column: byte for byte what the Scilab toolbox "
          "stores and Python's @code{to_block} returns, so values travel between them through "
          "files (@code{fwrite (f, toblock (a))}).\n"
          "@seealso{fromblock}\n"
          "@end deftypefn")
{
    if (args.length() != 1) print_usage();
    return guarded("toblock", "toblock", [&]() -> octave_value_list {
        const block_arg a(args(0));
        if (!a.present())
            throw ops::failure("toblock", ops::kind::type, "toblock : argument 1 is not a qvne value");
        const ops::matrix_arg m = a.arg();
        uint8NDArray out(dim_vector(m.size(), 1));
        std::memcpy(out.fortran_vec(), m.bytes(), static_cast<std::size_t>(m.size()));
        return octave_value(out);
    });
}

DEFUN_DLD(fromblock, args, ,
          "-*- texinfo -*-\n"
          "@deftypefn {} {@var{a} =} fromblock (@var{b})\n"
          "The value whose data block is the uint8 vector @var{b}, checked first: a damaged "
          "block is an error, never a value.\n"
          "@seealso{toblock}\n"
          "@end deftypefn")
{
    if (args.length() != 1) print_usage();
    return guarded("fromblock", "fromblock", [&]() -> octave_value_list {
        const octave_value& v = args(0);
        if (v.class_name() != "uint8" || v.ndims() != 2 || (v.rows() != 1 && v.columns() != 1 && !v.isempty()))
            throw ops::failure("fromblock", ops::kind::type, "fromblock : a uint8 vector is expected");
        const uint8NDArray b = v.uint8_array_value();
        qv::block::check why;
        const auto view =
            qv::block::view::open(reinterpret_cast<const unsigned char*>(b.data()), b.numel(), &why);
        if (!view) {
            char text[256];
            std::snprintf(text, sizeof text, msg::invalid_argument, "fromblock", 1,
                          why.reason ? why.reason : msg::no_block);
            throw ops::failure("fromblock", ops::kind::type, text);
        }
        uint8NDArray column(dim_vector(b.numel(), 1));
        std::memcpy(column.fortran_vec(), b.data(), static_cast<std::size_t>(b.numel()));
        return object_of(column);
    });
}

DEFUN_DLD(qv_binary_, args, , "internal: qv_binary_ (op, a, b)")
{
    if (args.length() != 3) print_usage();
    static constexpr struct {
        const char* function;
        const char* label;
        qv::smatrix (*op)(const ops::matrix_arg&, const ops::matrix_arg&);
    } table[] = {
        {"add", msg::add_label, &ops::add},     {"mul", msg::mul_label, &ops::mul},
        {"inf", msg::inf_label, &ops::inf},     {"ldiv", msg::lfrac_label, &ops::ldiv},
        {"rdiv", msg::rfrac_label, &ops::rdiv},
    };
    const int k = args(0).int_value();
    if (k < 0 || k >= static_cast<int>(sizeof table / sizeof table[0])) print_usage();
    return guarded(table[k].function, table[k].label, [&]() -> octave_value_list {
        const block_arg a(args(1)), b(args(2));
        const sigint_scope scope;
        return value_of(table[k].op(a.arg(), b.arg()));
    });
}

DEFUN_DLD(qv_compare_, args, , "internal: qv_compare_ (relation, a, b)")
{
    if (args.length() != 3) print_usage();
    const int k = args(0).int_value();
    if (k < 0 || k > static_cast<int>(ops::relation::gt)) print_usage();
    return guarded("compare", msg::comp_label, [&]() -> octave_value_list {
        const block_arg a(args(1)), b(args(2));
        const sigint_scope scope;
        const ops::truth_table t = ops::compare(a.arg(), b.arg(), static_cast<ops::relation>(k));
        boolNDArray out(dim_vector(t.rows, t.cols));
        for (std::size_t q = 0; q < t.holds.size(); ++q) out(static_cast<octave_idx_type>(q)) = t.holds[q] != 0;
        return octave_value(out);
    });
}

DEFUN_DLD(qv_power_, args, , "internal: qv_power_ (a, k)")
{
    if (args.length() != 2) print_usage();
    return guarded("power", msg::power_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const ops::operand A = ops::open_operand(a.arg(), "power", 1, msg::power_label);
        const auto k = numbers_of(args(1));
        if (k && k->count() != 1) throw ops::failure("power", ops::kind::shape, msg::power_not_scalar);
        const double x = k ? k->at[0] : std::nan("");
        // NaN fails the first test; a fraction, an infinity or a negative number the second.
        if (!(x >= 0) || std::trunc(x) != x || std::isinf(x))
            throw ops::failure("power", ops::kind::value, msg::power_bad_exponent);
        if (x >= 18446744073709551616.0) throw ops::failure("power", ops::kind::value, msg::power_too_large);
        if (A.rows() != A.cols()) throw ops::failure("power", ops::kind::shape, msg::power_not_square);
        const sigint_scope scope;
        return value_of(qv::power(A.value(), static_cast<std::uint64_t>(x)));
    });
}

DEFUN_DLD(qv_transpose_, args, , "internal: qv_transpose_ (a)")
{
    if (args.length() != 1) print_usage();
    return guarded("transpose", msg::transp_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        return value_of(ops::transpose(a.arg()));
    });
}

// [a, b, ...] (side 1) or [a; b; ...] (side 0): empty numeric operands are left out, as
// [] is in Scilab; the rest are joined from the left.
DEFUN_DLD(qv_concat_, args, , "internal: qv_concat_ (side_by_side, a, b, ...)")
{
    if (args.length() < 2) print_usage();
    const bool side = args(0).bool_value();
    return guarded("concat", side ? msg::concac_label : msg::concal_label, [&]() -> octave_value_list {
        std::vector<int> kept;
        for (int k = 1; k < args.length(); ++k)
            if (args(k).isobject() || !args(k).isempty()) kept.push_back(k);
        if (kept.empty()) return args(1);
        if (kept.size() == 1) {
            if (!block_arg(args(kept[0])).present())
                return value_of(ops::concat(block_arg(args(kept[0])).arg(), block_arg(args(kept[0])).arg(), side));
            return args(kept[0]);
        }
        std::optional<qv::smatrix> joined;
        for (std::size_t k = 1; k < kept.size(); ++k) {
            const block_arg b(args(kept[k]));
            const block_arg first(args(kept[0]));
            const ops::matrix_arg left = joined ? ops::matrix_arg(*joined) : first.arg();
            const ops::arrangement r = ops::concat(left, b.arg(), side);
            if (k + 1 == kept.size()) return value_of(r);
            joined = ops::materialize(r);
        }
        return octave_value();
    });
}

// a(I, J) and a(K), with Octave's shape for a(K): ':' gives a column; on a vector that is
// not 1 x 1 a vector K gives a vector of a's orientation; otherwise the shape of K.
DEFUN_DLD(qv_subsref_, args, , "internal: qv_subsref_ (a, index, ...)")
{
    if (args.length() < 1) print_usage();
    return guarded("extract", msg::ext_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const int n = args.length() - 1;
        if (n == 0) return args(0);
        // The extents only where an index needs them (':' or a vector on a vector): a(i, j)
        // reads the block's structure once, in the operation.
        const auto needs_shape = [](const octave_value& v) { return !(v.is_scalar_type() && v.isnumeric()); };
        bool any = false;
        for (int k = 1; k <= n; ++k) any = any || needs_shape(args(k));
        const auto shape = any ? a.shape().value_or(std::pair{0, 0}) : std::pair{0, 0};
        const std::int64_t rows = shape.first, cols = shape.second;
        if (n >= 2) {
            ops::index_arg I = positions(args(1), rows), J = positions(args(2), cols);
            if (!trailing_ones(args, 3)) I = {1, 1, {0}};
            return value_of(ops::extract(a.arg(), I, &J));
        }
        bool colon = false;
        ops::index_arg K = positions(args(1), rows * cols, &colon);
        const bool vector = (rows == 1 || cols == 1) && rows * cols != 1;
        if (!colon && vector && (K.rows == 1 || K.cols == 1)) {
            const auto count = static_cast<std::int32_t>(K.size());
            K.rows = rows == 1 ? 1 : count;
            K.cols = rows == 1 ? count : 1;
        }
        return value_of(ops::extract(a.arg(), K, nullptr));
    });
}

// x(I, J) = v and x(K) = v, and with v = [] the deletions; x numeric (undefined before)
// holds only what is inserted. ':' over an empty dimension of x takes v's extent, and
// x(:) = v covers v's cells when x has fewer. Argument positions in messages are those
// of the Scilab entries (I, J, v, x), so that the texts are the same.
DEFUN_DLD(qv_subsasgn_, args, , "internal: qv_subsasgn_ (x, v, index, ...)")
{
    if (args.length() < 3) print_usage();
    const octave_value& x = args(0);
    const octave_value& v = args(1);
    const bool numeric_target = !x.isobject();
    const bool deletion = !numeric_target && !v.isobject() && v.isnumeric() && v.isempty();
    return guarded(deletion ? "delete" : "insert",
                   deletion ? msg::delete_label : (numeric_target ? msg::insgdi_label : msg::insgdgd_label),
                   [&]() -> octave_value_list {
        const int n = args.length() - 2;
        const block_arg target(x), value(v);
        const auto [m, c] = shape_or_empty(x);
        const auto [vm, vc] = shape_or_empty(v);
        if (n >= 2) {
            ops::index_arg I = positions(args(2), m == 0 ? vm : m), J = positions(args(3), c == 0 ? vc : c);
            if (!trailing_ones(args, 4)) I = {1, 1, {0}};
            if (deletion) return value_of(ops::remove(I, &J, target.arg(), 4, false));
            const ops::matrix_arg t = target.arg();
            return value_of(ops::insert(I, &J, value.arg(), 3, numeric_target ? nullptr : &t, 4, numeric_target));
        }
        const std::int64_t cells = static_cast<std::int64_t>(m) * c;
        if (deletion) return value_of(ops::remove(positions(args(2), cells), nullptr, target.arg(), 3, false));
        const ops::index_arg K = positions(args(2), std::max(cells, static_cast<std::int64_t>(vm) * vc));
        const ops::matrix_arg t = target.arg();
        const ops::arrangement r = ops::insert(K, nullptr, value.arg(), 2, numeric_target ? nullptr : &t, 3, numeric_target);
        // x(k) = v on an empty x makes a row in Octave, a column in Scilab.
        if (cells == 0 && r.cols() == 1 && r.rows() > 1) {
            const qv::smatrix column = ops::materialize(r);
            return value_of(ops::transpose(column));
        }
        return value_of(r);
    });
}

// [rows cols] of a value; a damaged block is refused as Scilab's size report refuses it.
DEFUN_DLD(qv_size_, args, , "internal: qv_size_ (a)")
{
    if (args.length() != 1) print_usage();
    return guarded("size", msg::size_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const ops::matrix_arg b = a.arg();
        qv::block::check why;
        const auto v = qv::block::view::open_structure(b.bytes(), b.bytes() ? b.size() : -1, &why);
        if (!v) {
            char text[256];
            std::snprintf(text, sizeof text, msg::bad_type, why.reason ? why.reason : msg::no_block);
            throw ops::failure("size", ops::kind::type, text);
        }
        RowVector out(2);
        out(0) = v->rows();
        out(1) = v->cols();
        return octave_value(out);
    });
}

// The display: one line "[i,j] <series>" per element, row by row, as Scilab's display
// prints it, read from the block as stored; a block that other functions would refuse is
// refused with "Bad Type: <reason>".
DEFUN_DLD(qv_disp_, args, , "internal: qv_disp_ (a)")
{
    if (args.length() != 1) print_usage();
    return guarded("display", msg::display_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const ops::matrix_arg b = a.arg();
        qv::block::check why;
        const auto v = qv::block::view::open(b.bytes(), b.bytes() ? b.size() : -1, &why);
        const char* reason = v ? nullptr : (why.reason ? why.reason : msg::no_block);
        if (v)
            for (const qv::block::record r : v->records())
                if (r.nu() < 0 || r.tau() < 0) reason = qv::taille_incorrecte(qv::size_code::negative_period).what();
        if (reason) {
            char text[256];
            std::snprintf(text, sizeof text, msg::bad_type, reason);
            throw ops::failure("display", ops::kind::type, text);
        }
        std::string out;
        const std::int64_t cols = v->cols();
        const auto records = v->records();
        for (auto it = records.begin(); it != records.end(); ++it) {
            const qv::block::record& r = *it;
            std::string line = "[" + std::to_string(it.element() / cols + 1) + "," +
                               std::to_string(it.element() % cols + 1) + "] ";
            qv::notation::append_series(
                line, r.np(),
                [&r](std::int64_t k) { return std::pair{r.p_g(static_cast<std::int32_t>(k)), r.p_d(static_cast<std::int32_t>(k))}; },
                r.nq(),
                [&r](std::int64_t k) { return std::pair{r.q_g(static_cast<std::int32_t>(k)), r.q_d(static_cast<std::int32_t>(k))}; },
                r.nu(), r.tau(), qv::notation::infinity::degrees);
            out += utf8(line);
            out += '\n';
        }
        octave_stdout << out;
        return octave_value_list();
    });
}

// Each element's display text, as a cell array of the value's shape.
DEFUN_DLD(qv_strings_, args, , "internal: qv_strings_ (a)")
{
    if (args.length() != 1) print_usage();
    return guarded("string", msg::string_label, [&]() -> octave_value_list {
        const block_arg a(args(0));
        const ops::texts t = ops::strings(a.arg(), qv::notation::infinity::degrees);
        Cell out(dim_vector(t.rows, t.cols));
        for (std::size_t k = 0; k < t.at.size(); ++k) out(static_cast<octave_idx_type>(k)) = utf8(t.at[k]);
        return octave_value(out);
    });
}
