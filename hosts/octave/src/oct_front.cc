// The oct-file front: quorvane_gateway (name, args...) for the toolbox's m-files, on
// Octave's C++ API. Arguments become the body's args without copying a block or a double
// matrix (the call's arguments keep them alive); results become Octave values, a value an
// object of class qvne written straight into its uint8 field.
//
// The body raises octave_host::error; it becomes an Octave error with its identifier.
// Octave's own exceptions (errors, interrupts, exit) pass unchanged, and nothing else
// leaves this file (an escaping C++ exception ends the Octave process).
//
// Octave's headers put names such as `text` into the global namespace: no using-directive.
#include <octave/oct.h>
#include <octave/oct-map.h>
#include <octave/ov-class.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "entries.h"

namespace {

namespace host = ::quorvane::octave_host;

constexpr char class_name[] = "qvne";
constexpr char field_name[] = "block";

host::arg arg_of(const octave_value& v, bool subscripts);

// The bytes of a uint8 array: in place where the array is a matrix, which the caller's
// argument keeps alive for the call; a copy in own_bytes for a uint8 scalar.
void bytes_into(host::arg& a, const octave_value& v) {
    if (v.is_scalar_type()) {
        a.own_bytes.assign(1, static_cast<unsigned char>(v.uint8_scalar_value().value()));
        a.bytes = a.own_bytes.data();
        a.size = 1;
        return;
    }
    const uint8NDArray bytes = v.uint8_array_value();  // shares the argument's storage
    a.bytes = reinterpret_cast<const unsigned char*>(bytes.data());
    a.size = bytes.numel();
}

// Numbers in place for a full double matrix, else converted into own.
void numbers_into(host::arg& a, const octave_value& v) {
    a.k = host::arg::kind::numbers;
    a.logical = v.islogical();
    a.rows = static_cast<std::int32_t>(v.rows());
    a.cols = static_cast<std::int32_t>(v.columns());
    if (v.is_double_type() && v.is_real_matrix() && !v.is_range() && !v.issparse()) {
        a.data = v.array_value().data();  // shares the argument's storage
        return;
    }
    const NDArray d = v.array_value();
    a.own.assign(d.data(), d.data() + d.numel());
    a.data = a.own.data();
}

host::arg arg_of(const octave_value& v, bool subscripts) {
    host::arg a;
    if (v.isobject()) {
        if (v.class_name() != class_name) return a;
        a.k = host::arg::kind::value;
        const octave_map m = v.map_value();
        if (m.numel() != 1 || !m.isfield(field_name)) return a;
        // The field's value is the object's own, alive as long as the argument is.
        const octave_value& b = m.contents(field_name).xelem(0);
        if (b.class_name() != "uint8") return a;
        bytes_into(a, b);
        return a;
    }
    if (v.is_magic_colon()) {
        a.k = host::arg::kind::colon;
        return a;
    }
    if (v.ndims() != 2 || v.rows() > INT32_MAX || v.columns() > INT32_MAX) return a;
    if (v.is_string()) {
        if (v.rows() > 1) return a;
        a.k = host::arg::kind::text;
        a.text = v.string_value();
        return a;
    }
    if (v.class_name() == "uint8") {
        // Read as numbers by the body where numbers are asked for (smatrix (uint8 (2), 2)).
        a.k = host::arg::kind::bytes;
        a.rows = static_cast<std::int32_t>(v.rows());
        a.cols = static_cast<std::int32_t>(v.columns());
        bytes_into(a, v);
        return a;
    }
    if ((v.isnumeric() || v.islogical()) && !v.iscomplex()) {
        numbers_into(a, v);
        return a;
    }
    if (subscripts && v.isstruct()) {
        const octave_map m = v.map_value();
        if (!m.isfield("type") || !m.isfield("subs")) return a;
        a.k = host::arg::kind::subscripts;
        const Cell types = m.contents("type"), subs = m.contents("subs");
        for (octave_idx_type k = 0; k < m.numel(); ++k) {
            host::level l;
            l.type = types(k).is_string() ? types(k).string_value() : std::string();
            if (subs(k).iscell()) {
                const Cell c = subs(k).cell_value();
                for (octave_idx_type q = 0; q < c.numel(); ++q) l.subs.push_back(arg_of(c(q), false));
            } else {
                l.subs.push_back(arg_of(subs(k), false));
            }
            a.levels.push_back(std::move(l));
        }
    }
    return a;
}

octave_value object_of(const uint8NDArray& bytes) {
    // One map with the field, made once and copied (its field names are shared): a
    // value's object costs no lookup of the field's name. Never destroyed, so that
    // nothing of Octave is released after Octave has gone.
    static const octave_map* const prototype = [] {
        auto* m = new octave_map(dim_vector(1, 1));
        m->assign(field_name, Cell(octave_value(uint8NDArray())));
        return m;
    }();
    octave_map m = *prototype;
    m.contents(0) = Cell(octave_value(bytes));
    return octave_value(new octave_class(m, class_name));
}

octave_value value_of(const host::out& o) {
    switch (o.k) {
        case host::out::kind::value:
        case host::out::kind::bytes: {
            uint8NDArray b(dim_vector(o.size, 1));
            o.write(reinterpret_cast<unsigned char*>(b.fortran_vec()));
            return o.k == host::out::kind::value ? object_of(b) : octave_value(b);
        }
        case host::out::kind::numbers: {
            Matrix m(o.rows, o.cols);
            if (!o.numbers.empty()) std::memcpy(m.fortran_vec(), o.numbers.data(), o.numbers.size() * sizeof(double));
            return octave_value(m);
        }
        case host::out::kind::logical: {
            boolNDArray m(dim_vector(o.rows, o.cols));
            for (std::size_t k = 0; k < o.truths.size(); ++k) m(static_cast<octave_idx_type>(k)) = o.truths[k] != 0;
            return octave_value(m);
        }
        case host::out::kind::text:
            return octave_value(o.text);
        case host::out::kind::texts: {
            Cell c(dim_vector(o.rows, o.cols));
            for (std::size_t k = 0; k < o.texts.size(); ++k) c(static_cast<octave_idx_type>(k)) = octave_value(o.texts[k]);
            return octave_value(c);
        }
    }
    return octave_value();
}

}  // namespace

DEFUN_DLD(quorvane_gateway, args, nargout,
          "-*- texinfo -*-\n@deftypefn {} {} quorvane_gateway (@var{name}, @dots{})\n"
          "The quorvane toolbox's compiled functions, called by its m-files.\n@end deftypefn")
{
    if (args.length() < 1 || !args(0).is_string()) print_usage();
    const std::string name = args(0).string_value();
    octave_value_list outs;
    host::error failure;
    try {
        std::vector<host::arg> in;
        in.reserve(static_cast<std::size_t>(args.length() - 1));
        const bool subscripts = name == "subsref" || name == "subsasgn";
        for (int k = 1; k < args.length(); ++k) in.push_back(arg_of(args(k), subscripts && k == 2));
        host::result r = host::run(name, in, nargout);
        for (const auto& [wid, wtext] : r.warnings) warning_with_id(wid.c_str(), "%s", wtext.c_str());
        for (std::size_t k = 0; k < r.outs.size(); ++k) outs(static_cast<int>(k)) = value_of(r.outs[k]);
        return outs;
    } catch (const octave::execution_exception&) {
        throw;
    } catch (const octave::interrupt_exception&) {
        throw;
    } catch (const octave::exit_exception&) {
        throw;
    } catch (...) {
        failure = host::caught(name);
    }
    error_with_id(failure.id.c_str(), "%s", failure.text.c_str());
}
